// varloctl's desktop commands: where the autostart entry goes, and files there or in the data
// folder that are no small regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "VarloctlRunner.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using varlo::test::RunOptions;
using varlo::test::runVarloctl;
using varlo::test::TempFolder;

namespace {
class VarloctlDesktop : public testing::Test {
protected:
    // Never the user's own autostart folder.
    varlo::test::RunResult run(std::vector<std::string> args, std::vector<std::string> env = {}) {
        args.insert(args.begin(), {"--data-dir", data.string()});
        env.push_back("XDG_CONFIG_HOME=" + (folder / "cfg").string());
        return runVarloctl(args, RunOptions{.env = env});
    }

    TempFolder folder;
    std::filesystem::path data = folder / "data";
    std::filesystem::path entry = folder / "cfg" / "autostart" / "varlo.desktop";
};
} // namespace

TEST_F(VarloctlDesktop, WithoutHomeAutostartIsRefusedNotWrittenInTheWorkingFolder) {
    // The program's private runtime folder needs no HOME when XDG_RUNTIME_DIR is set.
    std::filesystem::create_directories(folder / "run");
    ::chmod((folder / "run").c_str(), 0700);
    const std::string runtime = "XDG_RUNTIME_DIR=" + (folder / "run").string();
    for (const char* state : {"on", "off", "status"}) {
        const auto result = runVarloctl({"--data-dir", data.string(), "autostart", state},
                                        RunOptions{.env = {"-u", "HOME", "-u", "XDG_CONFIG_HOME",
                                                           "-C", folder.path().string(), runtime}});
        EXPECT_EQ(result.exitCode, 1) << state;
        EXPECT_NE(result.err.find("HOME is not set"), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(folder / ".config")) << state;
    }
    // An absolute XDG_CONFIG_HOME is enough.
    const auto result = run({"autostart", "on"}, {"-u", "HOME", runtime});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(entry));
}

TEST_F(VarloctlDesktop, AFifoAtVarloConfOrTheEntryDoesNotHangTheCommands) {
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(entry.parent_path());
    ASSERT_EQ(::mkfifo((data / "varlo.conf").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
    const auto set = run({"set-option", "low-battery=20"});
    EXPECT_EQ(set.exitCode, 1); // nothing can be written over a FIFO
    EXPECT_NE(set.err.find("varlo.conf"), std::string::npos) << set.err;
    const auto status = run({"autostart", "status"});
    EXPECT_EQ(status.exitCode, 0) << status.err;
    EXPECT_NE(status.out.find("Autostart is off"), std::string::npos) << status.out;
}
