// The macro manager as the user drives it from the main window: the tree, recording through the
// keyboard capture's reports, inserting, editing and deleting steps, the repeat settings, new,
// renamed and deleted items, import and export, and what reaches the library file and the mouse.
#include <QDir>
#include <QStringList>
#include <QTest>
#include <fstream>
#include <iterator>

#include "WindowFixture.h"
#include "device/MacroUpload.h"
#include "macros/KeyTables.h"
#include "macros/MacroLibraryFile.h"
#include "macros/MacroStepText.h"
#include "macroui/CActionKeyModifyDlg.h"
#include "macroui/CActionTimeModifyDlg.h"
#include "macroui/CActionXYModifyDlg.h"
#include "macroui/CEditShowList.h"
#include "macroui/CImageShowList.h"
#include "macroui/CMacroKeyOrFolderNameDlg.h"
#include "macroui/CMacroKeyRenameDlg.h"
#include "macroui/CMacroManagerDlg.h"
#include "macroui/MacroManagerPopups.h"
#include "mainwindow/ButtonPage.h"
#include "mainwindow/ProfileBar.h"
#include "mainwindow/WindowIds.h"
#include "platform/EditBox.h"
#include "platform/KeyboardHook.h"
#include "settings/TextNames.h"
#include "support/Utf16File.h"
#include "ui/CCheckButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CRadioButton.h"

using namespace varlo;

namespace {

class MacroManagerTest : public varlo::test::WindowFixture {
protected:
    // Games (Reload: 3 steps; Jump), Mail at the top level.
    void WriteLibrary() {
        MacroLibrary library;
        MacroItemLocation games = MacroItemLocation::none();
        library.AddFolderAtSelection(u"Games", games);
        for (const char16_t* name : {u"Reload", u"Jump"}) {
            MacroItemLocation at = games;
            library.AddMacroAtSelection(name, at);
            MacroKey& m = *library.ItemAt(at)->macro;
            m.InsertAction(0, makeAction(0x52, 0, 0, 0));
            m.InsertAction(1, makeDelay(40));
            m.InsertAction(2, makeAction(0x52, 0x80, 0, 0));
            m.MacroCommandActionNum = 2;
        }
        MacroItemLocation mail = MacroItemLocation::none();
        library.AddMacroAtSelection(u"Mail", mail);
        std::filesystem::create_directories(folder.path() / "config");
        ASSERT_TRUE(WriteLibraryFile(LibraryFile(), library, MacroItemLocation::none()));
    }
    std::filesystem::path LibraryFile() const {
        return folder.path() / "config" / "MacroLibraryFile.mlf";
    }
    // Opens the manager by its button; `act` runs while it is open, then closes it.
    void InManager(const std::function<void(CMacroManagerDlg&)>& act, bool close = true) {
        WhenShown<CMacroManagerDlg>([act, close](CMacroManagerDlg& manager) {
            act(manager);
            if (close && manager.IsModalRunning()) {
                ClickIn(manager, 512, 13);
            }
        });
        const Rect r = window->FindControl(ids::MacroManagerButton)->rect;
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Settle();
    }
    static void ClickRow(CMacroManagerDlg& manager, CRowList* list, int row, bool twice = false) {
        const int y = list->rect.top + row * list->rowHeight() + list->rowHeight() / 2;
        const int x = list->rect.left + 60;
        manager.OnMouseMoveMessage(0, x, y);
        manager.HandleLButtonDown(MK_LBUTTON, x, y);
        manager.HandleLButtonUp(0, x, y);
        if (twice) {
            manager.HandleLButtonDblClk(MK_LBUTTON, x, y);
            manager.HandleLButtonUp(0, x, y);
        }
        QCoreApplication::processEvents();
    }
    // A key clicked as the keyboard gives it: its Qt key for the manager's own handling, its
    // place (evdev code) for the keyboard capture.
    void Type(QWidget* target, Qt::Key key, int evdev) {
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, static_cast<quint32>(evdev + 8), 0, 0);
            event.setTimestamp(++keyTime_);
            QCoreApplication::sendEvent(target, &event);
            QCoreApplication::processEvents();
        }
    }
    quint64 keyTime_ = 0;
    // A capture report as the keyboard capture posts it.
    static void Key(CMacroManagerDlg& manager, uint8_t vk, bool release, uint32_t ms) {
        manager.OnHookKey({vk, release, ms});
    }
    static std::vector<MacroAction> StepsOf(const MacroKey* macro) {
        if (macro == nullptr) {
            return {};
        }
        return macro->StepsInUse();
    }
    // A command of the tree's context menu, opened by a right click on `row`.
    void Command(CMacroManagerDlg& manager, int row, int command) {
        const int y = manager.tree->rect.top + row * manager.tree->rowHeight() + 5;
        manager.OnMouseMoveMessage(0, manager.tree->rect.left + 40, y);
        manager.HandleRButtonUp(0, manager.tree->rect.left + 40, y);
        QCoreApplication::processEvents();
        auto* menu = dynamic_cast<MenuPopup*>(manager.Popup(0));
        ASSERT_NE(menu, nullptr);
        for (size_t i = 0; i < menu->items().size(); ++i) {
            if (menu->items()[i].code.kind == command) {
                Choose(menu, static_cast<int>(i));
            }
        }
        QCoreApplication::processEvents();
    }
    // The delay after the first command of macro slot `slot` as the mouse holds it.
    int DelayOnTheMouse(int slot) {
        const VirtualFirmware firmware = mouse.firmware(MouseUnit::Wired);
        const std::vector<uint8_t> bytes = firmware.macroSlots.at(static_cast<size_t>(slot));
        return bytes.size() < 3 ? -1 : ((bytes[0] & 0x0F) << 8) | bytes[1];
    }
    // Text `number` naming profiles as the manager's notice does.
    QString Named(int number, std::initializer_list<const char16_t*> profiles) {
        QStringList names;
        for (const char16_t* name : profiles) {
            names.push_back(QStringLiteral("\u201C%1\u201D").arg(QString::fromUtf16(name)));
        }
        return window->Text(number).replace(QStringLiteral("%1"), names.join(QStringLiteral(", ")));
    }
    std::unique_ptr<MacroLibrary> ReadBack() {
        auto library = std::make_unique<MacroLibrary>();
        MacroItemLocation ignored;
        EXPECT_TRUE(ReadLibraryFile(LibraryFile(), *library, ignored));
        return library;
    }
};

} // namespace

TEST_F(MacroManagerTest, Gallery) {
    WriteLibrary();
    Start();
    InManager([](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 0, true); // Games opens
        ClickRow(manager, manager.tree, 1);       // Reload
        ClickRow(manager, manager.steps, 1);
        QDir().mkpath(QStringLiteral(GALLERY_DIR));
        manager.grab().save(QStringLiteral(GALLERY_DIR "/dialog-macromanager.png"));
        auto shootPopup = [&manager](const QString& name) {
            auto* menu = dynamic_cast<MenuPopup*>(manager.Popup(0));
            ASSERT_NE(menu, nullptr);
            const Point at = menu->ItemCentre(1);
            menu->HandleMouseMove(at.x, at.y);
            menu->Render();
            menu->picture.save(QStringLiteral(GALLERY_DIR "/menu-%1.png").arg(name));
            manager.ClosePopup(0);
        };
        ClickIn(manager, 430, 146);
        shootPopup(QStringLiteral("macroinsert"));
        const int y = manager.tree->rect.top + manager.tree->rowHeight() + 5;
        manager.OnMouseMoveMessage(0, manager.tree->rect.left + 40, y);
        manager.HandleRButtonUp(0, manager.tree->rect.left + 40, y);
        QCoreApplication::processEvents();
        shootPopup(QStringLiteral("macrolist"));
        // The small dialogs.
        auto shoot = [](CDlgBase& dialog, const QString& name) {
            dialog.InitDialog();
            dialog.grab().save(QStringLiteral(GALLERY_DIR "/dialog-%1.png").arg(name));
        };
        uint8_t key = 0x41;
        CActionKeyModifyDlg keyEditor(&manager, manager.texts(), key);
        shoot(keyEditor, QStringLiteral("macrokey"));
        MacroAction delay = makeDelay(250);
        CActionTimeModifyDlg timeEditor(&manager, manager.texts(), delay);
        shoot(timeEditor, QStringLiteral("macrodelay"));
        MacroAction move = makeAction(0xE5, 0, 0, 0xFD);
        CActionXYModifyDlg moveEditor(&manager, manager.texts(), move, InsertKind::MoveLeft);
        shoot(moveEditor, QStringLiteral("macromove"));
        CMacroKeyOrFolderNameDlg newName(&manager, manager.texts(), 1);
        shoot(newName, QStringLiteral("macronewfolder"));
        CMacroKeyRenameDlg rename(&manager, manager.texts(), u"Reload");
        shoot(rename, QStringLiteral("macrorename"));
        // Last, as a recording starts the macro afresh: the line that says how to stop it.
        ClickIn(manager, 384, 65);
        manager.grab().save(QStringLiteral(GALLERY_DIR "/dialog-macromanager-recording.png"));
        ClickIn(manager, 384, 65);
    });
}

TEST_F(MacroManagerTest, GalleryAtScaleTwo) {
    WriteLibrary();
    Start({MouseUnit::Wired}, 2.0F);
    InManager([](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 0, true);
        ClickRow(manager, manager.tree, 1);
        QDir().mkpath(QStringLiteral(GALLERY_DIR));
        manager.grab().save(QStringLiteral(GALLERY_DIR "/dialog-macromanager-scale2.png"));
        // Recording (last: it starts the macro afresh): the line that says how to stop it.
        ClickIn(manager, 384, 65);
        manager.grab().save(
            QStringLiteral(GALLERY_DIR "/dialog-macromanager-recording-scale2.png"));
        ClickIn(manager, 384, 65);
    });
}

TEST_F(MacroManagerTest, RecordingKeysWithTheirDelaysReachesTheFileAndTheMouse) {
    WriteLibrary();
    PrepareFiles([](SettingsStore& store) {
        store.profiles[0].buttons[4] = {u"Macro: Reload", {0x90, 0, 0}, 1, {}};
    });
    Start();
    Mark();
    InManager([this](CMacroManagerDlg& manager) {
        // Without a macro the record button stays off.
        TakeNotices(1);
        ClickIn(manager, 384, 65);
        EXPECT_EQ(manager.recordButton->checked, 0);
        ClickRow(manager, manager.tree, 0, true);
        ClickRow(manager, manager.tree, 1); // Reload
        ASSERT_NE(manager.currentMacro, nullptr);
        ClickIn(manager, 384, 65);
        ASSERT_TRUE(manager.recording);
        ClickIn(manager, 58, 342); // "New" is disabled while recording: nothing opens
        Key(manager, 0x41, false, 1000);
        Key(manager, 0x41, false, 1030); // auto-repeat
        Key(manager, 0x41, true, 1300);
        Key(manager, 0xA0, false, 9000); // a long pause
        Key(manager, 0xA0, true, 9010);
        ClickIn(manager, 384, 65);
        EXPECT_FALSE(manager.recording);
    });
    EXPECT_EQ(dialogNotices, std::vector<QString>{window->Text(texts::SelectMacroFirst)});
    const std::vector<MacroAction> recorded = {
        makeAction(0x41, 0, 0, 0), makeDelay(300), makeAction(0x41, 0x80, 0, 0), makeDelay(4095),
        makeAction(0xA0, 0, 0, 0), makeDelay(10),  makeAction(0xA0, 0x80, 0, 0)};
    auto library = ReadBack();
    EXPECT_EQ(StepsOf(library->ItemAt({1, 0, 0, 0})->macro.get()), recorded);
    EXPECT_EQ(library->ItemAt({1, 0, 0, 0})->macro->MacroCommandActionNum, 4);
    // The main window took the file again and sent the button's new macro.
    EXPECT_EQ(StepsOf(window->Library().ItemAt({1, 0, 0, 0})->macro.get()), recorded);
    const auto sent = Commands();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                            [](const Sent1& report) { return report.command == 0x0E; }));
}

TEST_F(MacroManagerTest, RecordingStopsAtTheCommandLimitAndSaves) {
    WriteLibrary();
    Start();
    InManager([this](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 1); // Mail (Games is closed)
        ClickIn(manager, 357, 95);          // delays off
        ClickIn(manager, 384, 65);
        TakeNotices(1);
        for (uint32_t i = 0; i < 200 && manager.recording; ++i) {
            Key(manager, static_cast<uint8_t>(0x41 + (i / 2) % 26), (i % 2) != 0, i);
        }
        EXPECT_FALSE(manager.recording);
        EXPECT_EQ(manager.recordButton->checked, 0);
        EXPECT_EQ(manager.currentMacro->MacroCommandActionNum, 168);
        EXPECT_EQ(manager.currentMacro->MacroActionNum, 168U);
        window->FinishLibrarySaves(); // the save runs on the saver's thread
        EXPECT_EQ(ReadBack()->ItemAt({0, 1, 0, 0})->macro->MacroActionNum, 168U);
    });
    EXPECT_EQ(dialogNotices, std::vector<QString>{window->Text(texts::MacroFullRecordingStopped)});
}

TEST_F(MacroManagerTest, InsertingEditingAndDeletingSteps) {
    WriteLibrary();
    Start();
    InManager([this](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 0, true);
        ClickRow(manager, manager.tree, 1); // Reload: R down, 40 ms, R up
        auto insert = [&manager, this](int kind) {
            ClickIn(manager, 430, 146);
            Choose(dynamic_cast<MenuPopup*>(manager.Popup(0)), kind);
            QCoreApplication::processEvents();
        };
        // A delay right after a delay edits it.
        ClickRow(manager, manager.steps, 1);
        WhenShown<CActionTimeModifyDlg>([](CActionTimeModifyDlg& editor) {
            EXPECT_EQ(editor.edit->text(), QStringLiteral("40"));
            editor.edit->selectAll();
            QTest::keyClicks(editor.edit, QStringLiteral("250"));
            QTest::keyClick(editor.edit, Qt::Key_Return);
        });
        insert(3);
        EXPECT_EQ(manager.currentMacro->MacroActionNum, 3U);
        EXPECT_EQ(manager.currentMacro->GetAction(1), makeDelay(250));
        // A move left of 3 after the first step.
        ClickRow(manager, manager.steps, 0);
        WhenShown<CActionXYModifyDlg>([](CActionXYModifyDlg& editor) {
            EXPECT_EQ(editor.edit->text(), QStringLiteral("1"));
            editor.edit->selectAll();
            QTest::keyClicks(editor.edit, QStringLiteral("3"));
            ClickIn(editor, 194, 82);
        });
        insert(5);
        EXPECT_EQ(manager.currentMacro->GetAction(1), makeAction(0xE5, 0, 0, 0xFD));
        EXPECT_EQ(manager.currentMacro->MacroCommandActionNum, 3);
        EXPECT_EQ(manager.steps->selectedRow, 1);
        // A key inserted and cancelled leaves nothing.
        WhenShown<CActionKeyModifyDlg>(
            [](CActionKeyModifyDlg& editor) { ClickIn(editor, 274, 82); });
        insert(4);
        EXPECT_EQ(manager.currentMacro->MacroActionNum, 4U);
        // A key step edited by pressing another key: its code changes, and its press's too.
        WhenShown<CActionKeyModifyDlg>([](CActionKeyModifyDlg& editor) {
            editor.OnHookKey({0x53, false, 5});
            ClickIn(editor, 194, 82);
        });
        ClickRow(manager, manager.steps, 3, true); // R up, double click
        EXPECT_EQ(manager.currentMacro->GetAction(3), makeAction(0x53, 0x80, 0, 0));
        EXPECT_EQ(manager.currentMacro->GetAction(0), makeAction(0x53, 0, 0, 0));
        // Deleting the press keeps its release and counts one command less.
        ClickRow(manager, manager.steps, 0);
        ClickIn(manager, 299, 342);
        EXPECT_EQ(manager.currentMacro->GetAction(0), makeAction(0xE5, 0, 0, 0xFD));
        EXPECT_EQ(manager.currentMacro->MacroCommandActionNum, 2);
        // Without a macro there is nothing to insert into.
        ClickRow(manager, manager.tree, 0, true); // Games closes; nothing selected below
        ClickRow(manager, manager.tree, 5);
        TakeNotices(1);
        insert(0);
    });
    EXPECT_EQ(dialogNotices, std::vector<QString>{window->Text(texts::SelectMacroToInsertInto)});
}

TEST_F(MacroManagerTest, ItsMenusCloseWhenTheyLoseActivation) {
    WriteLibrary();
    Start();
    InManager([this](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 1); // Mail
        ClickIn(manager, 430, 146);         // the insert box
        QCoreApplication::processEvents();
        ASSERT_NE(manager.Popup(0), nullptr);
        manager.Popup(0)->HandleDeactivation();
        QCoreApplication::processEvents();
        EXPECT_EQ(manager.Popup(0), nullptr);
        EXPECT_EQ(manager.Find<CComboButton>(2035)->popupOpen, 0);

        const int y = manager.tree->rect.top + 5;
        manager.OnMouseMoveMessage(0, manager.tree->rect.left + 40, y);
        manager.HandleRButtonUp(0, manager.tree->rect.left + 40, y);
        QCoreApplication::processEvents();
        ASSERT_NE(manager.Popup(0), nullptr);
        manager.Popup(0)->HandleDeactivation();
        QCoreApplication::processEvents();
        EXPECT_EQ(manager.Popup(0), nullptr);
    });
}

TEST_F(MacroManagerTest, RepeatSettingsAndTheirCount) {
    WriteLibrary();
    Start();
    InManager([this](CMacroManagerDlg& manager) {
        ClickIn(manager, 359, 205); // no macro: no radio stays selected
        for (int id : {2031, 2032, 2033}) {
            EXPECT_FALSE(manager.Find<CRadioButton>(id)->selected()) << id;
        }
        ClickRow(manager, manager.tree, 1); // Mail
        EXPECT_TRUE(manager.loopEdit->isVisible());
        ClickIn(manager, 359, 229); // while held
        EXPECT_EQ(manager.currentMacro->MacroKeyLoopType, 4);
        EXPECT_FALSE(manager.loopEdit->isVisible());
        ClickIn(manager, 359, 253); // repeat
        EXPECT_EQ(manager.currentMacro->MacroKeyLoopType, 2);
        EXPECT_TRUE(manager.loopEdit->isVisible());
        manager.loopEdit->selectAll();
        QTest::keyClicks(manager.loopEdit, QStringLiteral("300"));
        EXPECT_EQ(manager.loopEdit->text(), QStringLiteral("255"));
        EXPECT_EQ(manager.currentMacro->MacroKeyLoopNum, 255);
        manager.loopEdit->clear();
        EXPECT_EQ(manager.loopEdit->text(), QStringLiteral("1"));
        EXPECT_EQ(manager.currentMacro->MacroKeyLoopNum, 1);
        TakeNotices(1);
        manager.loopEdit->selectAll();
        QTest::keyClicks(manager.loopEdit, QStringLiteral("7x"));
        EXPECT_EQ(manager.currentMacro->MacroKeyLoopNum, 7);
        QTest::keyClick(manager.loopEdit, Qt::Key_Return); // swallowed: the manager stays
        QTest::keyClick(&manager, Qt::Key_Escape);
        EXPECT_TRUE(manager.IsModalRunning());
    });
    EXPECT_EQ(dialogNotices, std::vector<QString>{window->Text(texts::DigitsOnly)});
    const auto library = ReadBack();
    const MacroKey& mail = *library->ItemAt({0, 1, 0, 0})->macro;
    EXPECT_EQ(mail.MacroKeyLoopType, 2);
    EXPECT_EQ(mail.MacroKeyLoopNum, 7);
}

TEST_F(MacroManagerTest, NewRenameAndDeleteItems) {
    WriteLibrary();
    PrepareFiles([](SettingsStore& store) {
        store.profiles[0].buttons[4] = {u"Macro: Reload", {0x90, 0, 0}, 1, {}};
    });
    Start();
    InManager([this](CMacroManagerDlg& manager) {
        auto name = [this](const QString& text) {
            WhenShown<CMacroKeyOrFolderNameDlg>([text](CMacroKeyOrFolderNameDlg& dialog) {
                QTest::keyClicks(dialog.edit, text);
                QTest::keyClick(dialog.edit, Qt::Key_Return);
            });
        };
        auto rightClick = [&manager](int row) {
            const int y = manager.tree->rect.top + row * manager.tree->rowHeight() + 5;
            manager.OnMouseMoveMessage(0, manager.tree->rect.left + 40, y);
            manager.HandleRButtonUp(0, manager.tree->rect.left + 40, y);
            QCoreApplication::processEvents();
            return dynamic_cast<MenuPopup*>(manager.Popup(0));
        };
        auto command = [&](int row, int entry) {
            MenuPopup* menu = rightClick(row);
            ASSERT_NE(menu, nullptr);
            for (size_t i = 0; i < menu->items().size(); ++i) {
                if (menu->items()[i].code.kind == entry) {
                    Choose(menu, static_cast<int>(i));
                }
            }
            QCoreApplication::processEvents();
        };
        // The context menu's entries follow the selection.
        for (const auto& [row, count] :
             std::vector<std::pair<int, size_t>>{{0, 7}, {1, 8}, {9, 5}}) {
            MenuPopup* menu = rightClick(row);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->items().size(), count) << row;
            manager.ClosePopup(0);
        }
        // A new folder at the top level, then a macro inside it.
        ClickRow(manager, manager.tree, 9);
        name(QStringLiteral("Work"));
        command(9, 1);
        EXPECT_EQ(manager.tree->selectedRow, 2);
        name(QStringLiteral("Copy"));
        ClickIn(manager, 58, 342);
        ASSERT_NE(manager.currentMacro, nullptr);
        EXPECT_EQ(manager.currentMacro->name, u"Copy");
        EXPECT_EQ(manager.tree->selectedRow, 3); // inside the opened folder
        // Empty and taken names are refused.
        ClickRow(manager, manager.tree, 2);
        TakeNotices(2);
        name(QString());
        ClickIn(manager, 58, 342);
        name(QStringLiteral("Copy"));
        ClickIn(manager, 58, 342);
        // A name with a tab in it (pasted: the key moves the focus) is refused too.
        TakeNotices(1);
        WhenShown<CMacroKeyOrFolderNameDlg>([](CMacroKeyOrFolderNameDlg& dialog) {
            dialog.edit->setText(QStringLiteral("Two\tlines"));
            QTest::keyClick(dialog.edit, Qt::Key_Return);
        });
        ClickIn(manager, 58, 342);
        // Rename: the same name is a cancel, a sibling's name is refused, a new one taken.
        WhenShown<CMacroKeyRenameDlg>([](CMacroKeyRenameDlg& dialog) {
            EXPECT_EQ(dialog.edit->text(), QStringLiteral("Mail"));
            QTest::keyClick(dialog.edit, Qt::Key_Return);
        });
        command(1, 4);
        TakeNotices(1);
        WhenShown<CMacroKeyRenameDlg>([](CMacroKeyRenameDlg& dialog) {
            dialog.edit->setText(QStringLiteral("Games"));
            ClickIn(dialog, 194, 82);
        });
        command(1, 4);
        TakeNotices(1);
        WhenShown<CMacroKeyRenameDlg>([](CMacroKeyRenameDlg& dialog) {
            dialog.edit->setText(QStringLiteral("Mail\nX"));
            ClickIn(dialog, 194, 82);
        });
        command(1, 4);
        WhenShown<CMacroKeyRenameDlg>([](CMacroKeyRenameDlg& dialog) {
            dialog.edit->setText(QStringLiteral("Letters"));
            ClickIn(dialog, 194, 82);
        });
        command(1, 4);
        // Games holds the macro a button of the profile plays: it stays, without a question.
        TakeNotices(1);
        ClickRow(manager, manager.tree, 0);
        ClickIn(manager, 134, 342);
        // Mail (now Letters) goes after the question.
        WhenShown<CAttentionDlg>([](CAttentionDlg& question) { question.EndDialog(IDOK); });
        ClickRow(manager, manager.tree, 1);
        ClickIn(manager, 134, 342);
        EXPECT_EQ(manager.currentMacro, nullptr);
        TakeNotices(1);
        ClickIn(manager, 134, 342); // nothing selected
    });
    EXPECT_EQ(dialogNotices,
              (std::vector<QString>{
                  window->Text(texts::EnterName), window->Text(texts::NameTaken),
                  window->Text(texts::NameControlCharacter), window->Text(texts::NameTaken),
                  window->Text(texts::NameControlCharacter), Named(258, {u"Profile 1"}),
                  window->Text(texts::SelectItemFirst)}));
    std::vector<std::u16string> names;
    ReadBack()->ForEachItemInFileOrder(
        [&](const MacroItem& item, const MacroItemLocation&) { names.push_back(item.name); });
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Games", u"Work", u"Reload", u"Jump", u"Copy"}));
}

TEST_F(MacroManagerTest, ExportAndImportMacrosAndLibraries) {
    WriteLibrary();
    Start();
    std::vector<FileDialogRequest> asked;
    QString answer;
    window->Buttons().chooseMacroFile = [&](bool, const FileDialogRequest& request) {
        asked.push_back(request);
        return answer;
    };
    const auto mkf = folder.path() / "Reload.mkf";
    const auto mbf = folder.path() / "AllMacroKey.mbf";
    InManager([&](CMacroManagerDlg& manager) {
        auto command = [&](int row, int kind) { Command(manager, row, kind); };
        ClickRow(manager, manager.tree, 0, true);
        answer = QString::fromStdString(mkf.string());
        command(1, 2); // export Reload
        answer = QString::fromStdString(mbf.string());
        command(9, 7); // export the library, nothing selected
        // Reload into the top level, where its name is free.
        answer = QString::fromStdString(mkf.string());
        command(9, 3);
        EXPECT_EQ(manager.currentMacro->name, u"Reload");
        // Again: the name is taken now.
        TakeNotices(2);
        command(9, 3);
        // A file that is no library changes nothing and says so.
        test::writeBytes(folder.path() / "junk.mkf", "junk");
        answer = QString::fromStdString((folder.path() / "junk.mkf").string());
        command(9, 3);
    });
    ASSERT_EQ(asked.size(), 5U);
    EXPECT_EQ(asked[0].initialName, QStringLiteral("Reload.mkf"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("mkf file(*.mkf)|*.mkf||"));
    EXPECT_EQ(asked[1].initialName, QStringLiteral("AllMacroKey.mbf"));
    EXPECT_EQ(asked[2].initialName, QStringLiteral(".mkf"));
    ASSERT_EQ(dialogNotices.size(), 2U);
    EXPECT_EQ(dialogNotices[0], window->Text(texts::NameTaken));
    EXPECT_TRUE(dialogNotices[1].contains(QStringLiteral("junk.mkf")));
    // What the manager wrote is what the library file code writes for that selection.
    MacroLibrary original;
    MacroItemLocation ignored;
    ASSERT_TRUE(ReadLibraryFile(mbf, original, ignored));
    const auto again = folder.path() / "again.mkf";
    ASSERT_TRUE(WriteLibraryFile(again, original, {1, 0, 0, 0}));
    EXPECT_EQ(test::readBytes(again), test::readBytes(mkf));
    std::vector<std::u16string> names;
    ReadBack()->ForEachItemInFileOrder(
        [&](const MacroItem& item, const MacroItemLocation&) { names.push_back(item.name); });
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"Games", u"Mail", u"Reload", u"Reload", u"Jump"}));
}

TEST_F(MacroManagerTest, ALibraryThatCannotBeSavedStaysInMemoryAndIsSavedLater) {
    WriteLibrary();
    Start();
    // The file's place is taken by a folder: the save fails.
    std::filesystem::remove(LibraryFile());
    std::filesystem::create_directory(LibraryFile());
    InManager([](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 1); // Mail
        ClickIn(manager, 359, 229);         // while held
    });
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_TRUE(notices[0].startsWith(window->Text(texts::SettingsNotSaved)))
        << notices[0].toStdString();
    EXPECT_TRUE(window->libraryUnsaved);
    EXPECT_EQ(window->Library().ItemAt({0, 1, 0, 0})->macro->MacroKeyLoopType, 4);
    std::filesystem::remove(LibraryFile());
    window->OnTimer(ids::TIMER_SAVE);
    EXPECT_FALSE(window->libraryUnsaved);
    EXPECT_EQ(ReadBack()->ItemAt({0, 1, 0, 0})->macro->MacroKeyLoopType, 4);
}

TEST_F(MacroManagerTest, AMacroThatAnyProfilePlaysStaysAndTheNoticeNamesItsProfiles) {
    WriteLibrary(); // Games (Reload id 1, Jump id 2), Mail id 3
    PrepareFiles([](SettingsStore& store) {
        store.appSettings.setProfileShowCount(5);
        for (int i = 0; i < 5; ++i) {
            store.appSettings.setProfileShowList(i, i);
        }
        // None of the active profile's buttons plays a macro.
        store.profiles[1].buttons[5] = {u"Macro: Jump", {0x90, 0, 0}, 2, {}};
        store.profiles[2].setProfileName(u"Work");
        store.profiles[2].buttons[4] = {u"Macro: Reload", {0x90, 0, 0}, 1, {}};
        store.profiles[4].setProfileName(u"Aim");
        store.profiles[4].buttons[3] = {u"Macro: Jump", {0x90, 0, 0}, 2, {}};
    });
    Start();
    struct Case {
        const char* name;
        int row; // Games open: Games, Reload, Jump, Mail
        QString notice;
    };
    const Case cases[] = {
        {"a macro a profile that is not active plays", 1, Named(258, {u"Work"})},
        {"a macro two profiles play, named in their order", 2, Named(259, {u"Profile 2", u"Aim"})},
        {"a folder holding macros three profiles play", 0,
         Named(259, {u"Profile 2", u"Work", u"Aim"})},
    };
    InManager([&](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 0, true); // Games opens
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            dialogNotices.clear();
            TakeNotices(1); // the notice, and no question before it
            ClickRow(manager, manager.tree, c.row);
            ClickIn(manager, 134, 342); // Delete
            EXPECT_EQ(dialogNotices, std::vector<QString>{c.notice});
            EXPECT_EQ(window->Library().VisibleRowCount(), 4);
        }
        // Mail: no profile plays it, so it goes after the question.
        dialogNotices.clear();
        TakeNotices(1);
        ClickRow(manager, manager.tree, 3);
        ClickIn(manager, 134, 342);
        EXPECT_EQ(dialogNotices, std::vector<QString>{window->Text(texts::DeleteSelectedItem)});
        EXPECT_EQ(window->Library().VisibleRowCount(), 3);
    });
    std::vector<std::u16string> names;
    ReadBack()->ForEachItemInFileOrder(
        [&](const MacroItem& item, const MacroItemLocation&) { names.push_back(item.name); });
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Games", u"Reload", u"Jump"}));

    // The switch to Work finds its macro: the button still plays Reload, on the mouse too.
    Mark();
    ClickDesign(70, 710);
    Choose(PopupIn<MenuPopup>(ids::SLOT_PROFILE_MENU), 3);
    Settle(120);
    ASSERT_EQ(window->Store().activeProfileIndex(), 2);
    EXPECT_EQ(Profile().buttons[4].label, u"Macro: Reload");
    EXPECT_EQ(Profile().buttons[4].code.kind, 0x90);
    const uint8_t r = deviceKeyCode(0x52);
    const VirtualFirmware firmware = mouse.firmware(MouseUnit::Wired);
    EXPECT_EQ(firmware.macroSlots[1], (std::vector<uint8_t>{0x30, 40, r, 0xB0, 0x00, r}));
}

TEST_F(MacroManagerTest, TheDelayEditorNeverPromisesMoreThanTheMouseWaits) {
    WriteLibrary();
    PrepareFiles([](SettingsStore& store) {
        store.profiles[0].buttons[4] = {u"Macro: Reload", {0x90, 0, 0}, 1, {}};
    });
    Start();
    struct Case {
        const char* name;
        QString typed;
        QString inTheBox; // what the box holds once typed
        uint32_t ms;      // the step, the list, the file and the mouse
        bool notice;      // texts::MouseWaitsAtMost says why
    };
    const Case cases[] = {
        {"a delay the mouse waits", QStringLiteral("300"), QStringLiteral("300"), 300, false},
        {"the longest the mouse waits", QStringLiteral("4095"), QStringLiteral("4095"), 4095,
         false},
        {"one more is pulled back and said", QStringLiteral("4096"), QStringLiteral("4095"), 4095,
         true},
        {"twenty seconds", QStringLiteral("20000"), QStringLiteral("4095"), 4095, true},
        {"back to a short one", QStringLiteral("25"), QStringLiteral("25"), 25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogNotices.clear();
        InManager([&](CMacroManagerDlg& manager) {
            ClickRow(manager, manager.tree, 0, true);
            ClickRow(manager, manager.tree, 1); // Reload: R down, the delay, R up
            if (c.notice) {
                TakeNotices(1);
            }
            WhenShown<CActionTimeModifyDlg>([&c](CActionTimeModifyDlg& editor) {
                editor.edit->selectAll();
                QTest::keyClicks(editor.edit, c.typed);
                QCoreApplication::processEvents(); // the notice, if any
                EXPECT_EQ(editor.edit->text(), c.inTheBox);
                QTest::keyClick(editor.edit, Qt::Key_Return);
            });
            ClickRow(manager, manager.steps, 1, true); // the delay, double click
            EXPECT_EQ(manager.currentMacro->GetAction(1), makeDelay(c.ms));
            EXPECT_EQ(DescribeAction(manager.currentMacro->GetAction(1)).text,
                      QString::number(c.ms).toStdU16String() + u"ms");
        });
        EXPECT_EQ(dialogNotices, c.notice
                                     ? std::vector<QString>{window->Text(texts::MouseWaitsAtMost)}
                                     : std::vector<QString>{});
        EXPECT_EQ(ReadBack()->ItemAt({1, 0, 0, 0})->macro->GetAction(1), makeDelay(c.ms));
        EXPECT_EQ(DelayOnTheMouse(1), static_cast<int>(c.ms));
    }
}

TEST_F(MacroManagerTest, DelaysFromFilesStayAndTheListSaysWhatTheMouseWaits) {
    // Reload waits 70 s after its first step (the file holds 24 bits; the mouse waits 4,095 ms).
    WriteLibrary();
    {
        MacroLibrary library;
        MacroItemLocation ignored;
        ASSERT_TRUE(ReadLibraryFile(LibraryFile(), library, ignored));
        library.ItemAt({1, 0, 0, 0})->macro->SetAction(1, makeDelay(70000));
        ASSERT_TRUE(WriteLibraryFile(LibraryFile(), library, MacroItemLocation::none()));
    }
    PrepareFiles([](SettingsStore& store) {
        store.profiles[0].buttons[4] = {u"Macro: Reload", {0x90, 0, 0}, 1, {}};
        // Profile 2 plays Jump (40 ms) with the same button: a profile to switch to and back.
        store.profiles[1].buttons[4] = {u"Macro: Jump", {0x90, 0, 0}, 2, {}};
        store.appSettings.setProfileShowCount(2);
    });
    const std::string stored = test::readBytes(LibraryFile());
    // Macro files with the longest delay a file holds, and with one the mouse waits.
    auto macroFile = [this](const char16_t* name, uint32_t ms) {
        MacroLibrary library;
        MacroItemLocation at = MacroItemLocation::none();
        library.AddMacroAtSelection(name, at);
        MacroKey& m = *library.ItemAt(at)->macro;
        m.InsertAction(0, makeAction(0x41, 0, 0, 0));
        m.InsertAction(1, makeDelay(ms));
        m.InsertAction(2, makeAction(0x41, 0x80, 0, 0));
        m.MacroCommandActionNum = 2;
        const auto path = folder.path() / (QString::fromUtf16(name).toStdString() + ".mkf");
        EXPECT_TRUE(WriteLibraryFile(path, library, at));
        return QString::fromStdString(path.string());
    };
    const QString slow = macroFile(u"Slow", 16777215);
    const QString quick = macroFile(u"Quick", 4095);
    Start();
    // Loaded as the file holds it.
    EXPECT_EQ(window->Library().ItemAt({1, 0, 0, 0})->macro->GetAction(1), makeDelay(70000));

    QString answer;
    window->Buttons().chooseMacroFile = [&answer](bool, const FileDialogRequest&) {
        return answer;
    };
    auto row = [](const CMacroManagerDlg& manager, uint32_t step) {
        return DescribeStoredStep(manager.currentMacro->GetAction(step),
                                  manager.steps->longDelayText)
            .text;
    };
    InManager([&](CMacroManagerDlg& manager) {
        EXPECT_EQ(manager.steps->longDelayText, window->Text(texts::LongDelay).toStdU16String());
        ClickRow(manager, manager.tree, 0, true);
        ClickRow(manager, manager.tree, 1);
        EXPECT_EQ(row(manager, 1), u"70000 ms (the mouse waits 4095)");
        const std::pair<QString, std::u16string> cases[] = {
            {slow, u"16777215 ms (the mouse waits 4095)"}, {quick, u"4095ms"}};
        for (const auto& [file, shown] : cases) {
            SCOPED_TRACE(file.toStdString());
            dialogNotices.clear();
            answer = file;
            Command(manager, 9, 3); // import a macro at the top level
            ASSERT_NE(manager.currentMacro, nullptr);
            EXPECT_EQ(row(manager, 1), shown);
            EXPECT_TRUE(dialogNotices.empty());
        }
    });
    // The manager wrote the library as it holds it: the stored delays as they came in. A switch
    // away and back sends the button that plays Reload, with the longest wait the mouse makes.
    Settle(120);
    for (const auto& [entry, waits] : {std::pair{2, 40}, {1, 4095}}) {
        ClickDesign(70, 710);
        Choose(PopupIn<MenuPopup>(ids::SLOT_PROFILE_MENU), entry);
        Settle(120);
        ASSERT_EQ(window->Store().activeProfileIndex(), entry - 1);
        EXPECT_EQ(DelayOnTheMouse(1), waits);
    }
    const auto library = ReadBack();
    EXPECT_EQ(library->ItemAt({1, 0, 0, 0})->macro->GetAction(1), makeDelay(70000));
    std::vector<std::u16string> names;
    std::vector<MacroAction> delays;
    library->ForEachItemInFileOrder([&](const MacroItem& item, const MacroItemLocation&) {
        names.push_back(item.name);
        if (item.macro && item.macro->MacroActionNum > 1) {
            delays.push_back(item.macro->GetAction(1));
        }
    });
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Games", u"Mail", u"Slow", u"Quick", u"Reload",
                                                  u"Jump"}));
    EXPECT_EQ(delays, (std::vector<MacroAction>{makeDelay(16777215), makeDelay(4095),
                                                makeDelay(70000), makeDelay(40)}));

    // A fresh window on the files holds the same library and leaves the file as it was.
    const std::string afterImports = test::readBytes(LibraryFile());
    EXPECT_NE(afterImports, stored);
    window->Shutdown();
    window.reset();
    Start();
    EXPECT_EQ(window->Library().ItemAt({1, 0, 0, 0})->macro->GetAction(1), makeDelay(70000));
    window->Shutdown();
    EXPECT_EQ(test::readBytes(LibraryFile()), afterImports);
}

TEST_F(MacroManagerTest, TheInsertMenuClosesOnEscapeAndTakesAClickWithNoMoveBeforeIt) {
    WriteLibrary();
    Start();
    InManager([](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 0, true);
        ClickRow(manager, manager.tree, 1); // Reload
        ASSERT_NE(manager.currentMacro, nullptr);
        const int before = manager.currentMacro->MacroActionNum;
        ClickIn(manager, 430, 146);
        ASSERT_NE(dynamic_cast<MenuPopup*>(manager.Popup(0)), nullptr);
        // Escape closes the menu only: the manager stays and nothing is inserted.
        QTest::keyClick(&manager, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(manager.Popup(0), nullptr);
        EXPECT_TRUE(manager.IsModalRunning());
        EXPECT_EQ(manager.currentMacro->MacroActionNum, before);
        ClickIn(manager, 430, 146);
        auto* menu = dynamic_cast<MenuPopup*>(manager.Popup(0));
        ASSERT_NE(menu, nullptr);
        const Point at = menu->ItemCentre(0);
        QTest::mousePress(menu, Qt::LeftButton, {}, QPoint(at.x, at.y));
        QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(at.x, at.y));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_GT(manager.currentMacro->MacroActionNum, before);
    });
}

TEST_F(MacroManagerTest, TheKeysWalkTheTreeAndTheStepsAsClicksOnTheirRows) {
    WriteLibrary();
    Start();
    InManager([this](CMacroManagerDlg& manager) {
        auto key = [&manager](Qt::Key k) {
            QTest::keyClick(&manager, k);
            QCoreApplication::processEvents();
        };
        auto selected = [this] {
            const MacroItem* item = window->Library().ItemAt(window->Library().selection);
            return item != nullptr ? item->name : std::u16string();
        };
        for (int i = 0; i < 40 && manager.FocusedControl() != manager.tree; ++i) {
            key(Qt::Key_Tab);
        }
        ASSERT_EQ(manager.FocusedControl(), manager.tree);
        EXPECT_EQ(manager.Describe(*manager.tree).role, QAccessible::Tree);
        EXPECT_FALSE(manager.Describe(*manager.tree).name.isEmpty());
        key(Qt::Key_Down);
        EXPECT_EQ(selected(), u"Games");
        key(Qt::Key_Space); // the folder opens, as a click on its icon opens it
        key(Qt::Key_Down);
        EXPECT_EQ(selected(), u"Reload");
        key(Qt::Key_End);
        EXPECT_EQ(selected(), u"Mail");
        key(Qt::Key_Home);
        EXPECT_EQ(selected(), u"Games");
        key(Qt::Key_Down);
        // The steps of Reload, walked in their own list.
        for (int i = 0; i < 40 && manager.FocusedControl() != manager.steps; ++i) {
            key(Qt::Key_Tab);
        }
        ASSERT_EQ(manager.FocusedControl(), manager.steps);
        EXPECT_EQ(manager.Describe(*manager.steps).role, QAccessible::List);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        EXPECT_EQ(manager.steps->selectedRow, 1);
        key(Qt::Key_PageDown);
        EXPECT_EQ(manager.steps->selectedRow, 2);
    });
}

// From the keyboard alone: Enter presses the focused record button; while recording every key is
// a step and nothing else (Tab, Enter and Escape too), and Escape twice stops it without leaving
// its two presses; the manager stays open, and the file has the steps.
TEST_F(MacroManagerTest, ARecordingByTheKeyboardTakesEveryKeyAndStopsOnEscapeTwice) {
    WriteLibrary();
    Start();
    InManager([this](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 1); // Mail
        ClickIn(manager, 357, 95);          // delays off
        for (int i = 0; i < 40 && (manager.FocusedControl() == nullptr ||
                                   manager.FocusedControl()->id != 2018);
             ++i) {
            QTest::keyClick(&manager, Qt::Key_Tab);
        }
        ASSERT_EQ(manager.FocusedControl()->id, 2018);
        Type(&manager, Qt::Key_Return, 28);
        ASSERT_TRUE(manager.recording);
        const auto* hint = manager.Find<CStaticText>(CMacroManagerDlg::kRecordingHint);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->caption, window->Text(texts::RecordingEveryKey));
        const std::pair<Qt::Key, int> keys[] = {
            {Qt::Key_A, 30}, {Qt::Key_Tab, 15},   {Qt::Key_Return, 28}, {Qt::Key_Escape, 1},
            {Qt::Key_B, 48}, {Qt::Key_Escape, 1}, {Qt::Key_Escape, 1},
        };
        for (const auto& [key, evdev] : keys) {
            ASSERT_TRUE(manager.recording);
            Type(&manager, key, evdev);
        }
        EXPECT_FALSE(manager.recording);
        EXPECT_TRUE(hint->caption.isEmpty());
        Type(&manager, Qt::Key_Escape, 1); // the manager has no cancel
        EXPECT_TRUE(manager.IsModalRunning());
        std::vector<MacroAction> expected;
        for (const uint8_t vk : {0x41, 0x09, 0x0D, 0x1B, 0x42}) {
            expected.push_back(makeAction(vk, 0x00, 0, 0));
            expected.push_back(makeAction(vk, 0x80, 0, 0));
        }
        EXPECT_EQ(StepsOf(manager.currentMacro), expected);
        window->FinishLibrarySaves();
        EXPECT_EQ(StepsOf(ReadBack()->ItemAt({0, 1, 0, 0})->macro.get()), expected);
    });
}

TEST_F(MacroManagerTest, TheStepListShowsWhatTheMousePlaysAndEditsKeepItSo) {
    const MacroAction A = makeAction(0x41, 0, 0, 0);
    const MacroAction a = makeAction(0x41, 0x80, 0, 0);
    const MacroAction B = makeAction(0x42, 0, 0, 0);
    const MacroAction b = makeAction(0x42, 0x80, 0, 0);
    const MacroAction C = makeAction(0x43, 0, 0, 0);
    const MacroAction F13 = makeAction(0x7C, 0, 0, 0);
    {
        MacroLibrary library;
        MacroItemLocation at = MacroItemLocation::none();
        library.AddMacroAtSelection(u"Odd", at);
        MacroKey& odd = *library.ItemAt(at)->macro;
        for (MacroAction step :
             {makeDelay(500), A, makeDelay(100), B, makeDelay(200), a, F13, b, C}) {
            odd.InsertAction(odd.MacroActionNum, step);
        }
        at = MacroItemLocation::none();
        library.AddMacroAtSelection(u"Typed", at);
        std::filesystem::create_directories(folder.path() / "config");
        ASSERT_TRUE(WriteLibraryFile(LibraryFile(), library, MacroItemLocation::none()));
    }
    PrepareFiles([](SettingsStore& store) {
        store.profiles[0].buttons[4] = {u"Macro: Odd", {0x90, 0x21, 1}, 1, {}};
    });
    Start();
    Mark();
    InManager([&, this](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 0);
        ASSERT_NE(manager.currentMacro, nullptr);
        CImageShowList& list = *manager.steps;
        EXPECT_EQ(list.RowText(0), QStringLiteral("500ms (not played)"));
        EXPECT_FALSE(list.RowPlayed(0));
        EXPECT_EQ(list.RowText(1), QStringLiteral("A"));
        EXPECT_EQ(list.RowText(6), QStringLiteral("F13 (not played)"));
        EXPECT_FALSE(list.RowPlayed(6));
        EXPECT_EQ(list.RowText(8), QStringLiteral("C (never released)"));
        EXPECT_TRUE(list.RowPlayed(8));

        // Deleting B's press puts two delays side by side: they become one wait.
        ClickRow(manager, manager.steps, 3);
        ClickIn(manager, 299, 342);
        EXPECT_EQ(StepsOf(manager.currentMacro),
                  (std::vector<MacroAction>{makeDelay(500), A, makeDelay(300), a, F13, b, C}));
        EXPECT_EQ(list.selectedRow, 2);
        EXPECT_EQ(list.RowText(5), QStringLiteral("B (never pressed)"));

        // A key the mouse has no code for is refused by the key editor, which says why.
        WhenShown<CActionKeyModifyDlg>([this](CActionKeyModifyDlg& editor) {
            editor.OnHookKey({0x7C, false, 5});
            ClickIn(editor, 194, 82);
            EXPECT_TRUE(editor.IsModalRunning());
            EXPECT_EQ(editor.Find<CStaticText>(2014)->caption, window->Text(texts::KeyHasNoCode));
            editor.OnHookKey({0x44, false, 9});
            ClickIn(editor, 194, 82);
        });
        // Editing the press of A makes it D, and its release with it.
        ClickRow(manager, manager.steps, 1, true);
        const MacroAction D = makeAction(0x44, 0, 0, 0);
        const MacroAction d = makeAction(0x44, 0x80, 0, 0);
        EXPECT_EQ(StepsOf(manager.currentMacro),
                  (std::vector<MacroAction>{makeDelay(500), D, makeDelay(300), d, F13, b, C}));

        // A delay inserted just before a delay edits that one.
        ClickRow(manager, manager.steps, 1);
        WhenShown<CActionTimeModifyDlg>([](CActionTimeModifyDlg& editor) {
            EXPECT_EQ(editor.edit->text(), QStringLiteral("300"));
            editor.edit->selectAll();
            QTest::keyClicks(editor.edit, QStringLiteral("250"));
            QTest::keyClick(editor.edit, Qt::Key_Return);
        });
        ClickIn(manager, 430, 146);
        Choose(dynamic_cast<MenuPopup*>(manager.Popup(0)), 3);
        QCoreApplication::processEvents();
        EXPECT_EQ(StepsOf(manager.currentMacro),
                  (std::vector<MacroAction>{makeDelay(500), D, makeDelay(250), d, F13, b, C}));

        // Recording leaves out keys the mouse cannot play, and says so where it shows the way out.
        ClickRow(manager, manager.tree, 1); // Typed
        ClickIn(manager, 384, 65);
        ASSERT_TRUE(manager.recording);
        Key(manager, 0x41, false, 100);
        Key(manager, 0x7C, false, 150);
        EXPECT_EQ(manager.Find<CStaticText>(CMacroManagerDlg::kRecordingHint)->caption,
                  window->Text(texts::KeyNotRecorded)
                      .replace(QStringLiteral("%1"), QStringLiteral("F13")));
        Key(manager, 0x7C, true, 180);
        Key(manager, 0x41, true, 400);
        ClickIn(manager, 384, 65);
        EXPECT_EQ(StepsOf(manager.currentMacro), (std::vector<MacroAction>{A, makeDelay(300), a}));
    });
    // The button's macro reaches the mouse as the list shows it: D waits 250 ms, F13 is left out.
    const VirtualFirmware firmware = mouse.firmware(MouseUnit::Wired);
    EXPECT_EQ(firmware.macroSlots.at(1),
              (std::vector<uint8_t>{0x30, 0xFA, 0x07, 0xB0, 0x00, 0x07, 0xB0, 0x00, 0x05, 0x30,
                                    0x00, 0x06}));
}

namespace {
// The library's Reload (id 1) as a button plays it: its own copy of the steps.
ButtonAssignment PlaysReload(const MacroLibrary& library) {
    return {
        u"Macro: Reload", {0x90, 0, 0}, 1, *library.ItemAt(FindMacroByIndex(library, 1))->macro};
}
} // namespace

// A macro edited while another profile is active: that profile's button plays the edited steps
// once it is switched to, and its file keeps them.
TEST_F(MacroManagerTest, AMacroEditedWhileAnotherProfileIsActiveIsWhatThatProfilePlays) {
    WriteLibrary();
    const auto library = ReadBack();
    PrepareFiles(
        [&library](SettingsStore& store) { store.profiles[1].buttons[3] = PlaysReload(*library); });
    Start();
    InManager([this](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 0, true);
        ClickRow(manager, manager.tree, 1); // Reload: R down, 40 ms, R up
        ClickRow(manager, manager.steps, 1);
        ClickIn(manager, 299, 342); // the delay goes
        EXPECT_EQ(manager.currentMacro->MacroActionNum, 2U);
    });
    EXPECT_EQ(window->Store().profiles[1].buttons[3].macro.MacroActionNum, 2U);
    Mark();
    window->Profiles().SwitchTo(1);
    Settle(200);
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).macroSlots[1],
              (std::vector<uint8_t>{0x30, 0x00, 0x15, 0xB0, 0x00, 0x15})); // no 40 ms after R
    window->OnTimer(ids::TIMER_SAVE); // the switch's delayed save
    ExpectMouseInLine("after the switch");
    Restart();
    EXPECT_EQ(Profile().buttons[3].macro.MacroActionNum, 2U);
    ExpectMouseInLine("after a restart");
}

// A renamed macro: every button that plays it, in every profile, says its new name.
TEST_F(MacroManagerTest, ARenamedMacroIsWhatItsButtonsSay) {
    WriteLibrary();
    const auto library = ReadBack();
    PrepareFiles([&library](SettingsStore& store) {
        store.profiles[0].buttons[3] = PlaysReload(*library);
        store.profiles[2].buttons[5] = PlaysReload(*library);
    });
    Start();
    InManager([this](CMacroManagerDlg& manager) {
        ClickRow(manager, manager.tree, 0, true);
        WhenShown<CMacroKeyRenameDlg>([](CMacroKeyRenameDlg& dialog) {
            dialog.edit->setText(QStringLiteral("Refill"));
            ClickIn(dialog, 194, 82);
        });
        Command(manager, 1, 4);
    });
    const std::u16string label = window->Texts()[texts::MacroPrefix] + u"Refill";
    EXPECT_EQ(Profile().buttons[3].label, label);
    EXPECT_EQ(window->Find<CComboButton>(ids::FirstButtonBox + 3)->displayText,
              QString::fromStdU16String(label));
    EXPECT_EQ(window->Store().profiles[2].buttons[5].label, label);
    EXPECT_EQ(window->Store().profiles[2].buttons[5].macro.name, u"Refill");
    ExpectMouseInLine("after the rename");
    Mark();
    Restart();
    EXPECT_EQ(Profile().buttons[3].label, label);
    EXPECT_EQ(window->Store().profiles[2].buttons[5].label, label);
    EXPECT_EQ(window->Find<CComboButton>(ids::FirstButtonBox + 3)->displayText,
              QString::fromStdU16String(label));
    ExpectMouseInLine("after a restart");
}

// The library is written on a thread of its own: the window answers while it is written, the
// file ends up as the window's own save wrote it, in the order the saves were made, and nothing
// given to the saver is lost at the end.
class LibrarySaveTest : public MacroManagerTest {
protected:
    // Mail's repeat set to `radioY`'s choice in the manager, closed without waiting for the save.
    void SetMailRepeat(int radioY) {
        WhenShown<CMacroManagerDlg>([radioY](CMacroManagerDlg& manager) {
            ClickRow(manager, manager.tree, 1); // Mail
            ClickIn(manager, 359, radioY);
            ClickIn(manager, 512, 13);
        });
        const Rect r = window->FindControl(ids::MacroManagerButton)->rect;
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QCoreApplication::processEvents();
    }
    std::string LibraryBytes() const {
        std::ifstream in(LibraryFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int MailRepeatOnDisk() { return ReadBack()->ItemAt({0, 1, 0, 0})->macro->MacroKeyLoopType; }
};

TEST_F(LibrarySaveTest, TheWindowAnswersWhileTheSaveRunsAndTheFileIsAsTheWindowsOwnSave) {
    WriteLibrary();
    test::LibraryGate gate;
    beforeLibrarySave = gate.Hold();
    Start();
    const std::string before = LibraryBytes();
    SetMailRepeat(229); // while held
    // Held at the saver: the window still answers (a menu opens), the file is as it was, and
    // a save that takes this long shows that it runs.
    const Rect box = window->FindControl(ids::FirstButtonBox + 1)->rect;
    Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_NE(PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU), nullptr);
    EXPECT_EQ(LibraryBytes(), before);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::overrideCursor() != nullptr, 10000);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);

    gate.Release();
    window->FinishLibrarySaves();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(LibraryBytes(), LibraryFileBytes(window->Library(), MacroItemLocation::none()));
    EXPECT_EQ(MailRepeatOnDisk(), 4);
    EXPECT_FALSE(window->libraryUnsaved);
    EXPECT_TRUE(notices.empty());
    // A fresh window reads what was saved, and its own save finds nothing to write over.
    window.reset();
    beforeLibrarySave = nullptr;
    Start();
    EXPECT_EQ(window->Library().ItemAt({0, 1, 0, 0})->macro->MacroKeyLoopType, 4);
}

TEST_F(LibrarySaveTest, TwoSavesInARowLandInTheirOrder) {
    WriteLibrary();
    test::LibraryGate gate;
    beforeLibrarySave = gate.Hold();
    Start();
    SetMailRepeat(229); // while held: this save is held at the saver
    SetMailRepeat(253); // repeat: behind it
    gate.Release();
    Settle();
    // The later one is on disk and in memory, whether the earlier was written first (then the
    // later took that write for its own, not for another program's) or replaced while it waited.
    EXPECT_EQ(MailRepeatOnDisk(), 2);
    EXPECT_EQ(window->Library().ItemAt({0, 1, 0, 0})->macro->MacroKeyLoopType, 2);
    EXPECT_EQ(LibraryBytes(), LibraryFileBytes(window->Library(), MacroItemLocation::none()));
    EXPECT_TRUE(notices.empty());
}

TEST_F(LibrarySaveTest, AChangeFollowedAtOnceByTheEndIsOnDisk) {
    WriteLibrary();
    Start();
    SetMailRepeat(229);
    window.reset(); // the save may still run: the end waits for it
    EXPECT_EQ(MailRepeatOnDisk(), 4);
    Start();
    EXPECT_EQ(window->Library().ItemAt({0, 1, 0, 0})->macro->MacroKeyLoopType, 4);
}

TEST_F(LibrarySaveTest, ASaveThatFailsIsSaidAndTheLibraryIsSavedLater) {
    WriteLibrary();
    test::LibraryGate gate;
    beforeLibrarySave = gate.Hold();
    Start();
    SetMailRepeat(229);
    // The file's place is taken by a folder while the save waits: it fails, is said as a
    // failure, and the edits stay for the next save.
    std::filesystem::remove(LibraryFile());
    std::filesystem::create_directory(LibraryFile());
    gate.Release();
    window->FinishLibrarySaves();
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_TRUE(notices[0].startsWith(window->Text(texts::SettingsNotSaved)))
        << notices[0].toStdString();
    EXPECT_TRUE(window->libraryUnsaved);
    std::filesystem::remove(LibraryFile());
    window->OnTimer(ids::TIMER_SAVE);
    EXPECT_FALSE(window->libraryUnsaved);
    EXPECT_EQ(MailRepeatOnDisk(), 4);
}
