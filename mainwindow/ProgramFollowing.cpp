#include "mainwindow/ProgramFollowing.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>

#include "common/Utf16.h"
#include "dialogs/CProgramsDlg.h"
#include "mainwindow/CVarloDlg.h"
#include "mainwindow/ProfileBar.h"
#include "platform/ActiveWindowWatch.h"
#include "settings/ProfileShowList.h"

namespace varlo {

ProgramFollowing::ProgramFollowing(CVarloDlg& window) : w_(window) {}

ProgramFollowing::~ProgramFollowing() = default;

void ProgramFollowing::Start(bool enabled) {
    (void)follower_.SetEnabled(enabled, w_.Store().activeProfileIndex());
    looked_ = Programs();
    watch_ = std::make_unique<ActiveWindowWatch>();
    if (!watch_->available()) {
        // Profiles name programs and nothing will follow them: said, not silently ignored.
        bool named = false;
        for (const auto& programs : looked_.programs) {
            for (const std::string& slot : programs) {
                named = named || !slot.empty();
            }
        }
        if (enabled && named) {
            std::fprintf(stderr, "varlo: %s\n", UnavailableNote().toLocal8Bit().constData());
        }
        return;
    }
    watch_->onActiveWindow = [this](int pid) { OnActiveProcess(pid); };
    OnActiveProcess(watch_->ActivePid());
}

void ProgramFollowing::Stop() {
    watch_.reset();
    (void)follower_.SetEnabled(false, w_.Store().activeProfileIndex());
}

bool ProgramFollowing::canFollow() const {
    return watch_ && watch_->available();
}

QString ProgramFollowing::UnavailableNote() const {
    if (canFollow()) {
        return {};
    }
    return w_.Text(474).replace(QStringLiteral("%1"), ActiveWindowWatch::PlatformName());
}

FollowedPrograms ProgramFollowing::Programs() const {
    const SettingsStore& store = w_.Store();
    FollowedPrograms programs;
    const ProfileShowList list = ReadProfileShowList(store.appSettings);
    for (int i = 0; i < list.count; ++i) {
        programs.shown[static_cast<size_t>(list.order[static_cast<size_t>(i)])] = true;
    }
    for (int profile = 0; profile < kFollowProfiles; ++profile) {
        for (int slot = 0; slot < kProgramSlots; ++slot) {
            programs.programs[static_cast<size_t>(profile)][static_cast<size_t>(slot)] = toUtf8(
                store.profiles[static_cast<size_t>(profile)].settingValue(PS_GameFile0 + slot));
        }
    }
    return programs;
}

void ProgramFollowing::SwitchIfTold(std::optional<int> profile) {
    if (profile) {
        ++automaticSwitches;
        w_.Profiles().SwitchTo(*profile, true);
    }
}

void ProgramFollowing::SetEnabled(bool on) {
    SwitchIfTold(follower_.SetEnabled(on, w_.Store().activeProfileIndex()));
    if (on && canFollow()) {
        OnActiveProcess(watch_->ActivePid());
    }
}

void ProgramFollowing::OnActiveProcess(int pid) {
    // A dialog of the window may be editing the active profile: no switch under it (the focus
    // comes back to the window before the dialog ends, and the next change is followed).
    if (QApplication::activeModalWidget() != nullptr) {
        return;
    }
    looked_ = Programs();
    SwitchIfTold(
        follower_.OnFocus(processes_.Identify(pid), w_.Store().activeProfileIndex(), looked_));
}

void ProgramFollowing::ProgramsMayHaveChanged() {
    FollowedPrograms now = Programs();
    if (now.programs == looked_.programs && now.shown == looked_.shown) {
        return;
    }
    looked_ = std::move(now);
    SwitchIfTold(follower_.OnProgramsChanged(w_.Store().activeProfileIndex(), looked_));
}

int ProgramFollowing::OpenDialog(int profile) {
    CProgramsDlg dialog(&w_, w_.Texts(), w_.Store(), profile, Programs().shown, UnavailableNote());
    if (canFollow()) {
        dialog.pickWindow = [this](std::function<void(QString)> done) {
            return watch_->PickWindow([this, done](int pid) {
                const auto process = processes_.Identify(pid);
                done(process ? QString::fromStdString(ProgramTextOf(*process)) : QString());
            });
        };
    }
    const std::optional<CProgramsDlg::Programs> programs = dialog.Ask();
    if (watch_) {
        watch_->CancelPick(); // a pick still open would write into a closed dialog
    }
    if (!programs) {
        return IDCANCEL;
    }
    ProfileRecord& record =
        w_.Store().profiles[static_cast<size_t>(std::clamp(profile, 0, PROFILE_COUNT - 1))];
    for (int slot = 0; slot < CProgramsDlg::kSlots; ++slot) {
        record.setSettingValue(PS_GameFile0 + slot, (*programs)[static_cast<size_t>(slot)]);
    }
    return IDOK;
}

} // namespace varlo
