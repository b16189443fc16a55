// The window's side of profiles that follow the program in front: the desk's source of the
// active window (desktop/FrontSource: the compositor's own where it has one, else X11) feeds the
// follower, whose switches go through the profile bar's own switch; Varlo's own windows are not
// programs in front. The programs dialog of a profile; the tray's on/off. Where the active window
// cannot be known, or only X11 windows can, it says once what would make it work.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/FrontSource.h"
#include "desktop/ProcessInfo.h"
#include "desktop/ProfileFollower.h"

namespace varlo {

class ActiveWindowWatch;
class CVarloDlg;
class FrontWatch;

class ProgramFollowing {
public:
    explicit ProgramFollowing(CVarloDlg& window);
    ~ProgramFollowing();
    ProgramFollowing(const ProgramFollowing&) = delete;
    ProgramFollowing& operator=(const ProgramFollowing&) = delete;

    // Starts watching the active window (the application exists) and looks at the one in
    // front now.
    void Start(bool enabled);
    // No more watching or switching (the program ends).
    void Stop();
    // The active window can be known on this desktop.
    bool canFollow() const;
    // Why profiles cannot follow programs here (or only those of X11 windows), and what would
    // make them; empty where nothing is missing.
    QString UnavailableNote() const;
    // The source that tells the program in front (none: nothing does).
    std::optional<FrontSource> source() const { return source_; }

    bool enabled() const { return follower_.enabled(); }
    void SetEnabled(bool on);
    // The user's (or a command's) switch: the choice to come back to.
    void OnUserSwitch(int profile) { follower_.OnUserSwitch(profile); }
    // Looks at the program in front again when a profile's programs or the shown profiles
    // changed since the last look (a dialog, a command, an import, a file read back).
    void ProgramsMayHaveChanged();
    // The process of the new active window (0: none or unknown).
    void OnActiveProcess(int pid);

    // The programs dialog of a profile; IDOK when its slots were changed.
    int OpenDialog(int profile);

    int automaticSwitches = 0; // since the start (tests)

private:
    FollowedPrograms Programs() const;
    // Starts the first source from `from` on that works; says once what is missing.
    void UseSource(size_t from);
    bool NamesAnyProgram() const;
    // The process in front now, as the winning source last told it.
    int FrontPid();
    void SwitchIfTold(std::optional<int> profile);

    CVarloDlg& w_;
    ProcProcessInfo processes_;
    ProfileFollower follower_{processes_};
    std::unique_ptr<ActiveWindowWatch> watch_; // X11: the active window and picking one
    std::unique_ptr<FrontWatch> front_;        // the desk's own source, where it won
    DeskEnvironment desk_;
    std::vector<FrontSource> sources_;
    std::optional<FrontSource> source_;
    bool adviceGiven_ = false;
    int lastFront_ = 0;
    FollowedPrograms looked_; // the programs the last look saw
};

} // namespace varlo
