// The programs a profile follows: three slots, each a program's path or file name typed, chosen
// in the desktop's file dialog or taken from a window the user clicks; OK gives the slots back
// (the caller stores them as the profile's GameFile0..2). Says when another profile names the
// same program (the lower profile number wins) and when this desktop cannot tell which program
// is in front.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/SubDialog.h"
#include "settings/SettingsStore.h"

namespace varlo {

class EditBox;

class CProgramsDlg : public SubDialog {
public:
    static constexpr int kSlots = 3;
    // Control ids: the slot's box, its Choose..., Pick a window and Clear buttons.
    static constexpr int kFirstEdit = 2040;
    static constexpr int kFirstChoose = 2043;
    static constexpr int kFirstPick = 2046;
    static constexpr int kFirstClear = 2049;
    static constexpr int kNote = 2052;
    using Programs = std::array<std::u16string, kSlots>;

    // `shown`: the profiles the bar shows (only those are followed, so only those are warned of).
    CProgramsDlg(QWidget* parent, const TextTable& texts, const SettingsStore& store, int profile,
                 std::array<bool, PROFILE_COUNT> shown, QString unavailableNote);

    // Runs the dialog; the slots confirmed (trimmed), or none when it was cancelled.
    std::optional<Programs> Ask();

    void CreateControls(Rect client) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;

    // The program file for a slot (the desktop's dialog); empty when cancelled. Tests answer.
    std::function<QString()> chooseProgram;
    // Takes the next click on a window and calls back with its program's text (empty: none);
    // false when no window can be picked here.
    std::function<bool(std::function<void(QString)>)> pickWindow;
    // A slot that holds a line break or another control character is refused with a notice
    // naming it; tests take the notice.
    std::function<void(const QString&)> notice;

    std::array<EditBox*, kSlots> edits{};
    QString note() const;

private:
    void UpdateNote();
    void Accept();
    // A slot's buttons: a program chosen from the files, or from a window picked on screen.
    void ChooseFile(EditBox& edit);
    void PickWindow(EditBox& edit);

    const SettingsStore& store_;
    int profile_;
    std::array<bool, PROFILE_COUNT> shown_;
    QString unavailable_;
    std::optional<Programs> chosen_;
};

} // namespace varlo
