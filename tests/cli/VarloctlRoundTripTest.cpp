// What one process sets reaches the mouse the same through every later way in: a full apply, a
// switch away and back, a restart, an export imported into another data folder. Each step is a
// fresh varloctl process; what the mouse holds is replayed from their traces in order.
#include <gtest/gtest.h>

#include <functional>

#include "MacroFiles.h"
#include "MouseFromTrace.h"
#include "VarloctlRunner.h"
#include "support/TempFolder.h"

using namespace varlo::test;

namespace {

// Three macros in the order they are written to a library file; folder a imports that library, and
// the button sets below use them by number with macro:1 to macro:3.
const std::vector<FileMacro> kMacros = {
    {"Burst",
     {press(0x41),   delay(30),     release(0x41), delay(30),     press(0x42),
      delay(30),     release(0x42), delay(30),     press(0x43),   release(0x43),
      press(0x44),   release(0x44), press(0x45),   release(0x45), press(0x46),
      release(0x46), press(0x47),   release(0x47), press(0x48),   release(0x48),
      press(0x49),   release(0x49), press(0x4A),   delay(5),      release(0x4A)},
     2,
     3},
    {"Combo", {press(0xA2), delay(20), press(0x43), release(0x43), release(0xA2)}, 4},
    {"Sweep",
     {press(0xE0), 0xE5U | 0x05000000U, delay(15), 0xE6U | 0xFB000000U, 0xE7U | 0x01000000U,
      release(0xE0)},
     1},
};
// Other macros under the same ids, for the other data folder.
const std::vector<FileMacro> kOtherMacros = {
    {"Burst", {press(0x5A), release(0x5A)}},
    {"Mail", {press(0x4D), delay(100), release(0x4D)}},
};

// One set command for profile 0 that changes buttons, DPI, report rate, lighting and power
// together, so that a replay compares many settings at once.
const std::vector<std::string> kProfile0Set = {"set",
                                               "button.1=10,02,00",
                                               "button.2=macro:1",
                                               "button.3=macro:2",
                                               "button.6=20,01,00:Mine",
                                               "dpi.mask=1F",
                                               "dpi.current=2",
                                               "dpi.level.0=3",
                                               "dpi.level.5=12",
                                               "dpi.color.2=102030",
                                               "dpi.color.7=A0B0C0",
                                               "rate=250",
                                               "liftoff=1",
                                               "debounce=8",
                                               "lighting.mode=2",
                                               "lighting.speed=1",
                                               "lighting.brightness=2",
                                               "lighting.direction=1",
                                               "lighting.color.1=FF8000",
                                               "lighting.slot.1=1",
                                               "power=1",
                                               "moving-light=1",
                                               "motion-wakeup=0"};
// Differs from profile 0 in its buttons, lighting, power and DPI, where it uses all six DPI levels
// with mask 3F and level 5 current, so a switch between the two changes what the mouse plays.
const std::vector<std::string> kProfile1Set = {
    "set",     "button.4=macro:3", "button.5=macro:1", "lighting.mode=7", "lighting.color.0=00FF00",
    "power=2", "dpi.mask=3F",      "dpi.current=5"};

class RoundTrip : public testing::Test {
protected:
    // A process on `folder`; with `mouse`, on the virtual mouse, its reports applied to `mouse`.
    RunResult Run(const std::filesystem::path& folder, std::vector<std::string> args,
                  MouseFromTrace* mouse = nullptr) {
        // The data folder comes first; the simulate and trace options are added only when a mouse
        // is given.
        std::vector<std::string> all = {"--data-dir", folder.string()};
        if (mouse != nullptr) {
            all.insert(all.end(), {"--simulate", "--trace"});
        }
        all.insert(all.end(), args.begin(), args.end());
        RunResult result = runVarloctl(all);
        // A nonzero exit fails the test without stopping it, and the message names the first
        // argument.
        EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
        if (mouse != nullptr) {
            // The trace is read from standard error and applied to `mouse`, so one mouse collects
            // the reports of several processes in the order they ran.
            mouse->Apply(result.err);
        }
        return result;
    }

    TempFolder temp;
    // Folder a is used by the setup; the cases below also run in folders b and c, which are
    // created under `temp` by the steps that name them.
    std::filesystem::path a = temp / "a";
};

} // namespace

TEST_F(RoundTrip, EveryWayInSendsWhatWasSet) {
    // other.mbf is only written here; it is imported later, into folder b.
    writeLibrary(temp / "macros.mbf", kMacros);
    writeLibrary(temp / "other.mbf", kOtherMacros);
    // The library is imported before the first apply, so macros 1 to 3 exist when buttons are set
    // to them.
    Run(a, {"macro", "import-library", (temp / "macros.mbf").string()});

    // Set in one process per profile, over a mouse that first got everything.
    MouseFromTrace mouse;
    // A full apply comes first, so the mouse already holds everything before the sets add their
    // changes.
    Run(a, {"apply", "--full"}, &mouse);
    Run(a, kProfile0Set, &mouse);
    const std::string profile0 = mouse.Played();
    Run(a, {"profile", "active", "1"}, &mouse);
    Run(a, kProfile1Set, &mouse);
    const std::string profile1 = mouse.Played();
    // The two profiles must play differently, otherwise the switch checks below could pass without
    // a switch having any effect.
    ASSERT_NE(profile0, profile1);
    ASSERT_EQ(profile0.find("unknown"), std::string::npos) << profile0;
    Run(a, {"profile", "active", "0"}, &mouse);
    // Switching back to profile 0 must give exactly what the mouse played after profile 0 was set.
    EXPECT_EQ(mouse.Played(), profile0) << "switched back in the setting process's wake";
    // The exports are imported later into folders b and c.
    Run(a, {"profile", "export", "0", (temp / "p0.psf").string()});
    Run(a, {"profile", "export", "1", (temp / "p1.psf").string()});

    struct Step {
        std::string folder; // "a", or another data folder made for the case
        std::vector<std::string> args;
        bool onMouse;
        // A null pointer means the step runs without its result being compared.
        const std::string* playedAfter; // checked when set
    };
    struct Case {
        const char* name;
        // When false, the case starts from a copy of the mouse as the setup left it, which holds
        // profile 0 after the switch back.
        bool fromEmptyMouse; // else the mouse holds profile 0 as set
        std::vector<Step> steps;
    };
    const std::string importLibrary = (temp / "other.mbf").string();
    const Case cases[] = {
        {"a full apply", true, {{"a", {"apply", "--full"}, true, &profile0}}},
        {"a switch away and back",
         false,
         {{"a", {"profile", "active", "1"}, true, &profile1},
          {"a", {"profile", "active", "0"}, true, &profile0}}},
        {"a restart: a load, then the start's apply, then a full one",
         false,
         {{"a", {"profile", "show"}, false, nullptr},
          {"a", {"apply"}, true, &profile0},
          {"a", {"apply", "--full"}, true, &profile0}}},
        {"an import into a folder whose ids are other macros",
         true,
         {{"b", {"macro", "import-library", importLibrary}, false, nullptr},
          {"b", {"profile", "import", "1", (temp / "p1.psf").string()}, false, nullptr},
          {"b", {"profile", "import", "0", (temp / "p0.psf").string()}, false, nullptr},
          {"b", {"apply", "--full"}, true, &profile0},
          {"b", {"profile", "active", "1"}, true, &profile1},
          {"b", {"profile", "active", "0"}, true, &profile0}}},
        {"an import into a folder without macros, and its restart",
         true,
         {{"c", {"profile", "import", "0", (temp / "p0.psf").string()}, false, nullptr},
          {"c", {"profile", "import", "1", (temp / "p1.psf").string()}, false, nullptr},
          {"c", {"profile", "show"}, false, nullptr},
          {"c", {"apply", "--full"}, true, &profile0},
          {"c", {"profile", "active", "1"}, true, &profile1}}},
    };
    // Each case replays on its own mouse, so no case sees reports from another case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseFromTrace replay;
        if (!c.fromEmptyMouse) {
            // This assigns a copy, so the case's steps leave `mouse` and the later cases
            // unchanged.
            replay = mouse;
        }
        for (const Step& step : c.steps) {
            // The folder name is resolved under `temp`, so "a" is the same folder as the member
            // `a`; steps without the mouse only change files.
            Run(temp / step.folder, step.args, step.onMouse ? &replay : nullptr);
            if (step.playedAfter != nullptr) {
                // Each checked step must leave the mouse playing exactly what it played when the
                // profile was set in folder a, even in folder b, whose library gives macro ids to
                // other macros.
                EXPECT_EQ(replay.Played(), *step.playedAfter) << step.args[0];
            }
        }
    }
}
