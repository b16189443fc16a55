// The dialogs as windows of their own: the keys a user presses, in the edit box that has the
// focus or on the dialog, their titles and their owner.
#include <QTest>

#include "WindowFixture.h"
#include "dialogs/CAddProfileDlg.h"
#include "dialogs/CColorPaletteDlg.h"
#include "dialogs/CDPIValueSettingDlg.h"
#include "dialogs/CEditProfileDlg.h"
#include "dialogs/CFireKeyDlg.h"
#include "dialogs/CFirmwareResetDlg.h"
#include "dialogs/CShortcutDlg.h"
#include "macroui/CActionTimeModifyDlg.h"
#include "macroui/CMacroKeyOrFolderNameDlg.h"
#include "macroui/CMacroKeyRenameDlg.h"
#include "macroui/CMacroSelectDlg.h"
#include "mainwindow/WindowIds.h"
#include "platform/EditBox.h"
#include "settings/TextNames.h"
#include "ui/CSliderControl.h"

using namespace varlo;

namespace {

// Builds each dialog on the fixture's main window and drives it through its own modal loop, so the
// keys and titles checked are those of a running dialog.
class DialogHandlingTest : public varlo::test::WindowFixture {
protected:
    // Action handed to the step-time dialog; it starts at zero and lives as long as the fixture.
    MacroAction step = 0;
    // Maps a short name to a new dialog owned by the main window and fed its text table; an
    // unknown name gives nullptr, which each test checks before use.
    std::unique_ptr<CDlgBase> Make(const std::string& name) {
        CVarloDlg& w = *window;
        if (name == "dpi") {
            // The DPI dialog opens on the value the DPI bar holds at that moment.
            auto* bar = w.Find<CVerticalSliderControl>(ids::DpiBar);
            return std::make_unique<CDPIValueSettingDlg>(&w, w.Texts(), bar->value, w.Table());
        }
        if (name == "palette") {
            return std::make_unique<CColorPaletteDlg>(&w, w.Texts(),
                                                      w.Profile().dpi.dpiLevelColor[0]);
        }
        if (name == "firekey") {
            return std::make_unique<CFireKeyDlg>(&w, w.Texts());
        }
        if (name == "reset") {
            return std::make_unique<CFirmwareResetDlg>(&w, w.Texts());
        }
        if (name == "editprofile") {
            return std::make_unique<CEditProfileDlg>(&w, w.Texts(),
                                                     w.Profile().settingValue(PS_ProfileName));
        }
        if (name == "macroselect") {
            return std::make_unique<CMacroSelectDlg>(&w, w.Texts(), w.Library());
        }
        if (name == "macrorename") {
            return std::make_unique<CMacroKeyRenameDlg>(&w, w.Texts(), u"Reload");
        }
        if (name == "shortcut") {
            return std::make_unique<CShortcutDlg>(&w, w.Texts());
        }
        if (name == "addprofile") {
            return std::make_unique<CAddProfileDlg>(&w, w.Texts());
        }
        if (name == "notice") {
            // The notice takes its caption and message texts before the owner, unlike the other
            // dialogs.
            return std::make_unique<CAttentionDlg>(
                w.Text(texts::Attention), w.Text(texts::MouseRefusedSettings), &w, w.Texts());
        }
        if (name == "macroname") {
            return std::make_unique<CMacroKeyOrFolderNameDlg>(&w, w.Texts(), 0);
        }
        if (name == "steptime") {
            return std::make_unique<CActionTimeModifyDlg>(&w, w.Texts(), step);
        }
        return nullptr;
    }
    // Runs the dialog and presses the key where the user's focus is; the end code, or -1 when
    // the dialog is still running after the key (it is then closed).
    int Press(CDlgBase& dialog, Qt::Key key) {
        int after = 0;
        // A zero-delay timer fires once DoModal's loop is running, so the key reaches a shown
        // dialog; capturing by reference holds because DoModal does not return before the dialog
        // closes.
        QTimer::singleShot(0, &dialog, [&] {
            // An edit box, when the dialog has one, takes the key as the focused box would;
            // otherwise the dialog itself does.
            QWidget* target = dialog.findChild<EditBox*>();
            QTest::keyClick(target != nullptr ? target : &dialog, key);
            // Lets the key's handling finish before asking whether the dialog ended.
            QCoreApplication::processEvents();
            if (dialog.IsModalRunning()) {
                after = -1;
                // Closing ends the loop, so a dialog that ignores the key cannot hang the test.
                dialog.close();
            }
        });
        const int code = dialog.DoModal();
        // The code DoModal returns after that forced close is dropped in favour of -1.
        return after == -1 ? -1 : code;
    }
};

struct KeyCase {
    const char* dialog;
    Qt::Key key;
    int result; // IDOK, IDCANCEL, or -1: the dialog stays
};

TEST_F(DialogHandlingTest, EscapeCancelsAndEnterConfirms) {
    Start();
    // Every listed dialog is checked with Escape; macrorename is checked with Escape only, and
    // addprofile and notice have no key cases here.
    const KeyCase cases[] = {
        {"dpi", Qt::Key_Escape, IDCANCEL},
        {"dpi", Qt::Key_Return, IDOK},
        {"palette", Qt::Key_Escape, IDCANCEL},
        {"palette", Qt::Key_Enter, IDOK},
        {"firekey", Qt::Key_Escape, IDCANCEL},
        {"firekey", Qt::Key_Return, IDOK},
        {"reset", Qt::Key_Escape, IDCANCEL},
        {"reset", Qt::Key_Return, IDOK},
        {"editprofile", Qt::Key_Escape, IDCANCEL},
        {"editprofile", Qt::Key_Return, IDOK},
        {"macroselect", Qt::Key_Escape, IDCANCEL},
        // Enter with nothing chosen is refused with a notice: the list stays.
        {"macroselect", Qt::Key_Return, -1},
        {"macrorename", Qt::Key_Escape, IDCANCEL},
        {"macroname", Qt::Key_Escape, IDCANCEL},
        {"macroname", Qt::Key_Return, IDOK},
        {"steptime", Qt::Key_Escape, IDCANCEL},
        {"steptime", Qt::Key_Return, IDOK},
        // The key capture takes Escape and Enter as keys.
        {"shortcut", Qt::Key_Escape, -1},
        {"shortcut", Qt::Key_Return, -1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " key " + std::to_string(c.key));
        std::unique_ptr<CDlgBase> dialog = Make(c.dialog);
        ASSERT_NE(dialog, nullptr);
        // The list's notice is replaced by a no-op, so the refused Enter that the case expects
        // shows nothing.
        if (auto* list = dynamic_cast<CMacroSelectDlg*>(dialog.get())) {
            list->notice = [](int) {};
        }
        EXPECT_EQ(Press(*dialog, c.key), c.result);
    }
}

TEST_F(DialogHandlingTest, EscapeInTheDpiValueLeavesTheLevelAsItWas) {
    Start();
    // Mark() comes after the baseline, so Commands() later holds only what the dialog caused to be
    // sent.
    const int before = Profile().dpi.dpiLevel[0];
    Mark();
    WhenShown<CDPIValueSettingDlg>([](CDPIValueSettingDlg& dialog) {
        // Right moves the slider and the typed number replaces the value; neither may survive
        // Escape.
        QTest::keyClick(&dialog, Qt::Key_Right);
        dialog.valueEdit->selectAll();
        QTest::keyClicks(dialog.valueEdit, QStringLiteral("99999"));
        QTest::keyClick(dialog.valueEdit, Qt::Key_Escape);
    });
    // Opens the DPI dialog for level 1 by clicking its bar at the design point 886, 150.
    ClickDesign(886, 150);
    Settle();
    EXPECT_EQ(Profile().dpi.dpiLevel[0], before);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(DialogHandlingTest, EachDialogIsTitledByItsCaptionAndKeptWithItsOwner) {
    Start();
    // The main window must be shown to have the window handle that each dialog's owner is compared
    // with.
    window->show();
    QCoreApplication::processEvents();
    ASSERT_NE(window->windowHandle(), nullptr);
    // Each name pairs with the text id whose text must be that dialog's title.
    const std::pair<const char*, int> cases[] = {
        {"dpi", 273},         {"firekey", 170},    {"shortcut", 180},  {"macroselect", 191},
        {"editprofile", 144}, {"addprofile", 141}, {"macroname", 239}, {"macrorename", 238},
        {"steptime", 220},    {"notice", 150},
    };
    for (const auto& [name, title] : cases) {
        SCOPED_TRACE(name);
        std::unique_ptr<CDlgBase> dialog = Make(name);
        ASSERT_NE(dialog, nullptr);
        QString shownTitle;
        QWindow* owner = nullptr;
        // Read while the dialog is up, since the title and transient parent are checked on the
        // shown window.
        QTimer::singleShot(0, dialog.get(), [&] {
            shownTitle = dialog->windowTitle();
            // A dialog without a native window gives a null owner, which then fails the
            // comparison.
            owner = dialog->windowHandle() != nullptr ? dialog->windowHandle()->transientParent()
                                                      : nullptr;
            dialog->close();
        });
        dialog->DoModal();
        EXPECT_EQ(shownTitle, window->Text(title));
        EXPECT_EQ(owner, window->windowHandle());
    }
    // Without a caption, the program's name, never another product's.
    auto reset = Make("reset");
    // InitDialog alone sets the title, without running the dialog.
    reset->InitDialog();
    EXPECT_EQ(reset->windowTitle(), QStringLiteral("Varlo"));
}

} // namespace
