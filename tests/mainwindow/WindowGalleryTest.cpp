// Pictures for review in build/gallery/: the main window with a profile that is not the default
// at scale 1 and 2, every menu, the notice, factory-reset and progress dialogs, and the
// on-screen display.
#include <QDir>

#include "WindowFixture.h"
#include "dialogs/CAddProfileDlg.h"
#include "dialogs/CAttentionDlg.h"
#include "dialogs/CColorPaletteDlg.h"
#include "dialogs/CDPIValueSettingDlg.h"
#include "dialogs/CEditProfileDlg.h"
#include "dialogs/CFireKeyDlg.h"
#include "dialogs/CFirmwareResetDlg.h"
#include "dialogs/CProgressBarDlg.h"
#include "dialogs/CShortcutDlg.h"
#include "macroui/CMacroSelectDlg.h"
#include "mainwindow/COSDDialog.h"
#include "mainwindow/MenuPopups.h"
#include "mainwindow/WindowIds.h"
#include "settings/ProfileFile.h"
#include "settings/StartupLoad.h"
#include "settings/TextNames.h"
#include "ui/CSliderControl.h"

using namespace varlo;

namespace {

// Creates the gallery folder first (mkpath also succeeds when it already exists), then writes the
// picture in the format its file extension picks. A failed write is an EXPECT, not an ASSERT, so
// the test goes on and still writes the remaining pictures.
void save(const QImage& image, const QString& name) {
    QDir().mkpath(QStringLiteral(GALLERY_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(GALLERY_DIR "/") + name)) << name.toStdString();
}

// Each test writes its files before Start and resets the window and the UI globals between scales,
// because the scale lives in the global ui() state that ClickDesign and ClickIn read.
class WindowGallery : public varlo::test::WindowFixture {
protected:
    // A profile that shows many things at once.
    void WriteShowcaseProfile() {
        // Must run before Start: the window reads the profile from the data folder at start, and
        // edits written afterwards would not reach it.
        PrepareFiles([](SettingsStore& store) {
            ProfileRecord& p = store.profiles[0];
            p.setProfileName(u"Shooter");
            // Buttons 3, 4 and 7 get captions other than the defaults, so the button boxes in the
            // picture show a macro, a shortcut and a DPI lock.
            p.buttons[3] = {u"Macro: Reload", {0x90, 0x01, 0x00}, 0, {}};
            p.buttons[4] = {u"Ctrl+Shift+S", {0x70, 0x03, 0x16}, 0, {}};
            p.buttons[7] = {u"DPI lock-800", {0x50, 0x07, 0x00}, 0, {}};
            p.dpi.dpiEnableMask = 0x1F;
            p.dpi.currentDpiLevel = 3;
            p.lighting.lighting1Mode = {6, 0, 0};
            // The lighting name is taken from the loaded texts, so the caption matches the current
            // language instead of a fixed string.
            p.lighting.lighting1Name = store.texts[texts::Flow];
            p.pollingRate = {3, 0, 0};
            p.setPowerDownTime(8);
            p.setMotionWakeup(0);
            store.profiles[1].setProfileName(u"Office");
            store.profiles[2].setProfileName(u"Photo editing");
        });
    }
    // Each helper takes the suffix that is put into its file names, which is empty at scale 1 and
    // "-scale2" at scale 2.
    void ShootEveryMenu(const QString& suffix);
    void ShootNoticesAndDisplay(const QString& suffix);
    void ShootDialogsOfThePages(const QString& suffix);
};

} // namespace

TEST_F(WindowGallery, MainWindowAtBothScales) {
    WriteShowcaseProfile();
    for (float scale : {1.0F, 2.0F}) {
        Start({MouseUnit::Wired}, scale);
        // Besides the virtual mouse's battery, the gauge is set directly, so the picture does not
        // wait for a watchdog tick to ask the mouse.
        mouse.setBattery(64, 0);
        window->batteryDisplay(64, 0, 25);
        const QImage picture = window->RenderToImage();
        // The width is the design width of 1127 passed through the same scaled() that turns design
        // points into pixels.
        EXPECT_EQ(picture.width(), scaled(1127, scale));
        // The scale is cast to int so that 1.0 gives "mainwindow-scale1.png". The fractional test
        // passes the float itself, where 1.5 gives "mainwindow-scale1.5.png".
        save(picture, QStringLiteral("mainwindow-scale%1.png").arg(static_cast<int>(scale)));
        window.reset();
        ResetUiGlobals();
    }
}

// Fractional steps draw from the denser pictures, scaled down: the pictures to look at for
// their sharpness.
TEST_F(WindowGallery, MainWindowAtFractionalSteps) {
    WriteShowcaseProfile();
    for (float scale : {1.5F, 2.5F}) {
        Start({MouseUnit::Wired}, scale);
        window->batteryDisplay(64, 0, 25);
        const QImage picture = window->RenderToImage();
        EXPECT_EQ(picture.size(), QSize(scaled(1127, scale), scaled(740, scale)));
        save(picture, QStringLiteral("mainwindow-scale%1.png").arg(scale));
        window.reset();
        ResetUiGlobals();
    }
}

TEST_F(WindowGallery, EveryMenu) {
    WriteShowcaseProfile();
    for (const float scale : {1.0F, 2.0F}) {
        Start({MouseUnit::Wired}, scale);
        ShootEveryMenu(scale == 1.0F ? QString() : QStringLiteral("-scale2"));
        window.reset();
        ResetUiGlobals();
        // Start plugs every listed unit, so the mouse is unplugged here and the next scale's Start
        // plugs it into an empty port again.
        mouse.unplug(MouseUnit::Wired);
    }
}

void WindowGallery::ShootEveryMenu(const QString& suffix) {
    // Events are processed first so that popups opened or closed by posted events are in place. An
    // ASSERT inside this lambda leaves only the lambda, so the caller goes on to the next shot.
    auto shoot = [this, suffix](int slot, const QString& name) {
        QCoreApplication::processEvents();
        CWndPopup* popup = window->Popup(slot);
        ASSERT_NE(popup, nullptr) << name.toStdString();
        if (auto* menu = dynamic_cast<MenuPopup*>(popup);
            menu != nullptr && !menu->items().empty()) {
            // Entry 1 is hovered only in menus that have items, so each menu picture also shows
            // the hover highlight.
            const Point at = menu->ItemCentre(1);
            menu->HandleMouseMove(at.x, at.y); // one entry hovered
        }
        popup->Render();
        save(popup->picture, QStringLiteral("menu-%1%2.png").arg(name, suffix));
    };
    // A click 5 pixels inside the first button box opens the button function menu in the main
    // slot.
    const Rect box = window->FindControl(ids::FirstButtonBox)->rect;
    Click(box.left + 5, box.top + 5);
    shoot(ids::SLOT_MAIN_MENU, QStringLiteral("buttonfunction"));
    auto* menu = dynamic_cast<MenuPopup*>(window->Popup(ids::SLOT_MAIN_MENU));
    // Each pair holds a main-menu entry index and the slot its submenu opens in when that entry is
    // hovered. names runs parallel to it, and the loop bound of 5 equals both lengths.
    const std::pair<int, int> submenus[] = {{5, ids::SLOT_DPI_MENU},
                                            {10, ids::SLOT_MEDIA_MENU},
                                            {11, ids::SLOT_OFFICE_MENU},
                                            {12, ids::SLOT_WINDOWS_MENU},
                                            {14, ids::SLOT_LOCK_MENU}};
    const char* names[] = {"dpi", "multimedia", "office", "windows", "dpilock"};
    for (size_t i = 0; i < 5; ++i) {
        const Point at = menu->ItemCentre(submenus[i].first);
        menu->HandleMouseMove(at.x, at.y);
        shoot(submenus[i].second, QString::fromLatin1(names[i]));
    }
    // The lighting mode menu reuses SLOT_MAIN_MENU, so it replaces the button function menu before
    // it is shot.
    const Rect lighting = window->FindControl(ids::LightingModeBox)->rect;
    Click(lighting.left + 5, lighting.top + 5);
    shoot(ids::SLOT_MAIN_MENU, QStringLiteral("lightingmode"));
    window->ClickControl(ids::PollingBox); // hidden: its click as the box would send it
    shoot(ids::SLOT_MAIN_MENU, QStringLiteral("pollingrate"));
    // This is a design point, scaled like every ClickDesign. The click opens the profile menu,
    // which the next shot expects in SLOT_PROFILE_MENU.
    ClickDesign(60, 710);
    shoot(ids::SLOT_PROFILE_MENU, QStringLiteral("profiles"));
    // A right click on the second profile's entry.
    auto* profiles = PopupIn<MenuPopup>(ids::SLOT_PROFILE_MENU);
    ASSERT_NE(profiles, nullptr);
    const Point second = profiles->ItemCentre(2);
    profiles->HandleMouseMove(second.x, second.y);
    // The pointer first rests on entry 2 so that the release of the right button acts on that
    // entry, opening the profile actions popup.
    profiles->HandleRButtonUp(second.x, second.y);
    shoot(ids::SLOT_PROFILE_ACTIONS, QStringLiteral("profileactions"));
}

// No showcase profile is written here, so the dialogs show default files and texts.
TEST_F(WindowGallery, NoticeResetProgressAndOnScreenDisplay) {
    for (const float scale : {1.0F, 2.0F}) {
        Start({MouseUnit::Wired}, scale);
        ShootNoticesAndDisplay(scale == 1.0F ? QString() : QStringLiteral("-scale2"));
        window.reset();
        ResetUiGlobals();
        mouse.unplug(MouseUnit::Wired);
    }
}

void WindowGallery::ShootNoticesAndDisplay(const QString& suffix) {
    // Puts the suffix in front of ".png", for example "osd.png" with "-scale2" becomes
    // "osd-scale2.png".
    auto named = [&suffix](const char* name) {
        return QString::fromLatin1(name).replace(QStringLiteral(".png"), suffix + ".png");
    };
    // The dialogs are built without a parent and only initialised and rendered off screen; none of
    // them runs modally, so nothing waits for a click.
    CAttentionDlg notice(window->Text(texts::Attention),
                         window->Text(texts::OneButtonKeepsLeftClick), nullptr, window->Texts());
    notice.InitDialog();
    save(notice.RenderToImage(), named("dialog-attention.png"));
    // A notice of two lines, one of a failed save (it grows), and the profile bar's questions with
    // a long profile and file name.
    const std::pair<QString, const char*> shots[] = {
        {window->Text(texts::RemoveFromList)
             .replace(QStringLiteral("%1"), QStringLiteral("Racing profile")),
         "dialog-question-remove.png"},
        {window->Text(texts::ReplaceProfile)
             .replace(QStringLiteral("%1"), QStringLiteral("Racing profile"))
             .replace(QStringLiteral("%2"), QStringLiteral("tournament-2024.psf")),
         "dialog-question-import.png"},
        {window->Text(texts::MouseRefusedSettings), "dialog-attention-two-lines.png"},
        {window->Text(texts::SettingsNotSaved) +
             QStringLiteral("\nconfig.ini (No space left on device)\n"
                            "default0.psf (No space left on device)"),
         "dialog-attention-save-failed.png"},
        // The list the mouse settings button tried, as a desktop without any of them gives it.
        {window->Text(texts::MouseSettingsProgramMissing) +
             QStringLiteral("gnome-control-center, kcmshell6, kcmshell5, "
                            "xfce4-mouse-settings, cinnamon-settings, "
                            "mate-mouse-properties, lxqt-config-input"),
         "dialog-attention-no-mouse-settings.png"},
    };
    for (const auto& [text, name] : shots) {
        CAttentionDlg question(window->Text(texts::Attention), text, nullptr, window->Texts());
        question.InitDialog();
        save(question.RenderToImage(), named(name));
    }
    CFirmwareResetDlg reset(nullptr, window->Texts());
    reset.InitDialog();
    save(reset.RenderToImage(), named("dialog-factoryreset.png"));
    CProgressBarDlg progress(window->Text(texts::WritingSettings), QString(), nullptr,
                             window->Texts());
    progress.InitDialog();
    // OnModalStart is called by hand before the animation ticks, which are then driven directly.
    // The expectation pins the value after 25 ticks at 50, so the picture does not depend on
    // timing.
    progress.OnModalStart();
    for (int tick = 0; tick < 25; ++tick) {
        progress.OnTimer(CProgressBarDlg::kAnimationTimer);
    }
    EXPECT_EQ(progress.progress(), 50);
    save(progress.RenderToImage(), named("dialog-progress.png"));
    COSDDialog osd;
    // The lines are set directly rather than through a DPI button press on the mouse.
    osd.SetLines(QStringLiteral("DPI-2"), QStringLiteral("12000"), QStringLiteral("1000Hz"));
    save(osd.Render(), named("osd.png"));
}

// The default scale of 0 is used, and the clicks are in pixels. The trace runs: default D,L open
// "110000"; Polling opens and closes Lighting, giving "101000"; a second click closes Polling,
// "100000"; Pointer gives "100001"; it closes again; Lighting gives "110000".
TEST_F(WindowGallery, SectionsOpen) {
    WriteShowcaseProfile();
    Start();
    auto header = [this](int id) {
        (void)window->RenderToImage(); // the sections are placed by every paint
        const Rect r = window->FindControl(id)->rect;
        Click(r.left + 20, (r.top + r.bottom) / 2);
    };
    header(ids::PollingHeader);
    save(window->RenderToImage(), QStringLiteral("section-polling.png"));
    header(ids::PollingHeader);
    header(ids::PointerHeader);
    save(window->RenderToImage(), QStringLiteral("section-pointer.png"));
    header(ids::PointerHeader);
    header(ids::LightingHeader);
    // The lighting section in the modes that show different controls.
    for (const auto& [entry, name] : std::vector<std::pair<int, const char*>>{
             {1, "wave"}, {2, "colours"}, {3, "breathing"}, {9, "off"}}) {
        const Rect box = window->FindControl(ids::LightingModeBox)->rect;
        // Choose takes a 0-based index, so the 1-based list entries below are passed as entry - 1.
        // Settle then lets the apply finish before the shot.
        Click(box.left + 10, box.top + 5);
        Choose(PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU), entry - 1);
        Settle();
        save(window->RenderToImage(), QStringLiteral("section-lighting-%1.png").arg(name));
    }
}

TEST_F(WindowGallery, EveryDialogOfThePages) {
    WriteShowcaseProfile();
    for (const float scale : {1.0F, 2.0F}) {
        Start({MouseUnit::Wired}, scale);
        ShootDialogsOfThePages(scale == 1.0F ? QString() : QStringLiteral("-scale2"));
        window.reset();
        ResetUiGlobals();
        mouse.unplug(MouseUnit::Wired);
    }
}

void WindowGallery::ShootDialogsOfThePages(const QString& suffix) {
    // grab() is used instead of RenderToImage, so native child widgets such as edit boxes appear
    // in the image.
    auto shoot = [&suffix](CDlgBase& dialog, const QString& name) {
        dialog.InitDialog();
        // A grab, so that the native edit boxes are in the picture too.
        save(dialog.grab().toImage(), QStringLiteral("dialog-%1%2.png").arg(name, suffix));
    };
    // DpiBar + 2 is the bar for index 2. The value dialog and the palette both use index 2, so
    // they show the same level.
    auto* bar = window->Find<CVerticalSliderControl>(ids::DpiBar + 2);
    ASSERT_NE(bar, nullptr);
    CDPIValueSettingDlg value(window.get(), window->Texts(), bar->value, window->Table());
    shoot(value, QStringLiteral("dpivalue"));
    CColorPaletteDlg palette(window.get(), window->Texts(), Profile().dpi.dpiLevelColor[2]);
    shoot(palette, QStringLiteral("palette"));
    // The keyboard's point and the focus mark on the left picture.
    QTest::keyClick(&palette, Qt::Key_Tab);
    QTest::keyClick(&palette, Qt::Key_Right, Qt::ShiftModifier);
    save(palette.grab().toImage(), QStringLiteral("dialog-palette-keys%1.png").arg(suffix));
    CFireKeyDlg fire(window.get(), window->Texts());
    shoot(fire, QStringLiteral("firekey"));
    CShortcutDlg shortcut(window.get(), window->Texts());
    shoot(shortcut, QStringLiteral("shortcut"));
    CMacroSelectDlg macros(window.get(), window->Texts(), window->Library());
    shoot(macros, QStringLiteral("macroselect"));
    CAddProfileDlg add(window.get(), window->Texts());
    shoot(add, QStringLiteral("addprofile"));
    CEditProfileDlg edit(window.get(), window->Texts(),
                         window->Store().profiles[0].settingValue(PS_ProfileName));
    shoot(edit, QStringLiteral("editprofile"));
}
