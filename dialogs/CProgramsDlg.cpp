/*
 * Edits the program paths of one profile, with an edit box per slot and choose, pick-window and
 * clear buttons for each. Every change to a box runs UpdateNote, which warns when a path matches a
 * program of another shown profile and otherwise shows the unavailable note. Accept trims each
 * path, refuses one holding a control character, and hands the array to Ask; the store itself is
 * only read.
 */
#include "dialogs/CProgramsDlg.h"

#include "common/Utf16.h"
#include "desktop/ProgramMatch.h"
#include "dialogs/CAttentionDlg.h"
#include "platform/EditBox.h"
#include "platform/FileDialogs.h"
#include "ui/CDisplayControls.h"
#include "ui/StandardIds.h"

namespace varlo {

namespace {
// Slot n starts at 58 + 78n: slot 2 starts at 214, with its buttons from 262 to 282.
constexpr int kSlotTop = 58;
constexpr int kSlotHeight = 78;
} // namespace

CProgramsDlg::CProgramsDlg(QWidget* parent, const TextTable& texts, const SettingsStore& store,
                           int profile, std::array<bool, PROFILE_COUNT> shown,
                           QString unavailableNote)
    : SubDialog(parent, texts, 528, 365, QStringLiteral("Frame_Macro_Manager.bmp")), store_(store),
      profile_(std::clamp(profile, 0, PROFILE_COUNT - 1)), shown_(shown),
      unavailable_(std::move(unavailableNote)) {}

std::optional<CProgramsDlg::Programs> CProgramsDlg::Ask() {
    // Cleared so that a cancel returns none.
    chosen_.reset();
    DoModal();
    return chosen_;
}

void CProgramsDlg::CreateControls(Rect) {
    const ProfileRecord& record = store_.profiles[static_cast<size_t>(profile_)];
    // Text 462 with %1 replaced by the profile's name.
    const QString caption = text(462).replace(
        QStringLiteral("%1"), QString::fromStdU16String(record.settingValue(PS_ProfileName)));
    setWindowTitle(caption);
    AddCaption(2025, {24, 28, 480, 48}, caption, TEXT_WHITE, DT_LEFT | DT_SINGLELINE);
    AddCloseButton({505, 6, 520, 21});
    for (int slot = 0; slot < kSlots; ++slot) {
        const int top = kSlotTop + kSlotHeight * slot;
        AddCaption(2030 + slot, {24, top, 300, top + 18},
                   text(470).replace(QStringLiteral("%1"), QString::number(slot + 1)), TEXT_GREY,
                   DT_LEFT | DT_SINGLELINE);
        EditBox* edit = AddEditBox(
            {24, top + 20, 504, top + 42},
            QString::fromStdU16String(record.settingValue(PS_GameFile0 + slot)), slot == 0);
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        edit->onTextChanged = [this](const QString&) { UpdateNote(); };
        // Stored only after the box exists; until every slot is filled, UpdateNote returns without
        // changing the note.
        edits[static_cast<size_t>(slot)] = edit;
        AddPushButton(kFirstChoose + slot, {24, top + 48, 144, top + 68}, 463,
                      [this, edit] { ChooseFile(*edit); });
        AddPushButton(kFirstPick + slot, {154, top + 48, 274, top + 68}, 464,
                      [this, edit] { PickWindow(*edit); });
        AddPushButton(kFirstClear + slot, {284, top + 48, 353, top + 68}, 465,
                      [edit] { edit->setTextAtEnd(QString()); });
    }
    AddCaption(kNote, {24, 292, 504, 328}, QString(), TEXT_YELLOW, DT_LEFT | DT_WORDBREAK);
    AddPushButton(kOkId, {345, 332, 414, 352}, 4, [this] { Accept(); });
    AddPushButton(kCancelId, {435, 332, 504, 352}, 5);
    // Runs once the note caption exists, so the note is right before any typing.
    UpdateNote();
}

QString CProgramsDlg::note() const {
    const auto* caption = Find<CStaticText>(kNote);
    return caption != nullptr ? caption->caption : QString();
}

void CProgramsDlg::UpdateNote() {
    QString said;
    for (const EditBox* edit : edits) {
        if (edit == nullptr) {
            return; // still being made
        }
        const std::string program = edit->text().toStdString();
        // The loop stops at the first clash, so only one warning shows even when several paths
        // clash.
        for (int other = 0; other < PROFILE_COUNT && said.isEmpty(); ++other) {
            // The profile being edited and any profile not shown are never compared.
            if (other == profile_ || !shown_[static_cast<size_t>(other)]) {
                continue;
            }
            for (int slot = 0; slot < kSlots; ++slot) {
                const std::string theirs = toUtf8(
                    store_.profiles[static_cast<size_t>(other)].settingValue(PS_GameFile0 + slot));
                if (SameProgram(program, theirs)) {
                    said =
                        text(other < profile_ ? 467 : 468)
                            .replace(QStringLiteral("%1"), edit->text().trimmed())
                            .replace(QStringLiteral("%2"),
                                     QString::fromStdU16String(
                                         store_.profiles[static_cast<size_t>(other)].settingValue(
                                             PS_ProfileName)));
                    break;
                }
            }
        }
    }
    if (said.isEmpty()) {
        said = unavailable_;
    }
    // Repaints only when the note's text actually changes.
    if (auto* caption = Find<CStaticText>(kNote); caption != nullptr && caption->caption != said) {
        caption->caption = said;
        Invalidate();
    }
}

void CProgramsDlg::Accept() {
    Programs programs;
    for (size_t slot = 0; slot < programs.size(); ++slot) {
        // Each path is trimmed, and an empty slot is accepted.
        programs[slot] = edits[slot]->text().trimmed().toStdU16String();
        if (HoldsControlCharacter(programs[slot])) {
            // A pasted line break would break the profile's file.
            const QString said = text(428).replace(
                QStringLiteral("%1"),
                text(470).replace(QStringLiteral("%1"), QString::number(slot + 1)));
            if (notice) {
                notice(said);
            } else {
                ShowNotice(this, texts(), said);
            }
            // Returning here keeps the dialog open with nothing chosen.
            return;
        }
    }
    chosen_ = std::move(programs);
    ReleaseControlImages();
    EndDialog(IDOK);
}

bool CProgramsDlg::PreTranslateKey(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Accept();
        return true;
    }
    return false; // Escape cancels
}

void CProgramsDlg::ChooseFile(EditBox& edit) {
    QString file;
    // The chooseProgram hook, when set, replaces the file dialog.
    if (chooseProgram) {
        file = chooseProgram();
    } else {
        FileDialogRequest request;
        request.title = text(469);
        file = ChooseFileToOpen(this, request);
    }
    // An empty result, as from a cancelled choice, leaves the box as it was.
    if (!file.isEmpty()) {
        edit.setTextAtEnd(file);
    }
}

void CProgramsDlg::PickWindow(EditBox& edit) {
    // With no hook, or a hook that returns false, the note explains why instead. Otherwise the
    // note shows the pick instruction, text 466, until the callback runs UpdateNote.
    if (!pickWindow || !pickWindow([this, target = &edit](const QString& program) {
            if (!program.isEmpty()) {
                target->setTextAtEnd(program);
            }
            UpdateNote(); // the pick's instruction goes
        })) {
        if (auto* caption = Find<CStaticText>(kNote)) {
            caption->caption = unavailable_.isEmpty() ? text(471) : unavailable_;
            Invalidate();
        }
    } else if (auto* caption = Find<CStaticText>(kNote)) {
        caption->caption = text(466);
        Invalidate();
    }
}

} // namespace varlo
