/*
 * Registers the "profile" subcommands list, show, active, programs, export and import over the
 * PROFILE_COUNT profiles in the SettingsStore. The reading commands load the context and print
 * JSON or text. Setting the active profile, or importing into the active one, can instead run a
 * device session: startDevice, scheduling the whole profile, settle and finishDevice send what
 * differs to the mouse. Otherwise SaveChanges writes the change. Indices given on the command line
 * go through profileIndexArgument.
 */
#include <sstream>

#include "cli/Commands.h"
#include "cli/ProfileJson.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileShowList.h"

namespace varlo::cli {

namespace {

// JSON exposes the raw show-list positions and show count, while text asks ReadProfileShowList
// which index is shown and marks the active profile with "*".
void listProfiles(CliContext& context) {
    const SettingsStore& store = context.store;
    const int active = store.activeProfileIndex();
    if (context.json) {
        Json showList = Json::array();
        for (int position = 0; position < PROFILE_COUNT; ++position) {
            showList.push_back(store.appSettings.profileShowList(position));
        }
        Json profiles = Json::array();
        for (int i = 0; i < PROFILE_COUNT; ++i) {
            profiles.push_back({{"index", i},
                                {"name", utf8(store.profiles[static_cast<size_t>(i)].settingValue(
                                             PS_ProfileName))}});
        }
        context.print(Json{{"active", active},
                           {"showCount", store.appSettings.profileShowCount()},
                           {"showList", showList},
                           {"profiles", profiles}});
        return;
    }
    const ProfileShowList shown = ReadProfileShowList(store.appSettings);
    std::ostringstream out;
    for (int i = 0; i < PROFILE_COUNT; ++i) {
        // "shown " carries a trailing space so that it matches the width of "hidden" and the names
        // stay aligned.
        out << (i == active ? "* " : "  ") << i << "  " << (shown.shows(i) ? "shown " : "hidden")
            << "  " << utf8(store.profiles[static_cast<size_t>(i)].settingValue(PS_ProfileName))
            << '\n';
    }
    context.print(out.str());
}

} // namespace

void addProfileCommands(CLI::App& app, CliContext& context) {
    CLI::App* profile =
        app.add_subcommand("profile", "list, show, switch, import and export profiles");
    profile->require_subcommand(1);

    profile->add_subcommand("list", "the five profiles, which are shown, which is active")
        ->callback([&context] {
            context.load();
            listProfiles(context);
        });

    CLI::App* show = profile->add_subcommand("show", "every field of a profile (default: active)");
    CLI::Option* showOption = show->add_option("index", context.args.index, "profile 0..4");
    show->callback([&context, showOption] {
        context.load();
        // Without an index, the active profile is shown.
        const int index = showOption->count() == 0
                              ? context.store.activeProfileIndex()
                              : CliContext::profileIndexArgument(context.args.index);
        const ProfileRecord& record = context.store.profiles[static_cast<size_t>(index)];
        if (context.json) {
            context.print(profileJson(record, index));
        } else {
            context.print(profileText(record, index));
        }
    });

    CLI::App* active = profile->add_subcommand("active", "show or set the active profile");
    CLI::Option* activeOption = active->add_option("index", context.args.index, "profile 0..4");
    active->callback([&context, activeOption] {
        // The device path is taken only when an index is given and a device is wanted. A plain
        // query, or a switch without a device, goes through load and SaveChanges instead.
        if (activeOption->count() != 0 && context.deviceWanted()) {
            // A switch as the profile bar makes it: the mouse gets whatever differs.
            context.startDevice();
            const int index = CliContext::profileIndexArgument(context.args.index);
            // A host window performs the switch itself. Without one, the current profile is set,
            // the whole profile is scheduled for the link, and settle and finishDevice end the
            // device session.
            if (context.host != nullptr) {
                context.host->switchProfile(index);
            } else {
                context.store.appSettings.setCurrentProfile(index);
                context.link().ScheduleWholeProfile();
                context.settle();
                context.finishDevice();
            }
        } else {
            context.load();
            if (activeOption->count() != 0) {
                context.store.appSettings.setCurrentProfile(
                    CliContext::profileIndexArgument(context.args.index));
                context.SaveChanges();
            }
        }
        // The index is read back from the store, so the output reflects any switch just made.
        const int index = context.store.activeProfileIndex();
        if (context.json) {
            context.print(Json{{"active", index}});
        } else {
            context.print(std::to_string(index) + "\n");
        }
    });

    addProfileProgramsCommand(profile, context);

    CLI::App* exportCommand = profile->add_subcommand("export", "write a profile to a .psf file");
    exportCommand->add_option("index", context.args.index, "profile 0..4")->required();
    exportCommand->add_option("file", context.args.file, "the .psf file to write")->required();
    exportCommand->callback([&context] {
        context.load();
        const int index = CliContext::profileIndexArgument(context.args.index);
        CliContext::requireSaved(
            ExportProfile(context.store, index, context.fileArgument(context.args.file)));
    });

    CLI::App* importCommand = profile->add_subcommand("import", "read a .psf file into a profile");
    importCommand->add_option("index", context.args.index, "profile 0..4")->required();
    importCommand->add_option("file", context.args.file, "the .psf file to read")->required();
    importCommand->callback([&context] {
        // The index is checked before load, so a bad index fails without loading anything.
        const int index = CliContext::profileIndexArgument(context.args.index);
        context.load();
        // The mouse is involved only when the target is the active profile and a device is wanted;
        // this is decided before the import runs.
        const bool toMouse = index == context.store.activeProfileIndex() && context.deviceWanted();
        if (toMouse) {
            context.startDevice();
        }
        const ImportOutcome outcome = ImportProfile(
            context.store, index, context.fileArgument(context.args.file), context.library);
        // The flag is OR-ed so that a change recorded earlier is never cleared.
        context.libraryChanged = context.libraryChanged || outcome.libraryChanged;
        // Notices are reported before the parse check, so they appear even when the file turns out
        // unreadable.
        context.reportNotices();
        if (!outcome.parsed) {
            throw CommandError{context.args.file +
                               " is not a readable profile file; the profile is unchanged"};
        }
        // Both conditions are checked again after the import. If the index is no longer the active
        // one, the change is saved through SaveChanges instead of being sent to the mouse.
        if (toMouse && index == context.store.activeProfileIndex()) {
            // The imported profile is the one the mouse plays: it gets what differs, and the
            // session's end saves it.
            context.link().ScheduleWholeProfile();
            context.settle();
            context.finishDevice();
        } else {
            context.SaveChanges();
        }
    });
}

} // namespace varlo::cli
