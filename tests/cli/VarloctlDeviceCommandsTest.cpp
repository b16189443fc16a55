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

std::vector<TraceLine> traceLines(const std::string& text) {
    std::vector<TraceLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TraceLine parsed;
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
    ASSERT_EQ(lines.size(), 3U) << result.err;
    EXPECT_EQ(lines[0].direction, '>');
    EXPECT_EQ(lines[0].bytes[2], 0x20);
    EXPECT_EQ(lines[1].direction, '<');
    EXPECT_EQ(lines[2].direction, '>');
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
    ASSERT_EQ(lines.size(), 18U);
    std::vector<int> order;
    for (size_t i = 2; i < lines.size(); ++i) {
        order.push_back(lines[i].bytes[2]);
        if (i > 2) {
            EXPECT_EQ(lines[i].ms - lines[i - 1].ms, 60);
        }
    }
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
    EXPECT_EQ(json["dpi"]["current"], 0);
    EXPECT_EQ(json["pollingRateName"], "1000Hz");
    auto lines = run({"--json", "--sim-push", "4,2", "watch"});
    EXPECT_EQ(lines.json().dump(), R"({"event":"push","level":2,"rate":"250Hz"})");
}

TEST_F(VarloctlDevice, StatusAndSensorChange) {
    auto json = run({"--json", "--sim-battery", "57,2", "status"}).json();
    EXPECT_EQ(json.dump(),
              R"({"sensorId":"0x3335","sensorCode":53,"battery":100,"chargeState":2})");
    auto changed = run({"--sim-sensor", "0x12", "status"});
    ASSERT_EQ(changed.exitCode, 0);
    EXPECT_EQ(changed.out, "sensor 0x3212 (code 0x12), battery 10%, on battery\n");
    EXPECT_EQ(varlo::test::readLines(data / "config" / "config.ini")[2], "PreST=0xCDED");
    EXPECT_EQ(run({"--sim-not-ready", "2", "status"}).exitCode, 1);
}

TEST_F(VarloctlDevice, DevicesShowsRolesAndPresence) {
    auto json = run({"--json", "--sim-devices", "receiver", "devices"}).json();
    EXPECT_EQ(json["wiredPresent"], 0);
    EXPECT_EQ(json["receiverPresent"], 1);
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
    ASSERT_EQ(run({"init"}).exitCode, 0);
    const std::string before = varlo::test::readBytes(data / "config" / "default0.psf");
    for (const auto& args : bad) {
        auto result = run([&] {
            std::vector<std::string> all = {"--trace"};
            all.insert(all.end(), args.begin(), args.end());
            return all;
        }());
        EXPECT_EQ(result.exitCode, 1) << args.back();
        EXPECT_FALSE(result.err.find("varloctl: ") == std::string::npos) << args.back();
        EXPECT_EQ(traceLines(result.err.substr(0, result.err.find("varloctl: "))).size(), 2U)
            << args.back();
    }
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
