// Profiles that follow the program in front: when the active window belongs to a program that a
// shown profile names, that profile is switched to; when it belongs to none, the profile the user
// had chosen comes back. A switch by hand meanwhile becomes the choice to come back to. Only
// decides: the window carries out the switches it returns.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "desktop/ProgramMatch.h"

namespace varlo {

class ProcessInfo;

inline constexpr int kFollowProfiles = 5;
inline constexpr int kProgramSlots = 3;

// The programs of each profile (UTF-8 slot texts) and which profiles the bar shows.
struct FollowedPrograms {
    std::array<std::array<std::string, kProgramSlots>, kFollowProfiles> programs{};
    std::array<bool, kFollowProfiles> shown{};
};

// The lowest shown profile that names `process`, if any.
std::optional<int> ProfileNaming(const FollowedPrograms& profiles, const ProcessIdentity& process,
                                 ProcessInfo& paths);

class ProfileFollower {
public:
    explicit ProfileFollower(ProcessInfo& paths) : paths_(paths) {}

    bool enabled() const { return enabled_; }
    // Turning it off gives back the profile the user had chosen, when another is in place.
    std::optional<int> SetEnabled(bool on, int active);

    // The active window changed: its process, or nothing (no window, or none known). Returns
    // the profile to switch to.
    std::optional<int> OnFocus(const std::optional<ProcessIdentity>& process, int active,
                               const FollowedPrograms& profiles);
    // The programs changed (or the shown profiles): the window in front is looked at again.
    std::optional<int> OnProgramsChanged(int active, const FollowedPrograms& profiles);
    // A switch made by hand (or by a command) while a program's profile is in place.
    void OnUserSwitch(int profile);

    // The profile that comes back once no named program is in front; nothing while no
    // automatic switch is in place.
    std::optional<int> returnTo() const { return returnTo_; }

private:
    ProcessInfo& paths_;
    bool enabled_ = true;
    std::optional<int> returnTo_;
    std::optional<ProcessIdentity> front_;
};

} // namespace varlo
