// The window's side of profiles that follow the program in front: the X11 watch of the active
// window feeds the follower, whose switches go through the profile bar's own switch; the
// programs dialog of a profile; the tray's on/off. Where the active window cannot be known
// (not X11), it says so instead of doing nothing silently.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "desktop/ProcessInfo.h"
#include "desktop/ProfileFollower.h"

namespace varlo {

class ActiveWindowWatch;
class CVarloDlg;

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
    // Why profiles cannot follow programs here; empty where they can.
    QString UnavailableNote() const;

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
    void SwitchIfTold(std::optional<int> profile);

    CVarloDlg& w_;
    ProcProcessInfo processes_;
    ProfileFollower follower_{processes_};
    std::unique_ptr<ActiveWindowWatch> watch_;
    FollowedPrograms looked_; // the programs the last look saw
};

} // namespace varlo
