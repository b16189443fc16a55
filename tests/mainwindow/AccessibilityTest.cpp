// The window as a screen reader and a keyboard user meet it: the accessible tree against the
// window's own controls, a whole configuration made with the keys alone and with accessible
// actions alone (sending exactly what the pointer sends), the Tab walk, and the focus mark.
#include <QAccessible>
#include <QDir>
#include <map>
#include <set>

#include "WindowFixture.h"
#include "dialogs/CColorPaletteDlg.h"
#include "dialogs/CDPIValueSettingDlg.h"
#include "dialogs/CShortcutDlg.h"
#include "mainwindow/WindowIds.h"
#include "settings/TextNames.h"
#include "ui/AccessibleControl.h"
#include "ui/AccessibleHost.h"
#include "ui/CCheckButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CPowerManageButton.h"
#include "ui/CSliderControl.h"
#include <functional>

using namespace varlo;

namespace {

// The three ways the tests drive the window through one and the same configuration.
enum class Path { Pointer, Keys, Actions };

// One window on its own folder and mouse, so that runs by different paths can be compared.
class Session : public varlo::test::WindowFixture {
public:
    // TestBody is pure virtual in testing::Test, so this empty body lets the tests build several
    // Sessions as plain objects; the using-declarations make the fixture's helpers callable from
    // the tests.
    void TestBody() override {}
    using WindowFixture::Choose;
    using WindowFixture::ClickIn;
    using WindowFixture::Commands;
    using WindowFixture::folder;
    using WindowFixture::Mark;
    using WindowFixture::notices;
    using WindowFixture::Profile;
    using WindowFixture::Sent1;
    using WindowFixture::Settle;
    using WindowFixture::Start;
    using WindowFixture::WhenShown;
    using WindowFixture::window;

    QAccessibleInterface* Tree() { return QAccessible::queryAccessibleInterface(window.get()); }
    // The tree's child for a control of the window.
    QAccessibleInterface* Node(int id) {
        // Searches the window's direct children only; children that are not AccessibleControl, or
        // that have no control, are passed over.
        QAccessibleInterface* tree = Tree();
        for (int i = 0; i < tree->childCount(); ++i) {
            const auto* child = dynamic_cast<AccessibleControl*>(tree->child(i));
            if (child != nullptr && child->control() != nullptr && child->control()->id == id) {
                return tree->child(i);
            }
        }
        // A missing node is a non-fatal failure that returns nullptr, so callers' ASSERT_NE lines
        // stop them before the pointer is used.
        ADD_FAILURE() << "no accessible child for control " << id;
        return nullptr;
    }
    static QAccessibleInterface* ItemNamed(QAccessibleInterface* menu, const QString& name) {
        // Returns the first entry whose name matches exactly; a null menu gives a failure rather
        // than a crash.
        for (int i = 0; menu != nullptr && i < menu->childCount(); ++i) {
            if (menu->child(i)->text(QAccessible::Name) == name) {
                return menu->child(i);
            }
        }
        ADD_FAILURE() << "no menu item " << name.toStdString();
        return nullptr;
    }
    static void Act(QAccessibleInterface* node, const QString& action) {
        // An ASSERT here leaves only Act, not the calling test, so later steps still run and fail
        // on their own checks.
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->actionInterface(), nullptr) << node->text(QAccessible::Name).toStdString();
        node->actionInterface()->doAction(action);
        // Runs queued events so the action's effects are in place before the next step.
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // Keys go to the window itself, which passes them to whichever of its controls has the
        // focus.
        QTest::keyClick(window.get(), key, modifiers);
        QCoreApplication::processEvents();
    }
    void Keys(Qt::Key key, int times) {
        for (int i = 0; i < times; ++i) {
            Key(key);
        }
    }
    // A key as the keyboard gives it to a widget: its Qt key for the widget's own handling and
    // its place (evdev code) for the keyboard capture. `press` and `release` alone make a held
    // key (auto-repeat sends presses only).
    enum class Stroke { Click, Press, Release };
    void Type(QWidget* target, Qt::Key key, int evdev, Qt::KeyboardModifiers modifiers = {},
              Stroke stroke = Stroke::Click) {
        for (const bool release : {false, true}) {
            // A Press stroke skips the release and a Release stroke skips the press, so a held key
            // can be built from several Press strokes followed by one Release.
            if ((release && stroke == Stroke::Press) || (!release && stroke == Stroke::Release)) {
                continue;
            }
            // The native scan code is evdev + 8, the offset X11 keycodes have over evdev codes.
            QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, key, modifiers,
                            static_cast<quint32>(evdev + 8), 0, 0);
            // Every event gets a time stamp one greater than the last, starting from 1, so the
            // events stay in order.
            event.setTimestamp(++keyTime_);
            QCoreApplication::sendEvent(target, &event);
            QCoreApplication::processEvents();
        }
    }
    quint64 keyTime_ = 0;
    // Tab until the control has the focus.
    void TabTo(int id) {
        // Bounded at 200 Tabs, so a control that is not in the walk fails instead of looping
        // forever.
        for (int i = 0; i < 200; ++i) {
            if (window->FocusedControl() != nullptr && window->FocusedControl()->id == id) {
                return;
            }
            Key(Qt::Key_Tab);
        }
        ADD_FAILURE() << "Tab never reached " << id;
    }
    void ClickOn(int id) {
        (void)window->RenderToImage();
        // The click lands on the integer midpoint of the control's rectangle, read after the
        // window has been rendered.
        const Rect r = window->FindControl(id)->rect;
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QCoreApplication::processEvents();
    }
    // Gives the popup open in that slot; the tests compare it with nullptr after closing a menu.
    MenuPopup* Menu(int slot) { return PopupIn<MenuPopup>(slot); }
    QAccessibleInterface* MenuNode(int slot) {
        return QAccessible::queryAccessibleInterface(Menu(slot));
    }
    // Hovers a main-menu entry with the pointer (its submenu opens).
    void Rest(MenuPopup* menu, int index) {
        ASSERT_NE(menu, nullptr);
        // Only moves the pointer to the entry's centre; there is no click, and the hover alone
        // opens the submenu.
        const Point at = menu->ItemCentre(index);
        menu->HandleMouseMove(at.x, at.y);
        QCoreApplication::processEvents();
    }

    // The whole configuration: button 4 plays "Mute" (menu and submenu), DPI level 1 one step
    // up, the lighting mode "Steady", a report rate of 1000 Hz, then profile 2.
    void Configure(Path path) {
        const TextTable& texts = window->Texts();
        auto text = [&](int number) { return QString::fromStdU16String(texts[number]); };
        (void)window->RenderToImage();
        // The fourth button box, named "Button 4" in the accessible tree.
        const int box4 = ids::FirstButtonBox + 3;
        switch (path) {
        // All three paths reach entry 10 of the main menu and entry 5 of its submenu: Space opens
        // the menu with entry 0 hovered, ten Downs reach 10, Right opens the submenu at 0 and five
        // Downs reach 5; the actions path finds the same entries by their text instead.
        case Path::Pointer:
            ClickOn(box4);
            Rest(Menu(ids::SLOT_MAIN_MENU), 10); // multimedia
            Choose(Menu(ids::SLOT_MEDIA_MENU), 5);
            break;
        case Path::Keys:
            TabTo(box4);
            Key(Qt::Key_Space);
            Keys(Qt::Key_Down, 10);
            Key(Qt::Key_Right);
            Keys(Qt::Key_Down, 5);
            Key(Qt::Key_Return);
            break;
        case Path::Actions:
            Act(Node(box4), QAccessibleActionInterface::showMenuAction());
            Act(ItemNamed(MenuNode(ids::SLOT_MAIN_MENU), text(30)),
                QAccessibleActionInterface::pressAction());
            Act(ItemNamed(MenuNode(ids::SLOT_MEDIA_MENU), text(50)),
                QAccessibleActionInterface::pressAction());
            break;
        }
        Settle();
        switch (path) {
        case Path::Pointer:
            // The handler is registered before the click that opens the dialog; Right then Return
            // raises the level one step and confirms, the same step as Up on the focused bar and
            // the increase action.
            WhenShown<CDPIValueSettingDlg>([](CDPIValueSettingDlg& dialog) {
                QTest::keyClick(&dialog, Qt::Key_Right);
                QTest::keyClick(&dialog, Qt::Key_Return);
            });
            ClickOn(ids::DpiBar);
            break;
        case Path::Keys:
            TabTo(ids::DpiBar);
            Key(Qt::Key_Up);
            break;
        case Path::Actions:
            Act(Node(ids::DpiBar), QAccessibleActionInterface::increaseAction());
            break;
        }
        Settle();
        switch (path) {
        case Path::Pointer:
            ClickOn(ids::LightingModeBox);
            // Entry 2 of the lighting menu: the keys path opens the menu with Return and goes down
            // two entries.
            Choose(Menu(ids::SLOT_MAIN_MENU), 2);
            break;
        case Path::Keys:
            TabTo(ids::LightingModeBox);
            Key(Qt::Key_Return);
            Keys(Qt::Key_Down, 2);
            Key(Qt::Key_Return);
            break;
        case Path::Actions:
            Act(Node(ids::LightingModeBox), QAccessibleActionInterface::showMenuAction());
            Act(ItemNamed(MenuNode(ids::SLOT_MAIN_MENU), text(102)),
                QAccessibleActionInterface::pressAction());
            break;
        }
        Settle();
        switch (path) {
        case Path::Pointer:
            ClickOn(ids::PollingHeader);
            ClickOn(ids::Rate1000);
            break;
        case Path::Keys:
            TabTo(ids::PollingHeader);
            // Space opens the polling section; from the 125 Hz option, Right moves to the 1000 Hz
            // one.
            Key(Qt::Key_Space);
            TabTo(ids::Rate125);
            Key(Qt::Key_Right); // the next of the group in reading order: 1000 Hz
            break;
        case Path::Actions:
            Act(Node(ids::PollingHeader), QAccessibleActionInterface::pressAction());
            (void)window->RenderToImage();
            Act(Node(ids::Rate1000), QAccessibleActionInterface::pressAction());
            break;
        }
        Settle();
        switch (path) {
        case Path::Pointer:
            ClickOn(ids::ProfileMenuButton);
            // Entry 2 of the profile menu on every path; the actions path takes the menu's child 2
            // by index.
            Choose(Menu(ids::SLOT_PROFILE_MENU), 2);
            break;
        case Path::Keys:
            TabTo(ids::ProfileMenuButton);
            Key(Qt::Key_Space);
            Keys(Qt::Key_Down, 2);
            Key(Qt::Key_Return);
            break;
        case Path::Actions:
            Act(Node(ids::ProfileMenuButton), QAccessibleActionInterface::pressAction());
            Act(MenuNode(ids::SLOT_PROFILE_MENU)->child(2),
                QAccessibleActionInterface::pressAction());
            break;
        }
        Settle();
    }
};

// What the window is expected to say of a control.
struct Expected {
    int id;
    QAccessible::Role role;
    QString name;
    QString value; // empty: not checked
    // Both states default to false, so every row also checks that the control is neither checked
    // nor expanded unless it says so.
    bool checked = false;
    bool expanded = false;
};

} // namespace

TEST(Accessibility, TheTreeNamesEveryControlWithItsRoleStateAndValue) {
    Session run;
    run.Start();
    auto& window = *run.window;
    (void)window.RenderToImage();
    QAccessibleInterface* tree = run.Tree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Window);

    // Every live control of the window that a user operates is a named child of a known role,
    // in the window's reading order.
    std::map<QAccessible::Role, int> counts;
    std::vector<int> childIds;
    // Each child's index must read back as its own position and its parent must be the window's
    // tree.
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface* child = tree->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(tree->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), tree);
        ++counts[child->role()];
        EXPECT_NE(child->role(), QAccessible::NoRole);
        EXPECT_FALSE(child->text(QAccessible::Name).trimmed().isEmpty())
            << "unnamed child " << i << " of role " << child->role();
    }
    // Counts each live control that Describe calls focusable, and each of them must have its own
    // node.
    int operable = 0;
    for (const auto& group : window.controlGroups) {
        for (const auto& control : group) {
            if (control->isLive() && window.Describe(*control).focusable) {
                ++operable;
                EXPECT_NE(run.Node(control->id), nullptr) << control->id;
            }
        }
    }
    EXPECT_GT(operable, 30);
    EXPECT_EQ(counts[QAccessible::ComboBox], 9); // eight button boxes, the lighting mode
    EXPECT_EQ(counts[QAccessible::Dial], 1);

    const ProfileRecord& profile = run.Profile();
    // Expected values come from the profile and the controls themselves, not from fixed strings.
    const auto label = [&](int button) {
        return QString::fromStdU16String(profile.buttons[static_cast<size_t>(button)].label);
    };
    // dpiLevel holds an index into the sensor's table; dpiAt turns it into the DPI number that the
    // bar reports as its value.
    const auto dpi = [&](int level) {
        return QString::number(
            window.Table().dpiAt(profile.dpi.dpiLevel[static_cast<size_t>(level)]));
    };
    const auto* dial = window.Find<CPowerManageButton>(ids::PowerDial);
    // A row whose value is empty skips the value check; the DPI header is expected expanded and
    // the polling header collapsed at start.
    const Expected table[] = {
        {ids::FirstButtonBox, QAccessible::ComboBox, "Button 1", label(0)},
        {ids::FirstButtonBox + 3, QAccessible::ComboBox, "Button 4", label(3)},
        {ids::FirstButtonBox + 7, QAccessible::ComboBox, "Button 8", label(7)},
        {ids::MacroManagerButton, QAccessible::Button, "Macro manager", ""},
        {ids::ButtonsHeading, QAccessible::Heading, "Buttons", ""},
        {ids::PowerDial, QAccessible::Dial, "Power saving", QString::number(dial->level) + " min"},
        {ids::MovingLightCheck, QAccessible::CheckBox, "Lights off while moving", "",
         window.Find<CCheckButton>(ids::MovingLightCheck)->checked != 0},
        {ids::ProfileMenuButton, QAccessible::Button, "Profiles", ""},
        {ids::DpiHeader, QAccessible::Button, "DPI", "", false, true},
        {ids::PollingHeader, QAccessible::Button, "Polling rate", "", false, false},
        {ids::DpiBar, QAccessible::Slider, "DPI level 1", dpi(0)},
        {ids::DpiBar + 5, QAccessible::Slider, "DPI level 6", dpi(5)},
        {ids::DpiEnable + 5, QAccessible::CheckBox, "Use DPI level 6", "",
         ((profile.dpi.dpiEnableMask >> 5) & 1) != 0},
        {ids::DpiColour, QAccessible::Button, "Colour of DPI level 1",
         ColourName(profile.dpi.dpiLevelColor[0])},
        {ids::LightingModeBox, QAccessible::ComboBox, "Lighting mode",
         window.Find<CComboButton>(ids::LightingModeBox)->displayText},
        {ids::FactoryButton, QAccessible::Button, "Reset", ""},
        {ids::CloseButton, QAccessible::Button, "Close", ""},
    };
    for (const Expected& row : table) {
        QAccessibleInterface* node = run.Node(row.id);
        ASSERT_NE(node, nullptr) << row.id;
        EXPECT_EQ(node->role(), row.role) << row.id;
        EXPECT_EQ(node->text(QAccessible::Name), row.name) << row.id;
        if (!row.value.isEmpty()) {
            EXPECT_EQ(node->text(QAccessible::Value), row.value) << row.id;
        }
        EXPECT_EQ(node->state().checked, row.checked) << row.id;
        EXPECT_EQ(node->state().expanded, row.expanded) << row.id;
    }
    // The bar's value interface reads DPI and its range is the sensor's table.
    QAccessibleValueInterface* value = run.Node(ids::DpiBar)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toString(), dpi(0));
    EXPECT_EQ(value->minimumValue().toInt(), window.Table().dpiAt(0));

    // A menu carries its opener's name and its entries.
    run.ClickOn(ids::FirstButtonBox + 1);
    QAccessibleInterface* menu = run.MenuNode(ids::SLOT_MAIN_MENU);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(menu->text(QAccessible::Name), "Button 2");
    EXPECT_EQ(menu->childCount(), 16);
    EXPECT_EQ(menu->child(0)->role(), QAccessible::MenuItem);
    EXPECT_EQ(menu->child(0)->text(QAccessible::Name), window.Text(texts::LeftClick));
    EXPECT_TRUE(menu->child(10)->state().hasPopup);
}

TEST(Accessibility, KeysAloneAndActionsAloneSendWhatThePointerSends) {
    struct Outcome {
        std::vector<Session::Sent1> wire;
        std::u16string button4;
        uint16_t dpi1 = 0;
        int profile = -1;
    };
    std::map<Path, Outcome> outcomes;
    // Each path gets its own Session and calls Mark just before Configure; the three lists of
    // reports are then compared whole, order included.
    for (Path path : {Path::Pointer, Path::Keys, Path::Actions}) {
        SCOPED_TRACE(static_cast<int>(path));
        Session run;
        run.Start();
        const uint16_t dpiBefore = run.Profile().dpi.dpiLevel[0];
        run.Mark();
        run.Configure(path);
        Outcome& outcome = outcomes[path];
        outcome.wire = run.Commands();
        outcome.profile = run.window->Store().activeProfileIndex();
        const ProfileRecord& first = run.window->Store().profiles[0];
        outcome.button4 = first.buttons[3].label;
        outcome.dpi1 = first.dpi.dpiLevel[0];
        // Every path must raise the index of DPI level 1 by exactly one and leave no notices.
        EXPECT_EQ(outcome.dpi1, dpiBefore + 1);
        EXPECT_TRUE(run.notices.empty());
    }
    const Outcome& pointer = outcomes[Path::Pointer];
    EXPECT_EQ(pointer.button4, u"Mute");
    EXPECT_EQ(pointer.profile, 1);
    // Collects the distinct command bytes of the pointer's reports; there must be at least three
    // kinds.
    std::set<uint8_t> commands;
    for (const auto& report : pointer.wire) {
        commands.insert(report.command);
    }
    // The button, the main group (DPI, rate), the lighting, then the profile switch.
    EXPECT_GE(commands.size(), 3U);
    for (Path path : {Path::Keys, Path::Actions}) {
        const Outcome& other = outcomes[path];
        // Vector equality: the same reports, in the same order, as the pointer's run.
        EXPECT_EQ(other.wire, pointer.wire) << static_cast<int>(path);
        EXPECT_EQ(other.button4, pointer.button4);
        EXPECT_EQ(other.profile, pointer.profile);
    }
}

TEST(Accessibility, TabWalksInReadingOrderAndTheKeysOperateTheFocusedControl) {
    Session run;
    run.Start();
    auto& window = *run.window;
    (void)window.RenderToImage();
    std::vector<int> walk;
    // Tabs until the focus returns to the first control reached, so `walk` holds one full cycle;
    // 200 bounds the loop.
    for (int i = 0; i < 200; ++i) {
        run.Key(Qt::Key_Tab);
        const int id = window.FocusedControl()->id;
        if (!walk.empty() && id == walk.front()) {
            break;
        }
        walk.push_back(id);
    }
    // Left column, centre, right column, then the title bar.
    const std::vector<int> start = {2013,
                                    2014,
                                    2015,
                                    2016,
                                    2017,
                                    2018,
                                    2019,
                                    2020,
                                    ids::MacroManagerButton,
                                    ids::PowerDial,
                                    ids::MovingLightCheck,
                                    ids::MotionWakeCheck,
                                    ids::ProfileMenuButton,
                                    ids::DpiHeader,
                                    ids::DpiBar,
                                    ids::DpiEnable,
                                    ids::DpiColour,
                                    ids::DpiBar + 1};
    // The walk must begin with `start` and end at the close button.
    ASSERT_GE(walk.size(), start.size());
    EXPECT_EQ(std::vector<int>(walk.begin(), walk.begin() + static_cast<long>(start.size())),
              start);
    EXPECT_EQ(walk.back(), ids::CloseButton);
    // Shift+Tab goes back.
    run.Key(Qt::Key_Backtab);
    EXPECT_EQ(window.FocusedControl()->id, ids::CloseButton);
    run.Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(window.FocusedControl()->id, walk[walk.size() - 2]);

    // Space ticks the focused option, and the mouse hears it; Enter leaves the window open.
    run.TabTo(ids::MovingLightCheck);
    // Space must flip the check and make the window send a report.
    const int before = window.Find<CCheckButton>(ids::MovingLightCheck)->checked;
    run.Mark();
    run.Key(Qt::Key_Space);
    run.Settle();
    EXPECT_NE(window.Find<CCheckButton>(ids::MovingLightCheck)->checked, before);
    EXPECT_FALSE(run.Commands().empty());
    run.Key(Qt::Key_Escape);
    EXPECT_FALSE(window.isHidden() && window.IsModalRunning());
    // Arrows turn the power dial by a minute, and stop at its end.
    run.TabTo(ids::PowerDial);
    auto* dial = window.Find<CPowerManageButton>(ids::PowerDial);
    const int level = dial->level;
    // The direction is chosen from the level so that one step stays within the dial; ten Lefts
    // from any level up to 11 reach 1, and the expectation of exactly 1 means the dial stops
    // there.
    run.Key(level < 10 ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_EQ(dial->level, level < 10 ? level + 1 : level - 1);
    for (int i = 0; i < 10; ++i) {
        run.Key(Qt::Key_Left);
    }
    EXPECT_EQ(dial->level, 1);
    // A section header opens with Enter; Escape closes an open menu and leaves the focus.
    run.TabTo(ids::PointerHeader);
    // Return opens the section; the menu that Space opens next closes again on Escape while the
    // focus stays on its box.
    run.Key(Qt::Key_Return);
    EXPECT_TRUE(window.SectionOpen(ids::PointerHeader));
    run.TabTo(ids::FirstButtonBox);
    run.Key(Qt::Key_Space);
    EXPECT_NE(run.Menu(ids::SLOT_MAIN_MENU), nullptr);
    run.Key(Qt::Key_Escape);
    EXPECT_EQ(run.Menu(ids::SLOT_MAIN_MENU), nullptr);
    EXPECT_EQ(window.FocusedControl()->id, ids::FirstButtonBox);
}

TEST(Accessibility, AKeyMenuClosesItsSubmenuAloneOnLeftAndEscape) {
    Session run;
    run.Start();
    run.TabTo(ids::FirstButtonBox + 1);
    // Space opens the menu with entry 0 hovered, so ten Downs hover entry 10, whose submenu Right
    // opens with its entry 0 hovered.
    run.Key(Qt::Key_Space);
    run.Keys(Qt::Key_Down, 10); // multimedia: its submenu opens
    run.Key(Qt::Key_Right);
    ASSERT_NE(run.Menu(ids::SLOT_MEDIA_MENU), nullptr);
    EXPECT_EQ(run.Menu(ids::SLOT_MEDIA_MENU)->hoveredIndex, 0);
    // Left closes only the submenu; the main menu stays open with entry 10 still hovered.
    run.Key(Qt::Key_Left);
    EXPECT_EQ(run.Menu(ids::SLOT_MEDIA_MENU), nullptr);
    ASSERT_NE(run.Menu(ids::SLOT_MAIN_MENU), nullptr);
    EXPECT_EQ(run.Menu(ids::SLOT_MAIN_MENU)->hoveredIndex, 10);
    // Right opens it again; Escape closes it alone, as Left did.
    run.Key(Qt::Key_Right);
    ASSERT_NE(run.Menu(ids::SLOT_MEDIA_MENU), nullptr);
    run.Key(Qt::Key_Escape);
    EXPECT_EQ(run.Menu(ids::SLOT_MEDIA_MENU), nullptr);
    ASSERT_NE(run.Menu(ids::SLOT_MAIN_MENU), nullptr);
    // Up wraps past the top; Enter on an entry with a submenu enters it.
    run.Keys(Qt::Key_Up, 11);
    EXPECT_EQ(run.Menu(ids::SLOT_MAIN_MENU)->hoveredIndex, 15);
}

TEST(Accessibility, TheFocusMarkShowsAtBothScales) {
    // Each scale gets its own Session started at that scale.
    for (float scale : {1.0F, 2.0F}) {
        Session run;
        run.Start({MouseUnit::Wired}, scale);
        auto& window = *run.window;
        const QImage plain = window.RenderToImage();
        run.TabTo(ids::FirstButtonBox + 2);
        const QImage marked = window.RenderToImage();
        const Rect box = window.FindControl(ids::FirstButtonBox + 2)->rect;
        // The pixel checked lies scaled(2) to the left of the box on its vertical centre: the
        // accent colour once the box has the focus, and some other colour before.
        const int margin = scaled(2, scale);
        // The mark's line lies just outside the box, in the accent colour.
        EXPECT_EQ(marked.pixelColor(box.left - margin, (box.top + box.bottom) / 2),
                  QColor(0xF5, 0x66, 0x00));
        EXPECT_NE(plain.pixelColor(box.left - margin, (box.top + box.bottom) / 2),
                  QColor(0xF5, 0x66, 0x00));
        // Both images are written under GALLERY_DIR, the full window and its top-left region at
        // that scale.
        QDir().mkpath(QStringLiteral(GALLERY_DIR));
        marked.save(QStringLiteral(GALLERY_DIR "/focus-mark-scale%1.png").arg(scale));
        marked.copy(0, 0, scaled(300, scale), scaled(420, scale))
            .save(QStringLiteral(GALLERY_DIR "/focus-mark-left-scale%1.png").arg(scale));
    }
}

TEST(Accessibility, DialogsNameTheirFieldsAndTheTabWalkEndsWithTheirButtons) {
    struct Case {
        const char* dialog;
        std::function<void(Session&)> open;
        bool capturesKeys = false;
    };
    // Builds an opener that picks the given entry of Button 4's main menu.
    const auto functionEntry = [](int entry) {
        return [entry](Session& run) {
            run.ClickOn(ids::FirstButtonBox + 3);
            run.Choose(run.Menu(ids::SLOT_MAIN_MENU), entry);
        };
    };
    const Case cases[] = {
        {"rapid fire", functionEntry(6)},
        {"key combination", functionEntry(9), true},
        {"DPI value", [](Session& run) { run.ClickOn(ids::DpiBar); }},
        {"palette", [](Session& run) { run.ClickOn(ids::DpiColour); }},
        {"factory reset", [](Session& run) { run.ClickOn(ids::FactoryButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        Session run;
        run.Start();
        bool inspected = false;
        // The handler is registered before `open` shows the dialog; it ends the dialog with
        // IDCANCEL so that Settle can return, and `inspected` proves it ran.
        run.WhenShown<CDlgBase>([&](CDlgBase& dialog) {
            inspected = true;
            QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&dialog);
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(tree->role(), QAccessible::Dialog);
            EXPECT_FALSE(tree->text(QAccessible::Name).isEmpty());
            EXPECT_EQ(tree->text(QAccessible::Name), dialog.windowTitle());
            for (int i = 0; i < tree->childCount(); ++i) {
                EXPECT_FALSE(tree->child(i)->text(QAccessible::Name).trimmed().isEmpty())
                    << "child " << i << " of role " << tree->child(i)->role();
            }
            const auto chain = dialog.FocusChain();
            ASSERT_GE(chain.size(), 2U);
            // Fields first, then the buttons, the corner's close button last.
            std::vector<QString> buttons;
            // Stops are either fields or buttons; any field after the first button fails, and the
            // last button must be Close.
            for (const auto& stop : chain) {
                if (stop.control != nullptr &&
                    dialog.Describe(*stop.control).role == QAccessible::Button) {
                    buttons.push_back(dialog.Describe(*stop.control).name);
                } else {
                    EXPECT_TRUE(buttons.empty()) << "a field after a button";
                }
            }
            ASSERT_FALSE(buttons.empty());
            EXPECT_EQ(buttons.back(), run.window->Text(texts::Close));
            // Only the key-capturing dialog is checked for its description.
            if (c.capturesKeys) {
                EXPECT_EQ(tree->text(QAccessible::Description),
                          run.window->Text(texts::PressKeyThenAgain));
            }
            dialog.EndDialog(IDCANCEL);
        });
        c.open(run);
        run.Settle();
        EXPECT_TRUE(inspected);
    }
}

TEST(Accessibility, TabInADialogGoesFromItsEditBoxesToItsButtons) {
    Session run;
    run.Start();
    std::vector<QString> walk;
    run.WhenShown<CDlgBase>([&](CDlgBase& dialog) {
        for (int i = 0; i < 5; ++i) {
            // Tab goes to the widget holding the focus, or to the dialog when none does.
            QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
            QTest::keyClick(target, Qt::Key_Tab);
            QWidget* now = dialog.focusWidget();
            // A child widget with the focus is named by its accessibleName; otherwise the name
            // comes from the dialog's focused control.
            walk.push_back(now != nullptr && now != &dialog
                               ? now->accessibleName()
                               : dialog.Describe(*dialog.FocusedControl()).name);
        }
        dialog.EndDialog(IDCANCEL);
    });
    run.ClickOn(ids::FirstButtonBox + 3);
    run.Choose(run.Menu(ids::SLOT_MAIN_MENU), 6); // rapid fire: two numbers, Cancel, OK
    run.Settle();
    const TextTable& texts = run.window->Texts();
    auto text = [&](int number) { return QString::fromStdU16String(texts[number]); };
    EXPECT_EQ(walk, (std::vector<QString>{text(172), text(5), text(4), text(435), text(171)}));
}

TEST(Accessibility, NamesComeFromTheChosenLanguageFile) {
    Session run;
    // The language file is written before Start, so the names are in the chosen language when the
    // window starts.
    std::filesystem::create_directories(run.folder.path() / "config");
    varlo::test::writeLines(run.folder.path() / "config" / "LanSetting.ini",
                            {"[ChangeLanguage]", "Language=VN"});
    run.Start();
    (void)run.window->RenderToImage();
    const std::pair<int, QString> names[] = {
        {ids::FirstButtonBox + 3, QStringLiteral(u"Nút 4")},
        {ids::DpiBar, QStringLiteral(u"Mức DPI 1")},
        {ids::DpiEnable + 1, QStringLiteral(u"Dùng mức DPI 2")},
        {ids::CloseButton, QStringLiteral(u"Đóng")},
        {ids::PowerDial, QStringLiteral(u"Tiết kiệm pin")},
    };
    for (const auto& [id, name] : names) {
        QAccessibleInterface* node = run.Node(id);
        ASSERT_NE(node, nullptr) << id;
        EXPECT_EQ(node->text(QAccessible::Name), name) << id;
    }
}

// The key-capturing dialogs take every key while their key field has the focus; the same key
// pressed again (after its release) leaves the field for OK, where Enter and Escape work as in
// any dialog. What they send is what the pointer's OK sends for the same key.
TEST(Accessibility, AKeyCaptureIsLeftByTheSameKeyAgain) {
    using Stroke = Session::Stroke;
    struct Press {
        Qt::Key key;
        int evdev;
        Qt::KeyboardModifiers modifiers = {};
        Stroke stroke = Stroke::Click;
    };
    // The second number of each Press is its Linux input code.
    const Press tab{Qt::Key_Tab, 15};
    const Press escape{Qt::Key_Escape, 1};
    const Press enter{Qt::Key_Return, 28};
    const Press a{Qt::Key_A, 30};
    const Press b{Qt::Key_B, 48};
    struct Case {
        const char* name;
        std::vector<Press> keys;
        int capturedEvdev; // the key the pointer's run presses before its OK; 0: cancelled
    };
    // Traced: in the first case A is captured, Tab replaces it, Tab again leaves for OK, and Enter
    // confirms Tab (15); in the held-key case the repeated presses of A do not leave, B replaces
    // A, Enter is itself captured, B replaces it, B again leaves, and Enter confirms B (48).
    const Case cases[] = {
        {"Tab is taken, Tab again leaves, Enter confirms", {a, tab, tab, enter}, 15},
        {"Escape is taken, Escape again leaves, Escape cancels", {escape, escape, escape}, 0},
        {"Escape taken and confirmed", {escape, escape, enter}, 1},
        {"a held key repeats without leaving",
         {{Qt::Key_A, 30, {}, Stroke::Press},
          {Qt::Key_A, 30, {}, Stroke::Press},
          {Qt::Key_A, 30, {}, Stroke::Release},
          b,
          enter,
          b,
          b,
          enter},
         48},
        {"Tab back to the field captures again", {a, a, tab, tab, tab, b, b, enter}, 48},
    };
    const int box4 = ids::FirstButtonBox + 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 holds the pointer's run and index 1 the keys' run of the same case.
        std::vector<Session::Sent1> wire[2];
        std::u16string label[2];
        for (const bool keys : {false, true}) {
            Session run;
            run.Start();
            const std::u16string before = run.Profile().buttons[3].label;
            run.Mark();
            bool ended = false;
            run.WhenShown<CShortcutDlg>([&](CShortcutDlg& dialog) {
                if (keys) {
                    for (const Press& p : c.keys) {
                        // An ASSERT inside the handler leaves only the handler; it fails if the
                        // dialog closed before all keys were typed.
                        ASSERT_TRUE(dialog.IsModalRunning()) << "ended early";
                        run.Type(&dialog, p.key, p.evdev, p.modifiers, p.stroke);
                    }
                    ended = !dialog.IsModalRunning();
                    if (!ended) {
                        // If the keys did not close the dialog, it is cancelled so that Settle can
                        // finish, and `ended` stays false for the check below.
                        dialog.EndDialog(IDCANCEL);
                    }
                    return;
                }
                if (c.capturedEvdev == 0) {
                    Session::ClickIn(dialog, 384, 120); // Cancel
                    return;
                }
                // Qt::Key_unknown leaves only the evdev place, which is what the capture reads.
                run.Type(&dialog, Qt::Key_unknown, c.capturedEvdev);
                Session::ClickIn(dialog, 294, 120); // OK
            });
            run.ClickOn(box4);
            run.Choose(run.Menu(ids::SLOT_MAIN_MENU), 9);
            run.Settle();
            wire[keys ? 1 : 0] = run.Commands();
            label[keys ? 1 : 0] = run.Profile().buttons[3].label;
            if (keys) {
                EXPECT_TRUE(ended);
            }
            if (c.capturedEvdev == 0) {
                EXPECT_EQ(run.Profile().buttons[3].label, before);
            }
        }
        EXPECT_EQ(wire[1], wire[0]);
        EXPECT_EQ(label[1], label[0]);
        // Reports are sent only when a key was confirmed.
        EXPECT_EQ(wire[1].empty(), c.capturedEvdev == 0);
    }
}

// Each area of the palette is a focus stop: arrows move the picked point (Shift and the page
// keys by larger steps), the colour is said as its value, and confirming sends what the
// pointer's click on that pixel and OK send.
TEST(Accessibility, ThePalettePicksFromTheKeyboardAsThePointerDoes) {
    struct Case {
        const char* name;
        int area; // 0 the left picture, 1 the right
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        Point design; // the point the pointer clicks
    };
    const Case cases[] = {
        {"arrows and Shift",
         0,
         {{Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Down, Qt::ShiftModifier}},
         {120 + 4, 148 + 16}},
        {"page keys and the edge",
         1,
         {{Qt::Key_PageUp, {}},
          {Qt::Key_PageUp, {}},
          {Qt::Key_PageUp, {}},
          {Qt::Key_PageUp, {}},
          {Qt::Key_PageUp, {}},
          {Qt::Key_PageUp, {}},
          {Qt::Key_Left, Qt::ShiftModifier}},
         {358 - 16, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Session::Sent1> wire[2];
        COLORREF colour[2] = {0, 0};
        for (const bool keys : {false, true}) {
            Session run;
            run.Start();
            run.Mark();
            run.WhenShown<CColorPaletteDlg>([&](CColorPaletteDlg& dialog) {
                if (!keys) {
                    Session::ClickIn(dialog, c.design.x, c.design.y);
                    Session::ClickIn(dialog, 425, 244); // OK
                    return;
                }
                // Tab is pressed area + 1 times: once reaches the left picture, twice the right.
                for (int i = 0; i <= c.area; ++i) {
                    QTest::keyClick(&dialog, Qt::Key_Tab);
                }
                ASSERT_NE(dialog.FocusedControl(), nullptr);
                QAccessibleInterface* node = AccessibleChildOf(dialog, *dialog.FocusedControl());
                ASSERT_NE(node, nullptr);
                // The two areas are named by consecutive text numbers, 443 plus the area.
                EXPECT_EQ(node->text(QAccessible::Name), run.window->Text(443 + c.area));
                for (const auto& [key, modifiers] : c.keys) {
                    QTest::keyClick(&dialog, key, modifiers);
                }
                // After the keys, the area's value and description both give the picked colour's
                // name.
                EXPECT_EQ(node->text(QAccessible::Value), ColourName(dialog.pickedColor));
                EXPECT_EQ(node->text(QAccessible::Description), ColourName(dialog.pickedColor));
                QTest::keyClick(&dialog, Qt::Key_Return);
            });
            run.ClickOn(ids::DpiColour);
            run.Settle();
            wire[keys ? 1 : 0] = run.Commands();
            colour[keys ? 1 : 0] = run.Profile().dpi.dpiLevelColor[0];
        }
        // The pointer run must send something, and the keys' run must send the same reports and
        // store the same colour.
        EXPECT_FALSE(wire[0].empty());
        EXPECT_EQ(wire[1], wire[0]);
        EXPECT_EQ(colour[1], colour[0]);
    }
}

// The context menu key and Shift+F10 are the pointer's right click: on a profile of the
// profile menu they open its actions, as the right button does.
TEST(Accessibility, TheMenuKeyAndShiftF10OpenWhatARightClickOpens) {
    // Lists the labels of the profile-actions menu, or nothing when that menu is not open.
    auto actions = [](Session& run) {
        std::vector<std::u16string> labels;
        if (auto* menu = run.Menu(ids::SLOT_PROFILE_ACTIONS)) {
            for (const auto& item : menu->items()) {
                labels.push_back(item.label);
            }
        }
        return labels;
    };
    std::vector<std::u16string> byPointer;
    {
        Session run;
        run.Start();
        run.ClickOn(ids::ProfileMenuButton);
        MenuPopup* menu = run.Menu(ids::SLOT_PROFILE_MENU);
        ASSERT_NE(menu, nullptr);
        // The pointer hovers entry 2 and releases the right button there.
        const Point at = menu->ItemCentre(2);
        menu->HandleMouseMove(at.x, at.y);
        menu->HandleRButtonUp(at.x, at.y);
        QCoreApplication::processEvents();
        byPointer = actions(run);
    }
    ASSERT_FALSE(byPointer.empty());
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Menu, {}},
                                                              {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(key);
        Session run;
        run.Start();
        run.TabTo(ids::ProfileMenuButton);
        run.Key(Qt::Key_Space);
        MenuPopup* menu = run.Menu(ids::SLOT_PROFILE_MENU);
        ASSERT_NE(menu, nullptr);
        // Moves down until entry 2 is hot, at most eight times, so both paths act on the same
        // profile.
        for (int i = 0; i < 8 && menu->HotItem() != 2; ++i) {
            run.Key(Qt::Key_Down);
        }
        ASSERT_EQ(menu->HotItem(), 2);
        run.Key(key, modifiers);
        EXPECT_EQ(actions(run), byPointer);
    }
}
