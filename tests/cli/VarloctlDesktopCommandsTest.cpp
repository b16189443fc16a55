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
// Each test gets its own temporary folder. The data folder and the autostart entry both live
// inside it, so `entry` is the file that `autostart on` writes under the XDG_CONFIG_HOME that
// `run` sets.
class VarloctlDesktop : public testing::Test {
protected:
    // Never the user's own autostart folder.
    varlo::test::RunResult run(std::vector<std::string> args, std::vector<std::string> env = {}) {
        // The options go before the caller's arguments so they precede the command word.
        args.insert(args.begin(), {"--data-dir", data.string()});
        // Pushed after the caller's entries, so it applies even when a caller removes HOME.
        // Judging by the cases here, "-u" drops a variable and "-C" sets the working folder.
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
    // All three subcommands must refuse in the same way, even "status", which writes nothing.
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

// Opening a FIFO blocks until the other end is opened, so this test only finishes if neither
// command opens these paths as ordinary files.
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
    // An entry that is not a regular file counts as no entry, so status succeeds and reports off.
    EXPECT_NE(status.out.find("Autostart is off"), std::string::npos) << status.out;
}

TEST_F(VarloctlDesktop, TheAutostartEntryStartsTheDataFolderThatWasChosen) {
    const std::string cfg = "XDG_CONFIG_HOME=" + (folder / "cfg").string();
    // The name holds a space, a dollar sign, double quotes and a percent sign, so it exercises
    // Exec quoting.
    const std::string odd = (folder / "my $data \"50%\"").string();
    struct Case {
        const char* name;
        std::vector<std::string> args; // before "autostart on"
        std::vector<std::string> env;
        std::string exec;   // what Exec holds after the program, as the file has it
        std::string folder; // what status says the entry starts; empty: the default folder
    };
    const Case cases[] = {
        {"--data-dir",
         {"--data-dir", data.string()},
         {},
         " --data-dir " + data.string(),
         data.string()},
        {"--data-dir with characters Exec quotes",
         {"--data-dir", odd},
         {},
         " --data-dir \"" + (folder / "my \\\\$data \\\\\"50%%\\\\\"\"").string(),
         odd},
        {"a relative --data-dir, made absolute",
         {"--data-dir", "rel"},
         {"-C", folder.path().string()},
         " --data-dir " + (folder / "rel").string(),
         (folder / "rel").string()},
        {"VARLO_DATA_DIR",
         {},
         {"VARLO_DATA_DIR=" + data.string()},
         " --data-dir " + data.string(),
         data.string()},
        {"the default folder", {}, {"-u", "VARLO_DATA_DIR"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> env = c.env;
        env.push_back(cfg);
        std::vector<std::string> on = c.args;
        on.insert(on.end(), {"autostart", "on"});
        // Only XDG_CONFIG_HOME is shared between cases, so every case rewrites the same entry and
        // the checks below see only that case's Exec line.
        const auto result = runVarloctl(on, RunOptions{.env = env});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string bytes = varlo::test::readBytes(entry);
        const size_t exec = bytes.find("\nExec=");
        ASSERT_NE(exec, std::string::npos) << bytes;
        // Cuts from just after the newline up to the next newline, leaving "Exec=..." without line
        // ends.
        const std::string line = bytes.substr(exec + 1, bytes.find('\n', exec + 1) - exec - 1);
        const std::string ending = c.exec + " --hidden";
        EXPECT_TRUE(line.ends_with(ending)) << line << "\nwanted the end: " << ending;
        // "--data-dir" appears exactly when the case expects a chosen folder; the default folder
        // must leave it out.
        EXPECT_EQ(line.find("--data-dir") == std::string::npos, c.exec.empty()) << line;

        // Another varloctl, on no chosen folder, reads back what the entry starts.
        const auto status = runVarloctl({"--json", "autostart", "status"},
                                        RunOptions{.env = {"-u", "VARLO_DATA_DIR", cfg}});
        ASSERT_EQ(status.exitCode, 0) << status.err;
        EXPECT_EQ(status.json()["autostart"], true);
        EXPECT_EQ(status.json()["dataFolder"], c.folder.empty() ? nlohmann::ordered_json(nullptr)
                                                                : nlohmann::ordered_json(c.folder));
        const auto text =
            runVarloctl({"autostart"}, RunOptions{.env = {"-u", "VARLO_DATA_DIR", cfg}});
        EXPECT_NE(text.out.find(c.folder.empty() ? "it starts the default data folder."
                                                 : "it starts the data folder " + c.folder + "."),
                  std::string::npos)
            << text.out;
    }
}
