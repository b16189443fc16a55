// What varloctl sets of the desktop side: starting with the session, the low-battery warning and
// whether profiles follow the program in front.
#include "cli/Commands.h"
#include "common/GuardedSave.h"
#include "desktop/Autostart.h"
#include "desktop/VarloOptions.h"
#include "settings/StartupLoad.h"

namespace varlo::cli {

namespace {

// The folder is made before varlo.conf in it is read or written, so a first run works on an empty
// home. A folder that already exists is not an error, and a failure to create it becomes a
// CommandError with status 1.
std::filesystem::path dataFolderOf(const CliContext& context) {
    const std::filesystem::path folder = context.dataFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw CommandError{"cannot create the data folder " + folder.string() + ": " +
                           error.message()};
    }
    return folder;
}

// varlo.conf as it is now with `options` written over it; should another program write it
// between the read and the write, its version is kept beside it and said.
void saveOptions(CliContext& context, const std::filesystem::path& data,
                 const VarloOptions& options, FileFingerprints& prints) {
    const GuardedSave save = SaveUnlessChangedElsewhere(
        prints, VarloOptionsFile(data), VarloOptionsBytes(options), {kVarloOptionsLimit});
    // Writing beside the other program's version still counts as saved, so the note below is only
    // reached when requireSaved did not throw.
    CliContext::requireSaved(save.saved);
    if (save.outcome == SaveOutcome::WrittenBesideTheirs) {
        *context.err << "varloctl: " << DescribeTheirsKept(save, VarloOptionsFile(data)) << '\n';
    }
}

// The window program installed beside varloctl, else the name PATH finds.
std::string windowProgram() {
    // The varlo in varloctl's own folder comes first, so autostart starts the matching install;
    // with an error_code, a missing or unreadable path gives false instead of throwing, and the
    // bare name is used.
    const std::filesystem::path beside = executableFolder() / "varlo";
    std::error_code error;
    return std::filesystem::is_regular_file(beside, error) ? beside.string() : "varlo";
}

} // namespace

void addDesktopCommands(CLI::App& app, CliContext& context) {
    CLI::App* autostart =
        app.add_subcommand("autostart", "start Varlo with the desktop session, in the tray");
    // The state is stored in args.sensor; one command per process leaves it free. With the default
    // "status", plain `autostart` only reports.
    autostart->add_option("state", context.args.sensor, "on, off or status")
        ->check(CLI::IsMember({"on", "off", "status"}))
        ->default_val("status");
    autostart->callback([&context] {
        const std::filesystem::path folder = AutostartFolderOfUser();
        // Checked before anything is written, so an unusable environment changes nothing.
        if (folder.empty()) {
            throw CommandError{"cannot find the autostart folder: HOME is not set (or not an "
                               "absolute path) and XDG_CONFIG_HOME is not an absolute path; "
                               "nothing was changed"};
        }
        const std::filesystem::path data = dataFolderOf(context);
        FileFingerprints prints;
        // prints records varlo.conf as it was read; saveOptions compares against it to notice
        // another writer.
        VarloOptions options = LoadVarloOptions(data, &prints);
        const std::string& wanted = context.args.sensor;
        if (wanted == "on" || wanted == "off") {
            options.autostart = wanted == "on";
            // The desktop entry is written or removed first; if that fails, requireSaved throws
            // and varlo.conf keeps its old autostart value.
            CliContext::requireSaved(options.autostart ? EnableAutostart(folder, windowProgram(),
                                                                         context.chosenDataFolder())
                                                       : DisableAutostart(folder));
            saveOptions(context, data, options, prints);
        }
        // What the entry starts, as the session will read it.
        const std::optional<std::string> started = AutostartDataFolder(folder);
        if (context.json) {
            context.print(Json{
                {"autostart", started.has_value()},
                {"entry", AutostartEntry(folder).string()},
                {"dataFolder", started && !started->empty() ? Json(*started) : Json(nullptr)}});
        } else if (!started) {
            context.print("Autostart is off (" + AutostartEntry(folder).string() + ").\n");
        } else {
            context.print("Autostart is on (" + AutostartEntry(folder).string() + "): it starts " +
                          (started->empty() ? std::string("the default data folder")
                                            : "the data folder " + *started) +
                          ".\n");
        }
    });

    CLI::App* setOption = app.add_subcommand(
        "set-option", "Varlo's own settings: low-battery=PCT, follow-programs=on|off");
    setOption
        ->add_option("assignments", context.args.assignments,
                     "low-battery=PCT (0: off); follow-programs=on|off (profiles follow the "
                     "program in front)")
        ->required();
    setOption->callback([&context] {
        const std::filesystem::path data = dataFolderOf(context);
        FileFingerprints prints;
        VarloOptions options = LoadVarloOptions(data, &prints);
        // Assignments apply in order, so a repeated key keeps its last value ("low-battery=20
        // low-battery=5" saves 5). The first bad one throws before anything is saved.
        for (const std::string& assignment : context.args.assignments) {
            const auto equals = assignment.find('=');
            const std::string key = assignment.substr(0, equals);
            // follow-programs is matched first, so its value never reaches numberArgument.
            if (equals != std::string::npos && key == "follow-programs") {
                const std::string value = assignment.substr(equals + 1);
                if (value != "on" && value != "off") {
                    throw CommandError{"follow-programs takes on or off"};
                }
                options.followPrograms = value == "on";
                continue;
            }
            if (equals == std::string::npos || key != "low-battery") {
                throw CommandError{"unknown option \"" + assignment +
                                   "\" (the options: low-battery=PCT, follow-programs=on|off)"};
            }
            // numberArgument also takes 0x hexadecimal, so "low-battery=0x14" sets 20.
            const int64_t percent = numberArgument(assignment.substr(equals + 1), "low-battery");
            if (percent < 0 || percent > 100) {
                throw CommandError{"low-battery takes a percentage from 0 (off) to 100"};
            }
            options.lowBatteryPercent = static_cast<int>(percent);
        }
        saveOptions(context, data, options, prints);
        // In text mode a successful set-option prints nothing.
        if (context.json) {
            context.print(Json{{"lowBatteryPercent", options.lowBatteryPercent},
                               {"autostart", options.autostart},
                               {"followPrograms", options.followPrograms}});
        }
    });
}

} // namespace varlo::cli
