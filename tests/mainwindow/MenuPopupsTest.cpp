// The menus as the window opens them: their sizes, what hovering and releasing report, and the
// profile menu's looks.
#include "mainwindow/MenuPopups.h"
#include "WindowFixture.h"
#include "mainwindow/WindowIds.h"
#include "settings/TextNames.h"
#include "ui/CComboButton.h"

#include <QTest>
#include <functional>

using namespace varlo;

namespace {
class MenuPopups : public varlo::test::WindowFixture {
protected:
    // Hover messages the window received from the main menu, by message number.
    std::vector<UINT> hovers;
    MenuPopup* OpenButtonMenu(int box = ids::FirstButtonBox) {
        const Rect r = window->FindControl(box)->rect;
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU);
    }
    void HoverItem(MenuPopup* menu, int index, int dy = 0) {
        const Point at = menu->ItemCentre(index);
        menu->HandleMouseMove(at.x, at.y + dy);
    }
};
} // namespace

// Each kind of menu tells its own opener that it lost activation, and the opener closes it.
TEST_F(MenuPopups, EachKindOfMenuSaysItsOwnClosing) {
    struct Case {
        const char* name;
        std::function<void()> open;
        int slot;
    };
    const Case cases[] = {
        {"button functions", [this] { OpenButtonMenu(); }, ids::SLOT_MAIN_MENU},
        {"DPI submenu",
         [this] {
             MenuPopup* menu = OpenButtonMenu();
             HoverItem(menu, 5);
             menu->HandleMouseLeave(); // the pointer went on to the submenu
         },
         ids::SLOT_DPI_MENU},
        {"lighting mode", [this] { window->ClickControl(ids::LightingModeBox); },
         ids::SLOT_MAIN_MENU},
        {"profiles", [this] { ClickDesign(60, 710); }, ids::SLOT_PROFILE_MENU},
        {"profile actions",
         [this] {
             ClickDesign(60, 710);
             auto* profiles = PopupIn<CComboProfilePopup>(ids::SLOT_PROFILE_MENU);
             HoverItem(profiles, 1);
             const Point at = profiles->ItemCentre(1);
             profiles->HandleRButtonUp(at.x, at.y);
         },
         ids::SLOT_PROFILE_ACTIONS},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        CWndPopup* menu = PopupIn<CWndPopup>(c.slot);
        ASSERT_NE(menu, nullptr);
        menu->HandleDeactivation();
        QCoreApplication::processEvents();
        EXPECT_EQ(PopupIn<CWndPopup>(c.slot), nullptr);
        window->CloseAllPopups();
        QCoreApplication::processEvents();
    }
}

TEST_F(MenuPopups, SizesByLayout) {
    Start();
    MenuPopup* menu = OpenButtonMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->size(), QSize(162, 354));
    EXPECT_EQ(menu->items().size(), 16U);
    const Rect lighting = window->FindControl(ids::LightingModeBox)->rect;
    Click(lighting.left + 10, lighting.top + 5);
    auto* modes = PopupIn<CComboLightingPopup>(ids::SLOT_MAIN_MENU);
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->size(), QSize(189, 200));
    ClickDesign(60, 710); // the profile menu button
    auto* profiles = PopupIn<CComboProfilePopup>(ids::SLOT_PROFILE_MENU);
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(profiles->size(), QSize(230, 177));
}

TEST_F(MenuPopups, TheMainMenuOpensSubmenusByHoverOnlyOncePerEntry) {
    Start();
    MenuPopup* menu = OpenButtonMenu();
    ASSERT_NE(menu, nullptr);
    HoverItem(menu, 5);    // entry 6: DPI functions
    HoverItem(menu, 5, 3); // the same entry: nothing more
    EXPECT_NE(PopupIn<CDPIPopup>(ids::SLOT_DPI_MENU), nullptr);
    HoverItem(menu, 6); // entry 7 has no submenu: every submenu closes
    EXPECT_EQ(PopupIn<CDPIPopup>(ids::SLOT_DPI_MENU), nullptr);
    HoverItem(menu, 10); // entry 11: multimedia
    EXPECT_NE(PopupIn<CMultimediaPopup>(ids::SLOT_MEDIA_MENU), nullptr);
    // A release outside every item only clears the hover.
    menu->HandleLButtonDown(500, 500);
    menu->HandleLButtonUp(500, 500);
    EXPECT_EQ(menu->hoveredIndex, -1);
    EXPECT_NE(PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU), nullptr);
}

TEST_F(MenuPopups, TheProfileMenuMarksTheCurrentProfileAndIgnoresItsHeading) {
    Start();
    ClickDesign(60, 710);
    auto* profiles = PopupIn<CComboProfilePopup>(ids::SLOT_PROFILE_MENU);
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(profiles->currentIndex, 1);
    EXPECT_EQ(profiles->items()[4].label, u""); // three of five shown
    const QImage before = profiles->picture;
    HoverItem(profiles, 0); // the heading
    profiles->Render();
    EXPECT_EQ(profiles->picture, before);
    HoverItem(profiles, 1); // the current profile keeps its dark fill while hovered
    profiles->Render();
    const Point centre = profiles->ItemCentre(1);
    EXPECT_EQ(QColor(profiles->picture.pixel(4, centre.y)), QColor(0x1F, 0x1F, 0x1F));
    HoverItem(profiles, 4); // an empty entry: nothing changes, and a click does nothing
    profiles->HandleLButtonDown(profiles->ItemCentre(4).x, profiles->ItemCentre(4).y);
    profiles->HandleLButtonUp(profiles->ItemCentre(4).x, profiles->ItemCentre(4).y);
    EXPECT_EQ(window->Store().activeProfileIndex(), 0);
}

TEST_F(MenuPopups, AnEntryIsChosenByAClickWithNoMoveBeforeIt) {
    struct Case {
        const char* name;
        std::function<void()> open;
        int slot;
        std::function<bool()> chosen; // the third entry took effect
    };
    const Case cases[] = {
        {"lighting mode",
         [this] {
             const Rect r = window->FindControl(ids::LightingModeBox)->rect;
             Click(r.left + 10, r.top + 5);
         },
         ids::SLOT_MAIN_MENU,
         [this] { return Profile().lighting.lighting1Name == window->Texts()[texts::Steady]; }},
        {"profile panel", [this] { ClickDesign(60, 710); }, ids::SLOT_PROFILE_MENU,
         [this] { return window->Store().activeProfileIndex() == 1; }},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        auto* menu = PopupIn<MenuPopup>(c.slot);
        ASSERT_NE(menu, nullptr);
        // The pointer jumped onto the third entry: the press is the first the menu hears of it.
        const Point at = menu->ItemCentre(2);
        QTest::mousePress(menu, Qt::LeftButton, {}, QPoint(at.x, at.y));
        QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(at.x, at.y));
        EXPECT_EQ(PopupIn<MenuPopup>(c.slot), nullptr);
        EXPECT_TRUE(c.chosen());
    }
}
