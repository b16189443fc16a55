// Profiles that follow the program in front, step by step: the switch to a program's profile,
// the return to the user's choice, a switch by hand in between, two profiles naming one program,
// hidden profiles, the window closing and the feature turned off.
#include <gtest/gtest.h>

#include <map>

#include "desktop/ProcessInfo.h"
#include "desktop/ProfileFollower.h"

using namespace varlo;

namespace {

class FakeProcesses : public ProcessInfo {
public:
    std::optional<ProcessIdentity> Identify(int pid) override {
        const auto found = processes.find(pid);
        return found == processes.end() ? std::nullopt : std::optional(found->second);
    }
    std::string Resolve(const std::string& path) override {
        const auto found = links.find(path);
        return found == links.end() ? path : found->second;
    }
    std::map<int, ProcessIdentity> processes;
    std::map<std::string, std::string> links;
};

enum Event { Focus, NoWindow, Hand, Slots, Off, On };
struct Step {
    Event event;
    int value = 0;     // Focus: a pid; Hand: the profile; Slots: the profile given "xterm"
    int expected = -1; // the switch the window is told to make (-1: none)
};

} // namespace

TEST(ProfileFollower, SwitchesAndReturnsStepByStep) {
    // pid 100 xonotic (profile 2 names it by path, profile 4 by name), 200 a Wine game (profile 1),
    // 300 an editor (nobody), 400 an xterm (named only by a step), 500 python through a link.
    FakeProcesses processes;
    processes.processes = {
        {100, {100, "/usr/bin/xonotic", {"xonotic"}}},
        {200, {200, "/usr/lib/wine/wine64-preloader", {"C:\\Games\\eldenring.exe"}}},
        {300, {300, "/usr/bin/gedit", {"gedit"}}},
        {400, {400, "/usr/bin/xterm", {"xterm"}}},
        {500, {500, "/usr/bin/python3.11", {"python3", "tool.py"}}},
    };
    processes.links = {{"/usr/bin/python3", "/usr/bin/python3.11"}};
    FollowedPrograms base;
    base.shown = {true, true, true, false, true};
    base.programs[2] = {"", "/usr/bin/xonotic", ""};
    base.programs[4] = {"XONOTIC", "", ""};
    base.programs[1] = {"eldenring.exe", "", ""};
    base.programs[3] = {"gedit", "", ""}; // hidden: never followed
    base.programs[0] = {"", "", "/usr/bin/python3"};

    struct Case {
        const char* name;
        int active;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a program's profile, then back", 0, {{Focus, 100, 2}, {Focus, 300, 0}}},
        {"from one program to another and back to the choice",
         3,
         {{Focus, 100, 2}, {Focus, 200, 1}, {Focus, 300, 3}}},
        {"the window closing (no active window) returns", 4, {{Focus, 200, 1}, {NoWindow, 0, 4}}},
        {"a process gone or unknown returns", 4, {{Focus, 200, 1}, {Focus, 999, 4}}},
        {"the lower profile wins a program two name", 3, {{Focus, 100, 2}}},
        {"a hidden profile is not followed", 0, {{Focus, 300, -1}}},
        {"already on the program's profile: no switch, still no return",
         2,
         {{Focus, 100, -1}, {Focus, 300, -1}}},
        {"a switch by hand becomes the choice", 0, {{Focus, 100, 2}, {Hand, 4}, {Focus, 300, -1}}},
        {"a switch by hand, then another program and back",
         0,
         {{Focus, 100, 2}, {Hand, 3}, {Focus, 200, 1}, {Focus, 300, 3}}},
        {"a switch by hand with no program in front is no return choice",
         0,
         {{Hand, 1}, {Focus, 300, -1}, {Focus, 100, 2}, {Focus, 300, 1}}},
        {"the same program again switches nothing", 0, {{Focus, 100, 2}, {Focus, 100, -1}}},
        {"a program linked while it is in front",
         0,
         {{Focus, 400, -1}, {Slots, 3, -1}, {Slots, 1, 1}}},
        {"a path through a link", 1, {{Focus, 500, 0}, {Focus, 300, 1}}},
        {"off: nothing follows", 0, {{Off}, {Focus, 100, -1}, {Focus, 300, -1}}},
        {"turned off while a program's profile is in place: the choice comes back",
         0,
         {{Focus, 100, 2}, {Off, 0, 0}, {Focus, 300, -1}}},
        {"on again: the next focus decides", 0, {{Off}, {Focus, 100, -1}, {On}, {Focus, 200, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFollower follower(processes);
        FollowedPrograms profiles = base;
        int active = c.active;
        int number = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(number++);
            std::optional<int> told;
            switch (step.event) {
            case Focus:
                told = follower.OnFocus(processes.Identify(step.value), active, profiles);
                break;
            case NoWindow:
                told = follower.OnFocus(std::nullopt, active, profiles);
                break;
            case Hand:
                active = step.value;
                follower.OnUserSwitch(step.value);
                break;
            case Slots:
                profiles.programs[static_cast<size_t>(step.value)][0] = "xterm";
                told = follower.OnProgramsChanged(active, profiles);
                break;
            case Off:
                told = follower.SetEnabled(false, active);
                break;
            case On:
                told = follower.SetEnabled(true, active);
                break;
            }
            EXPECT_EQ(told.value_or(-1), step.expected);
            if (told) {
                active = *told; // the window switches as told
            }
        }
    }
}
