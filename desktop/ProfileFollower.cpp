/*
 * Maps the program in front to a profile and switches back when it leaves. ProfileNaming finds the
 * profile listing a process. ProfileFollower saves the profile that was active before the first
 * such switch (returnTo_) and returns to it when an unnamed program comes to the front or
 * following is turned off. front_ keeps the last process, so OnProgramsChanged can re-decide after
 * the lists change.
 */
#include "desktop/ProfileFollower.h"

#include "desktop/ProcessInfo.h"

namespace varlo {

std::optional<int> ProfileNaming(const FollowedPrograms& profiles, const ProcessIdentity& process,
                                 ProcessInfo& paths) {
    // Hidden profiles are skipped, and the lowest index wins when several list the program.
    for (int profile = 0; profile < kFollowProfiles; ++profile) {
        if (!profiles.shown[static_cast<size_t>(profile)]) {
            continue;
        }
        for (const std::string& slot : profiles.programs[static_cast<size_t>(profile)]) {
            // Links are followed only for paths: `/usr/bin/python3` names python3.11.
            const bool path = !slot.empty() && slot.front() == '/';
            // Resolve is called only for slots starting with '/'; others get an empty resolved
            // path.
            if (ProgramMatches(slot, process, path ? paths.Resolve(slot) : std::string())) {
                return profile;
            }
        }
    }
    return std::nullopt;
}

std::optional<int> ProfileFollower::SetEnabled(bool on, int active) {
    if (on == enabled_) {
        return std::nullopt;
    }
    enabled_ = on;
    if (on) {
        return std::nullopt; // the next focus change decides
    }
    const std::optional<int> back = returnTo_;
    returnTo_.reset();
    // Turning off returns to the saved profile unless it is already active; turning on switches
    // nothing.
    return back && *back != active ? back : std::nullopt;
}

std::optional<int> ProfileFollower::OnFocus(const std::optional<ProcessIdentity>& process,
                                            int active, const FollowedPrograms& profiles) {
    // Stored even while disabled, so OnProgramsChanged sees the current front program.
    front_ = process;
    if (!enabled_) {
        return std::nullopt;
    }
    const std::optional<int> named =
        process ? ProfileNaming(profiles, *process, paths_) : std::nullopt;
    if (named) {
        // The saved profile is set only on the first switch. Example: with 0 active, program A
        // names 2, so 2 is returned and 0 saved; B then names 3, so 3 is returned and 0 stays
        // saved; an unnamed program then returns 0.
        if (!returnTo_) {
            returnTo_ = active;
        }
        // The saved profile stays even when the named profile is already active.
        return *named != active ? named : std::nullopt;
    }
    const std::optional<int> back = returnTo_;
    returnTo_.reset();
    return back && *back != active ? back : std::nullopt;
}

std::optional<int> ProfileFollower::OnProgramsChanged(int active,
                                                      const FollowedPrograms& profiles) {
    return OnFocus(front_, active, profiles);
}

void ProfileFollower::OnUserSwitch(int profile) {
    if (returnTo_) {
        // A profile picked by hand while following becomes the return target; with nothing saved
        // it is not recorded.
        returnTo_ = profile;
    }
}

} // namespace varlo
