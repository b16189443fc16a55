// varloctl profile programs: the three programs a profile follows (its GameFile0..2), listed,
// set or cleared.
#include "cli/Commands.h"
#include "common/Utf16.h"
#include "settings/ProfileFile.h"
#include "settings/TextLimits.h"

namespace varlo::cli {

namespace {

// The slots map to consecutive setting ids, PS_GameFile0 plus 0, 1 and 2, in both listing and
// change.
constexpr int kProgramSlots = 3;

// This reads the store as it already is; callers load it first. JSON output gives all three
// strings in slot order, empty ones included, while text output shows "(none)" for an empty slot.
void listPrograms(CliContext& context, int index) {
    const ProfileRecord& record = context.store.profiles[static_cast<size_t>(index)];
    if (context.json) {
        Json programs = Json::array();
        for (int slot = 0; slot < kProgramSlots; ++slot) {
            programs.push_back(utf8(record.settingValue(PS_GameFile0 + slot)));
        }
        context.print(Json{{"profile", index}, {"programs", programs}});
        return;
    }
    std::string text;
    for (int slot = 0; slot < kProgramSlots; ++slot) {
        const std::string program = utf8(record.settingValue(PS_GameFile0 + slot));
        text += std::to_string(slot) + "  " + (program.empty() ? "(none)" : program) + "\n";
    }
    context.print(text);
}

// A slot's text goes into one line of the profile file: no line breaks, no control characters.
std::u16string programArgument(const std::string& program) {
    // Spaces and tabs are trimmed from the end first, then from the front, so "  game.exe\t"
    // becomes "game.exe". When only blanks are left, the erase removes the whole text, so "  "
    // ends up empty and is refused.
    std::u16string text = fromUtf8(program);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) {
        text.pop_back();
    }
    text.erase(0, text.find_first_not_of(u" \t") == std::u16string::npos
                      ? text.size()
                      : text.find_first_not_of(u" \t"));
    if (text.empty()) {
        throw CommandError{"the program is empty (to empty a slot: clear SLOT)"};
    }
    if (HoldsControlCharacter(text)) {
        throw CommandError{DescribeControlCharacterRefused("the program")};
    }
    // The limit counts UTF-16 code units of the trimmed text, not UTF-8 bytes.
    if (text.size() > kMaxNameLength) {
        throw CommandError{"the program is longer than Varlo keeps (" +
                           std::to_string(kMaxNameLength) + " characters)"};
    }
    return text;
}

// Load, change the one setting, save, then list from the same in-memory store, so the printed list
// shows the value just written. Clear takes this same path with an empty string.
void change(CliContext& context, int index, int slot, std::u16string program) {
    context.load();
    context.store.profiles[static_cast<size_t>(index)].setSettingValue(PS_GameFile0 + slot,
                                                                       std::move(program));
    context.SaveChanges(); // inside the window: its save after the command
    listPrograms(context, index);
}

} // namespace

void addProfileProgramsCommand(CLI::App* profile, CliContext& context) {
    CLI::App* programs = profile->add_subcommand(
        "programs", "the programs a profile follows: list, set SLOT PROGRAM, clear SLOT");
    programs->add_option("index", context.args.index, "profile 0..4")
        ->required()
        ->check(CLI::Range(0, 4));
    programs->require_subcommand(0, 1);

    CLI::App* set = programs->add_subcommand("set", "name a program (path or file name) in a slot");
    set->add_option("slot", context.args.slot, "slot 0..2")->required()->check(CLI::Range(0, 2));
    set->add_option("program", context.args.program, "/usr/bin/xonotic, eldenring.exe ...")
        ->required();
    // programArgument is evaluated before change runs, so a refused name throws before anything is
    // loaded or saved.
    set->callback([&context] {
        change(context, context.args.index, context.args.slot,
               programArgument(context.args.program));
    });

    CLI::App* clear = programs->add_subcommand("clear", "empty a slot");
    clear->add_option("slot", context.args.slot, "slot 0..2")->required()->check(CLI::Range(0, 2));
    clear->callback(
        [&context] { change(context, context.args.index, context.args.slot, std::u16string()); });

    // This lists only for a bare "programs INDEX". set and clear print the list themselves through
    // change.
    programs->callback([&context, programs] {
        if (programs->get_subcommands().empty()) {
            context.load();
            listPrograms(context, context.args.index);
        }
    });
}

} // namespace varlo::cli
