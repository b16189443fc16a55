// The macro manager: the library's tree on the left, the selected macro's steps on the right;
// recording from the keyboard, ready-made steps, editing and deleting steps, the repeat
// settings, new, renamed and deleted items, and .mkf/.mbf import and export. The library file
// is written when recording stops and when the manager closes.
#pragma once

#include <bitset>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "common/SaveResult.h"
#include "dialogs/SubDialog.h"
#include "macros/MacroRecorder.h"
#include "macros/MacroStepEdit.h"
#include "platform/FileDialogs.h"
#include "platform/KeyboardHook.h"
#include "settings/ProfileRecord.h"
#include "ui/RepeatedKey.h"

namespace varlo {

class CEditShowList;
class CImageShowList;
class CCheckButton;
class ListScroller;
class MacroLibrary;

class CMacroManagerDlg : public SubDialog {
public:
    struct Services {
        std::filesystem::path libraryFile; // config/MacroLibraryFile.mlf
        // The five profiles: a macro a button of any of them plays stays (ProfilesPlayingItem).
        const std::array<ProfileRecord, PROFILE_COUNT>* profiles = nullptr;
        // A save that failed (the main window says so once, naming the file).
        std::function<void(const SaveResult&)> saveFailed;
        // Writes the library file in the owner's way (which never writes over another
        // program's newer file); without it the manager writes `libraryFile` itself.
        std::function<SaveResult()> saveLibrary;
        // The desktop's file dialogs; tests answer themselves.
        std::function<QString(bool save, const FileDialogRequest&)> chooseFile;
    };

    CMacroManagerDlg(QWidget* parent, const TextTable& texts, MacroLibrary& library,
                     Services services);
    ~CMacroManagerDlg() override;

    void CreateControls(Rect client) override;
    void InitDialog() override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;
    void OnMouseWheel(int delta, int x, int y) override;

    // The library file holds what the manager left (false after a save that failed).
    bool librarySaved() const { return !unsaved_; }

    MacroKey* currentMacro = nullptr;
    bool recording = false;
    static constexpr int kRecordingHint = 2040; // how to stop, shown while recording
    MacroRecorder recorder;
    CEditShowList* tree = nullptr;
    CImageShowList* steps = nullptr;
    CCheckButton* recordButton = nullptr;
    CCheckButton* recordDelays = nullptr;
    EditBox* loopEdit = nullptr;
    std::function<void(int text)> notice; // tests take the notices

    // A key the recording's capture reported (what the keyboard capture posts).
    void OnHookKey(const HookKey& key);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // ---- the tree and the current macro (CMacroManagerDlg.cpp) --------------------------
    void SyncCurrentMacro();
    void ShowRepeatMode();
    void UpdateLoopEdit();
    void OnRepeatRadio(int id);
    void OnLoopText(const QString& text);
    void RefreshLists();
    void ShowStep(int row);
    void Close();
    void Notice(int textNumber);
    // A notice of text `textNumber` with %1 replaced by `argument`.
    void Notice(int textNumber, const QString& argument);
    bool Confirm(int textNumber);
    // A menu's choice runs once the menu has closed (it may open a dialog).
    void RunAfterMenu(std::function<void()> task);

    // ---- recording and steps (MacroManagerRecording.cpp) ---------------------------------
    void OnRecordButton();
    void StopRecording(bool full);
    void SetControlsEnabled(bool enabled);
    // The line under the lists while recording: how to stop, or `instead` (a key left out).
    void ShowRecordingHint(bool shown, const QString& instead = QString());
    void OpenInsertMenu();
    // One of its two menus lost activation: closed, and the insert box no longer lit.
    void MenuClosed();
    void Insert(InsertKind kind);
    void EditSelectedStep();
    void DeleteSelectedStep();
    std::optional<MacroAction> AskDelay(MacroAction step);
    std::optional<MacroAction> AskMovement(MacroAction step, InsertKind kind);

    // ---- the library (MacroManagerLibrary.cpp) -------------------------------------------
    void OpenContextMenu(int x, int y);
    void RunCommand(int command);
    void NewItem(bool folder);
    void RenameItem();
    void DeleteItem();
    QString ProfileNames(const std::vector<int>& profiles) const;
    void ExportFile(bool wholeLibrary);
    void ImportFile(bool wholeLibrary);
    QString ChooseFile(bool save, int title, const QString& extension, const QString& name);
    bool SaveLibrary();

    MacroLibrary& library_;
    Services services_;
    CKeyboardHook hook_;
    // Escape twice stops a recording: the macro as it was before the first of them.
    RepeatedKey recordRepeat_;
    std::optional<MacroKey> beforeEscape_;
    // Keys pressed since the recording started: the release of the key that started it (Space
    // or Enter on the record button) is not a step.
    std::bitset<256> pressedWhileRecording_;
    std::unique_ptr<ListScroller> treeScroller_;
    std::unique_ptr<ListScroller> stepScroller_;
    bool unsaved_ = false;
    bool closing_ = false;
};

} // namespace varlo
