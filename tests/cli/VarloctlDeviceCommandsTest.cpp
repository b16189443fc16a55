/*
 * Runs varloctl against its simulated mouse with a fresh data folder per test, then checks what
 * reached the mouse and what was saved. With --trace, every report goes to standard error as one
 * line: milliseconds, a direction and 33 hex bytes. `traceLines` parses these lines, and the tests
 * compare command bytes (index 2), payload bytes, timing and count. Saved state is read back with
 * `profile show --json` or straight from the profile files. The later tests use a table of
 * out-of-range stored values to check the notices and the clamped bytes sent.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "VarloctlRunner.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using varlo::test::runVarloctl;
using varlo::test::TempFolder;

namespace {

struct TraceLine {
    long ms = 0;
    char direction = ' ';
    std::vector<int> bytes;
};

// Every line of `text` must be a trace line, with a wrong byte count failing the test but still
// kept; callers cut standard error before the first "varloctl: " message when one may follow.
std::vector<TraceLine> traceLines(const std::string& text) {
    std::vector<TraceLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TraceLine parsed;
        // The direction is read as a single character, so both '>' and '<' lines are kept.
        fields >> parsed.ms >> parsed.direction;
        std::string hex;
        while (fields >> hex) {
            EXPECT_EQ(hex.size(), 2U) << line;
            parsed.bytes.push_back(std::stoi(hex, nullptr, 16));
        }
        EXPECT_EQ(parsed.bytes.size(), 33U) << line;
        lines.push_back(parsed);
    }
    return lines;
}

class VarloctlDevice : public testing::Test {
protected:
    // Inserted in front so every command in this fixture uses the temporary data folder and the
    // simulated mouse.
    varlo::test::RunResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", data.string(), "--simulate"});
        return runVarloctl(args);
    }
    TempFolder folder;
    std::filesystem::path data = folder / "data";
};

} // namespace

TEST_F(VarloctlDevice, OneButtonChangeIsOneReportBesidesTheFirstStatus) {
    auto result = run({"--trace", "set", "button.3=10,02,00"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = traceLines(result.err);
    // The lines are the status request, the mouse's reply and a single button report; no other
    // group is resent.
    ASSERT_EQ(lines.size(), 3U) << result.err;
    EXPECT_EQ(lines[0].direction, '>');
    EXPECT_EQ(lines[0].bytes[2], 0x20);
    EXPECT_EQ(lines[1].direction, '<');
    EXPECT_EQ(lines[2].direction, '>');
    // Byte 2 is the button command (0x04), and bytes 8 to 10 carry the code 10,02,00 given on the
    // command line.
    EXPECT_EQ(std::vector<int>(lines[2].bytes.begin(), lines[2].bytes.begin() + 11),
              (std::vector<int>{0x0C, 0x01, 0x04, 0x00, 0x02, 0x01, 0x04, 0x04, 0x10, 0x02, 0x00}));
    // Saved at once, with the label of the chosen function.
    auto json = runVarloctl({"--data-dir", data.string(), "--json", "profile", "show"}).json();
    EXPECT_EQ(json["buttons"][3]["code"].dump(), "[16,2,0]");
    EXPECT_EQ(json["buttons"][3]["label"], "Right click");
}

TEST_F(VarloctlDevice, FullApplySendsEveryGroupInOrderSixtyMillisecondsApart) {
    auto result = run({"--trace", "apply", "--full"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto lines = traceLines(result.err);
    // Status request and reply plus sixteen reports; the loop below starts at index 2 to skip the
    // first two.
    ASSERT_EQ(lines.size(), 18U);
    std::vector<int> order;
    for (size_t i = 2; i < lines.size(); ++i) {
        order.push_back(lines[i].bytes[2]);
        if (i > 2) {
            // The spacing is measured between consecutive sent reports only.
            EXPECT_EQ(lines[i].ms - lines[i - 1].ms, 60);
        }
    }
    // All eight button reports come first; the groups then follow in this fixed order rather than
    // in numeric order.
    EXPECT_EQ(order, (std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 7, 9, 10, 8, 11, 12}));
    // Without --full the mouse already holds the profile.
    EXPECT_EQ(traceLines(run({"--trace", "apply"}).err).size(), 2U);
}

TEST_F(VarloctlDevice, WatchFoldsPushesIntoTheProfile) {
    auto result = run({"--sim-push", "2,3", "--sim-push", "0x10,1", "watch"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "push: DPI level 3, report rate 500Hz\npush: DPI level 1, report rate 1000Hz\n");
    auto json = runVarloctl({"--data-dir", data.string(), "--json", "profile", "show"}).json();
    // The saved profile holds the last push; the level reported as 1 is stored as the zero-based
    // index 0.
    EXPECT_EQ(json["dpi"]["current"], 0);
    EXPECT_EQ(json["pollingRateName"], "1000Hz");
    auto lines = run({"--json", "--sim-push", "4,2", "watch"});
    // With --json, each push is printed as one JSON object.
    EXPECT_EQ(lines.json().dump(), R"({"event":"push","level":2,"rate":"250Hz"})");
}

TEST_F(VarloctlDevice, StatusAndSensorChange) {
    auto json = run({"--json", "--sim-battery", "57,2", "status"}).json();
    EXPECT_EQ(json.dump(),
              R"({"sensorId":"0x3335","sensorCode":53,"battery":100,"chargeState":2})");
    auto changed = run({"--sim-sensor", "0x12", "status"});
    ASSERT_EQ(changed.exitCode, 0);
    EXPECT_EQ(changed.out, "sensor 0x3212 (code 0x12), battery 10%, on battery\n");
    // A sensor change is also written into the third line of config.ini.
    EXPECT_EQ(varlo::test::readLines(data / "config" / "config.ini")[2], "PreST=0xCDED");
    // A mouse that is not ready makes status fail instead of printing values.
    EXPECT_EQ(run({"--sim-not-ready", "2", "status"}).exitCode, 1);
}

TEST_F(VarloctlDevice, DevicesShowsRolesAndPresence) {
    auto json = run({"--json", "--sim-devices", "receiver", "devices"}).json();
    EXPECT_EQ(json["wiredPresent"], 0);
    EXPECT_EQ(json["receiverPresent"], 1);
    // The simulated receiver has four interfaces; only the last one is checked in full.
    ASSERT_EQ(json["interfaces"].size(), 4U);
    EXPECT_EQ(json["interfaces"][3].dump(),
              R"({"index":3,"path":"virtual/receiver/vendor-feature","vendor":"248a",)"
              R"("product":"5b2f","inputLength":0,"featureLength":33,"role":"receiver feature"})");
}

TEST_F(VarloctlDevice, BadEditsChangeNothing) {
    const std::vector<std::vector<std::string>> bad = {
        {"set", "button.8=10,01,00"},
        {"set", "button.1=10,01"},
        {"set", "button.1=macro:5"},
        {"set", "dpi.mask=00"},
        {"set", "dpi.level.0=160"},
        {"set", "rate=300"},
        {"set", "debounce=5"},
        {"set", "lighting.mode=8"},
        {"set", "lighting.slot.0=0"}, // mode 7's two colours must stay
        {"set", "dpi.color.2=12345"},
        {"set", "colour=1"},
        {"set", "power=3", "button.0=10,02,00"}, // the last left click: refused, power not sent
    };
    // `init` creates the profile file so that its bytes can be compared afterwards.
    ASSERT_EQ(run({"init"}).exitCode, 0);
    const std::string before = varlo::test::readBytes(data / "config" / "default0.psf");
    for (const auto& args : bad) {
        // Builds the argument list in place with --trace first, so the reports sent before the
        // refusal can be counted.
        auto result = run([&] {
            std::vector<std::string> all = {"--trace"};
            all.insert(all.end(), args.begin(), args.end());
            return all;
        }());
        EXPECT_EQ(result.exitCode, 1) << args.back();
        EXPECT_FALSE(result.err.find("varloctl: ") == std::string::npos) << args.back();
        // Only the status request and reply may come before the message: a refused set sends
        // nothing, not even its valid parts.
        EXPECT_EQ(traceLines(result.err.substr(0, result.err.find("varloctl: "))).size(), 2U)
            << args.back();
    }
    // The profile file must be identical byte for byte after all refusals.
    EXPECT_EQ(varlo::test::readBytes(data / "config" / "default0.psf"), before);
}

TEST_F(VarloctlDevice, SeveralEditsAreOneApply) {
    auto result = run({"--trace", "set", "dpi.level.1=20", "dpi.color.1=102030", "rate=1000",
                       "power=9", "lighting.mode=3", "lighting.brightness=2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<int> order;
    for (const auto& line : traceLines(result.err)) {
        order.push_back(line.bytes[2]);
    }
    // The first two entries are the status request and its reply. After them comes one report per
    // group the edits touch, each sent once even when several edits fall in the same group.
    EXPECT_EQ(order, (std::vector<int>{0x20, 0x20, 5, 6, 7, 8, 0x0B}));
    auto json = runVarloctl({"--data-dir", data.string(), "--json", "profile", "show"}).json();
    EXPECT_EQ(json["lighting1"]["name"], "Steady");
    EXPECT_EQ(json["dpi"]["colors"][1], "102030");
}

TEST(VarloctlNoMouse, DevicesSaysSoClearly) {
    TempFolder folder;
    auto result = runVarloctl({"--data-dir", (folder / "d").string(), "devices"});
    EXPECT_EQ(result.exitCode, 0);
    // This machine may or may not have HID devices; it has no such mouse.
    EXPECT_NE(result.out.find("No Varlo mouse found"), std::string::npos) << result.out;
    EXPECT_EQ(runVarloctl({"--data-dir", (folder / "d").string(), "status"}).exitCode, 1);
}

namespace {

// A value the maker's tool may have stored, what the mouse gets for it and what the user is told.
struct StoredValue {
    // The profile file key whose line is replaced.
    std::string key;
    std::string text;
    int command; // the report that carries it
    // Offset into the payload, which starts at byte 7 of the report.
    size_t payloadByte;
    // The byte the report must carry after clamping.
    int sent;
    std::string notice; // empty: in range, nothing said
};

const StoredValue kStoredValues[] = {
    {"PowerDownTime", "999999", 0x0B, 0, 10,
     "PowerDownTime=999999 is not 1 to 10; the mouse gets 10 (the file keeps its text)"},
    {"KeyDebounce", "255", 0x0A, 0, 30,
     "KeyDebounce=255 is not 0 to 30 in steps of 2; the mouse "
     "gets 30"},
    {"KeyDebounce", "13", 0x0A, 0, 12,
     "KeyDebounce=13 is not 0 to 30 in steps of 2; the mouse "
     "gets 12"},
    {"DPIOffOnFlagValue", "00", 0x05, 1, 0x01,
     "DPIOffOnFlagValue=00 is not 01 to 3F (at least one of the six levels the mouse takes); "
     "the mouse gets 01"},
    {"MotionWakeup", "9", 0x0C, 0, 1, "MotionWakeup=9 is not 0 to 1; the mouse gets 1"},
    {"PowerDownTime", "7", 0x0B, 0, 7, ""},
};

// The profile file's lines with `key`'s value replaced.
std::vector<std::string> withStoredValue(std::vector<std::string> lines, const StoredValue& v) {
    // Every line starting with "key=" is replaced; if the key is missing, the lines come back
    // unchanged.
    for (std::string& line : lines) {
        if (line.starts_with(v.key + "=")) {
            line = v.key + "=" + v.text;
        }
    }
    return lines;
}

// Splits standard error into varloctl's sentences and the trace lines.
std::pair<std::vector<std::string>, std::string> noticesAndTrace(const std::string& err) {
    std::vector<std::string> notices;
    std::string trace;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line)) {
        // Any line with this prefix is a notice; everything else goes to the trace text, which
        // keeps its newlines for `traceLines`.
        if (line.starts_with("varloctl: ")) {
            notices.push_back(line);
        } else {
            trace += line + "\n";
        }
    }
    return {notices, trace};
}

int sentValue(const std::string& trace, const StoredValue& v) {
    for (const auto& line : traceLines(trace)) {
        if (line.direction == '>' && line.bytes[2] == v.command) {
            // Takes the first sent report with the command. For DPIOffOnFlagValue (payload byte 1)
            // that is byte 8 of the 0x05 report.
            return line.bytes[7 + v.payloadByte];
        }
    }
    // Returns -1 so that the value comparison fails too.
    ADD_FAILURE() << v.key << ": no report " << v.command;
    return -1;
}

size_t countMentions(const std::vector<std::string>& notices, const StoredValue& v) {
    return static_cast<size_t>(std::count_if(notices.begin(), notices.end(), [&](const auto& n) {
        // Matches "key=" anywhere in a notice, so one notice that names two keys counts for both.
        return n.find(v.key + "=") != std::string::npos;
    }));
}

} // namespace

TEST_F(VarloctlDevice, ImportedOutOfRangeValuesReachTheMouseAsTheNearestValidOne) {
    // Exports profile 0 as the base file that each case edits.
    ASSERT_EQ(run({"profile", "export", "0", (folder / "base.psf").string()}).exitCode, 0);
    const auto base = varlo::test::readLines(folder / "base.psf");
    for (const StoredValue& v : kStoredValues) {
        const auto file = folder / "maker.psf";
        varlo::test::writeLines(file, withStoredValue(base, v));
        // Importing the unedited base first keeps a value changed by the previous case from
        // carrying over into this one.
        ASSERT_EQ(run({"profile", "import", "0", (folder / "base.psf").string()}).exitCode, 0);
        auto imported = run({"profile", "import", "0", file.string()});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        const auto [importNotices, unused] = noticesAndTrace(imported.err);
        ASSERT_EQ(countMentions(importNotices, v), v.notice.empty() ? 0U : 1U) << imported.err;
        if (!v.notice.empty()) {
            // Profile index 0 is named "profile 1" in the notice, and the notice must start the
            // line.
            EXPECT_EQ(importNotices[0].find("varloctl: profile 1 (\"Profile 1\"): " + v.notice), 0U)
                << importNotices[0];
        }
        // The profile's file keeps the text; the next apply sends the nearest valid value.
        const auto stored = varlo::test::readLines(data / "config" / "default0.psf");
        EXPECT_NE(std::find(stored.begin(), stored.end(), v.key + "=" + v.text), stored.end())
            << v.key;
        auto applied = run({"--trace", "apply", "--full"});
        ASSERT_EQ(applied.exitCode, 0) << applied.err;
        // The full apply sends every group, so `sentValue` finds the report that carries this key.
        EXPECT_EQ(sentValue(noticesAndTrace(applied.err).second, v), v.sent) << v.key << v.text;
    }
}

TEST_F(VarloctlDevice, AProfileFileWithOutOfRangeValuesAtStartIsSaidOnceAndSentClamped) {
    ASSERT_EQ(run({"init"}).exitCode, 0);
    const auto profile = data / "config" / "default0.psf";
    auto lines = varlo::test::readLines(profile);
    for (const StoredValue& v : kStoredValues) {
        // Skips the two values that repeat a key, leaving one out-of-range value for each of four
        // keys.
        if (v.text != "7" && v.text != "13") { // one value per key
            lines = withStoredValue(lines, v);
        }
    }
    // The file is edited directly, so varloctl first sees these values at the next start.
    varlo::test::writeLines(profile, lines);
    auto applied = run({"--trace", "apply", "--full"});
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    const auto [notices, trace] = noticesAndTrace(applied.err);
    // Four values, and the current DPI level (1) that the one level left makes out of range.
    EXPECT_EQ(notices.size(), 5U) << applied.err;
    // A `StoredValue` built only for its key, to count that key's notices.
    EXPECT_EQ(countMentions(notices, {"CurrentDPILevelValue", "", 0, 0, 0, ""}), 1U);
    for (const StoredValue& v : kStoredValues) {
        if (v.text == "7" || v.text == "13") {
            continue;
        }
        EXPECT_EQ(countMentions(notices, v), 1U) << v.key;
        EXPECT_EQ(sentValue(trace, v), v.sent) << v.key;
    }
    // Sending clamped values leaves the file's text untouched.
    EXPECT_EQ(varlo::test::readLines(profile), lines);
}

TEST_F(VarloctlDevice, SetRefusesWhatTheMouseDoesNotTake) {
    const std::pair<std::string, std::string> refused[] = {
        {"power=999999", "power=999999: must be 1 to 10"},
        {"power=0", "power=0: must be 1 to 10"},
        {"debounce=255", "debounce=255: must be 0 to 30"},
        {"debounce=13", "debounce=13: the debounce time goes in steps of 2 ms"},
        {"dpi.mask=00", "at least one level on"},
        {"motion-wakeup=2", "motion-wakeup=2: must be 0 to 1"},
        {"lighting.brightness=4", "lighting.brightness=4: must be 0 to 3"},
    };
    for (const auto& [assignment, message] : refused) {
        auto result = run({"set", assignment});
        EXPECT_EQ(result.exitCode, 1) << assignment;
        // Each refusal names the assignment and the rule it breaks.
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    }
}

// A report the mouse refused is remembered in the data folder: the next process sends it and
// says nothing it did not do.
TEST_F(VarloctlDevice, WhatTheMouseRefusedIsSentByTheNextProcess) {
    // The simulated mouse refuses the write, so the set fails even though the settings are saved.
    auto refused = run({"--sim-fail-writes", "40", "set", "rate=1000"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("; the settings are saved, and what it did not take is sent "
                               "again at the next apply or start"),
              std::string::npos)
        << refused.err;
    // What the mouse holds after a refusal is not known: the next process sends all of it.
    auto next = run({"--trace", "apply"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    std::vector<int> order;
    for (const auto& line : traceLines(next.err)) {
        // Only sent reports are collected, so the status reply is left out of the order.
        if (line.direction == '>') {
            order.push_back(line.bytes[2]);
        }
        if (line.direction == '>' && line.bytes[2] == 0x07) {
            EXPECT_EQ(line.bytes[7], 1); // 1000 Hz
        }
    }
    // After the status request, the next process sends the same sequence as a full apply.
    EXPECT_EQ(order, (std::vector<int>{0x20, 4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 7, 9, 10, 8, 11, 12}));
    // Taken now: the process after that sends only its status request.
    EXPECT_EQ(traceLines(run({"--trace", "apply"}).err).size(), 2U);
}

// A set with no mouse says the change is only saved; the next run with the mouse sends it.
TEST(VarloctlNoMouse, ASetIsOnlySavedAndTheNextRunWithTheMouseSendsIt) {
    TempFolder folder;
    const std::string data = (folder / "d").string();
    // No --simulate and no real mouse, so the set only saves and still exits 0.
    auto set = runVarloctl({"--data-dir", data, "set", "motion-wakeup=0"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_NE(set.err.find("no mouse is connected: the change is only saved"), std::string::npos)
        << set.err;
    auto apply = runVarloctl({"--data-dir", data, "--simulate", "--trace", "apply"});
    ASSERT_EQ(apply.exitCode, 0) << apply.err;
    const auto lines = traceLines(apply.err);
    // The status request, its reply and one report for the saved change.
    ASSERT_EQ(lines.size(), 3U) << apply.err;
    // Bytes 2 to 7 of that report: the command and the first bytes after it.
    EXPECT_EQ(std::vector<int>(lines[2].bytes.begin() + 2, lines[2].bytes.begin() + 8),
              (std::vector<int>{0x0C, 0x00, 0x02, 0x01, 0x01, 0x00}));
}

TEST_F(VarloctlDevice, SetTakesOnlyTheColourSlotsTheLightingModeSends) {
    ASSERT_EQ(run({"init"}).exitCode, 0);
    const std::string before = varlo::test::readBytes(data / "config" / "default0.psf");
    struct Case {
        std::vector<std::string> set;
        std::string said; // on standard error, after "varloctl: "
    };
    const Case refused[] = {
        {{"lighting.mode=6", "lighting.color.7=FF0000"},
         "lighting.color.7=FF0000: the lighting mode 6 has colour slots 0 to 6"},
        {{"lighting.mode=6", "lighting.slot.7=1"},
         "lighting.slot.7=1: the lighting mode 6 has colour slots 0 to 6"},
        {{"lighting.mode=2", "lighting.color.7=00FF00"},
         "lighting.color.7=00FF00: the lighting mode 2 has colour slots 0 to 6"},
        {{"lighting.mode=3", "lighting.color.1=0000FF"},
         "lighting.color.1=0000FF: the lighting mode 3 has colour slot 0 only"},
        {{"lighting.mode=0", "lighting.color.0=0000FF"},
         "lighting.color.0=0000FF: the lighting mode 0 has no colour slots"},
    };
    for (const Case& c : refused) {
        std::vector<std::string> args = {"--trace", "set"};
        args.insert(args.end(), c.set.begin(), c.set.end());
        const auto result = run(args);
        // Colour slots outside the mode's range exit with 2, unlike the range refusals above,
        // which exit with 1.
        EXPECT_EQ(result.exitCode, 2) << c.said;
        EXPECT_NE(result.err.find("varloctl: " + c.said + "\n"), std::string::npos) << result.err;
        // The mouse was brought in line with the profile (two reports), nothing more.
        EXPECT_EQ(traceLines(result.err.substr(0, result.err.find("varloctl: "))).size(), 2U);
    }
    // None of the refused sets changed the profile file.
    EXPECT_EQ(varlo::test::readBytes(data / "config" / "default0.psf"), before);

    // The last slot the flow sends: taken, and a fresh varloctl reads it back.
    ASSERT_EQ(run({"set", "lighting.mode=6", "lighting.color.6=102030"}).exitCode, 0);
    const auto shown = run({"--json", "profile", "show"}).json();
    EXPECT_EQ(shown["lighting1"]["mode"][0], 6);
    // The colour is read back at mode 6, slot 6.
    EXPECT_EQ(shown["lighting1"]["fixedColor"][6][6], "102030");
}
