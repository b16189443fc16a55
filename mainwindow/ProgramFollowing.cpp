/*
 * Connects the window to profile following. Start picks the desk's ordered sources of the active
 * window, and UseSource wires the first one that works to OnActiveProcess. OnActiveProcess hands
 * the identified process and the profiles' program slots to the follower and makes any switch it
 * returns through the profile bar. looked_ caches the program slots and shown profiles read from
 * the store, so ProgramsMayHaveChanged asks the follower again only when they differ. A lost
 * source falls through to the next one on a queued call, and Stop drops every watch and turns
 * following off.
 */
#include "mainwindow/ProgramFollowing.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "common/Utf16.h"
#include "dialogs/CProgramsDlg.h"
#include "mainwindow/CVarloDlg.h"
#include "mainwindow/ProfileBar.h"
#include "platform/ActiveWindowWatch.h"
#include "platform/FrontWatches.h"
#include "settings/ProfileShowList.h"
#include "settings/TextNames.h"

namespace varlo {

ProgramFollowing::ProgramFollowing(CVarloDlg& window) : w_(window) {}

ProgramFollowing::~ProgramFollowing() = default;

// The follower is turned on before any source exists, and the switch it may return is dropped.
// watch_ is created first because its availability is passed to DeskFromEnvironment, which picks
// the desk that decides the ordered source list.
void ProgramFollowing::Start(bool enabled) {
    (void)follower_.SetEnabled(enabled, w_.Store().activeProfileIndex());
    looked_ = Programs();
    watch_ = std::make_unique<ActiveWindowWatch>();
    desk_ = DeskFromEnvironment(watch_->available());
    sources_ = FrontSourcesFor(desk_);
    UseSource(0);
}

void ProgramFollowing::UseSource(size_t from) {
    // The old source and the X11 callback are cleared first, so a lost source can no longer reach
    // OnActiveProcess; source_ staying empty is what keeps the loop below going.
    front_.reset();
    source_.reset();
    if (watch_) {
        watch_->onActiveWindow = nullptr;
    }
    // The loop stops at the first source that takes. For example, with sources {A, X11}, A yields
    // no watch and is skipped, and X11 then wins only if the watch is available.
    for (size_t i = from; i < sources_.size() && !source_; ++i) {
        const FrontSource source = sources_[i];
        if (source == FrontSource::X11) {
            if (watch_ && watch_->available()) {
                source_ = source;
                watch_->onActiveWindow = [this](int pid) { OnActiveProcess(pid); };
                // The X11 source reports the window in front at once, so the follower need not
                // wait for the next focus change.
                OnActiveProcess(watch_->ActivePid());
            }
            continue;
        }
        front_ = MakeFrontWatch(source, desk_);
        if (!front_) {
            continue;
        }
        source_ = source;
        // Said once, so a desk's log tells which source won.
        std::fprintf(stderr, "varlo: the program in front is told by the %s\n",
                     FrontSourceName(source));
        front_->onFront = [this](int pid) { OnActiveProcess(pid); };
        // i is captured so that a lost source restarts the search at the source after it, never at
        // one already tried.
        front_->onLost = [this, i](const QString& why) {
            std::fprintf(stderr, "varlo: %s: %s\n", FrontSourceName(sources_[i]),
                         why.toLocal8Bit().constData());
            // Not from inside the watch's own callback: it goes with the switch.
            QTimer::singleShot(0, [this, i] { UseSource(i + 1); });
        };
    }
    // Profiles name programs and nothing (or only X11) will follow them: said once, not
    // silently ignored.
    const QString note = UnavailableNote();
    // adviceGiven_ keeps the note to one print per object. It is printed only while following is
    // on and some profile names a program.
    if (!note.isEmpty() && !adviceGiven_ && follower_.enabled() && NamesAnyProgram()) {
        adviceGiven_ = true;
        std::fprintf(stderr, "varlo: %s\n", note.toLocal8Bit().constData());
    }
}

bool ProgramFollowing::NamesAnyProgram() const {
    for (const auto& programs : looked_.programs) {
        for (const std::string& slot : programs) {
            if (!slot.empty()) {
                return true;
            }
        }
    }
    return false;
}

void ProgramFollowing::Stop() {
    front_.reset();
    watch_.reset();
    source_.reset();
    (void)follower_.SetEnabled(false, w_.Store().activeProfileIndex());
}

bool ProgramFollowing::canFollow() const {
    return source_.has_value();
}

QString ProgramFollowing::UnavailableNote() const {
    // FrontSourceAdvice gets the winning source, or null when none won; empty advice yields an
    // empty note.
    const FrontSource* working = source_ ? &*source_ : nullptr;
    const std::string advice = FrontSourceAdvice(desk_, working);
    if (advice.empty()) {
        return {};
    }
    return w_.Text(texts::CannotTellProgramInFront)
        .replace(QStringLiteral("%1"), QString::fromStdString(advice));
}

int ProgramFollowing::FrontPid() {
    if (!source_) {
        return 0;
    }
    // With X11 the watch is asked now; other sources only push changes, so the pid they last
    // reported is used. The result is 0 when no source won.
    return *source_ == FrontSource::X11 && watch_ ? watch_->ActivePid() : lastFront_;
}

FollowedPrograms ProgramFollowing::Programs() const {
    const SettingsStore& store = w_.Store();
    FollowedPrograms programs;
    const ProfileShowList list = ReadProfileShowList(store.appSettings);
    // Each profile index in the show list is marked shown; every other index stays false.
    for (int i = 0; i < list.count; ++i) {
        programs.shown[static_cast<size_t>(list.order[static_cast<size_t>(i)])] = true;
    }
    // A profile's program slots are its settings from PS_GameFile0 on, as UTF-8; an empty string
    // is an unused slot.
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
    // Turning on may itself ask for a switch. The program in front is then looked at at once, so
    // following starts without a focus change.
    SwitchIfTold(follower_.SetEnabled(on, w_.Store().activeProfileIndex()));
    if (on && canFollow()) {
        OnActiveProcess(FrontPid());
    }
}

void ProgramFollowing::OnActiveProcess(int pid) {
    // Varlo's own windows (the window, a menu, the on-screen display) are not a program in
    // front: a switch that shows the display must not switch back.
    if (pid == static_cast<int>(::getpid())) {
        return;
    }
    // Recorded before the modal check, so FrontPid still knows the program in front while a dialog
    // blocks switching.
    lastFront_ = pid;
    // A dialog of the window may be editing the active profile: no switch under it (the focus
    // comes back to the window before the dialog ends, and the next change is followed).
    if (QApplication::activeModalWidget() != nullptr) {
        return;
    }
    // The slots are read again at each focus change, so edits made since the last look count.
    looked_ = Programs();
    SwitchIfTold(
        follower_.OnFocus(processes_.Identify(pid), w_.Store().activeProfileIndex(), looked_));
}

void ProgramFollowing::ProgramsMayHaveChanged() {
    FollowedPrograms now = Programs();
    // Only a real change in the programs or the shown profiles reaches the follower.
    if (now.programs == looked_.programs && now.shown == looked_.shown) {
        return;
    }
    looked_ = std::move(now);
    SwitchIfTold(follower_.OnProgramsChanged(w_.Store().activeProfileIndex(), looked_));
}

int ProgramFollowing::OpenDialog(int profile) {
    CProgramsDlg dialog(&w_, w_.Texts(), w_.Store(), profile, Programs().shown, UnavailableNote());
    // Picking a window is offered only with the X11 watch. The picked pid becomes the process's
    // program text, or an empty string when it cannot be identified.
    if (watch_ && watch_->available()) {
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
    // The profile is clamped to 0..PROFILE_COUNT-1 before indexing. Every slot the dialog returned
    // is written, so IDOK means the dialog was confirmed.
    ProfileRecord& record =
        w_.Store().profiles[static_cast<size_t>(std::clamp(profile, 0, PROFILE_COUNT - 1))];
    for (int slot = 0; slot < CProgramsDlg::kSlots; ++slot) {
        record.setSettingValue(PS_GameFile0 + slot, (*programs)[static_cast<size_t>(slot)]);
    }
    return IDOK;
}

} // namespace varlo
