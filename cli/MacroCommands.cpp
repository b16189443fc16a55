/*
 * Registers the "macro" subcommands list, show, export, import, import-library, export-library and
 * save over the loaded MacroLibrary. Helpers render an item as JSON or as an indented text line,
 * resolve a macro id or a "S0"/"S0/S1" folder argument into a MacroItemLocation, and turn playback
 * pairing notes into warnings. Each callback calls context.load() first. The import commands set
 * library.selection, pass the ImportResult to reportImport, which throws on every failure status,
 * and only then call saveLibrary, which cuts overlong names, marks the library changed and saves.
 * Several commands keep the macro id in context.args.sensor.
 */
#include <sstream>

#include "cli/Commands.h"
#include "common/Utf16.h"
#include "macros/LibraryImport.h"
#include "macros/MacroLibraryFile.h"
#include "macros/MacroStepText.h"
#include "settings/TextLimits.h"
#include "settings/TextNames.h"

namespace varlo::cli {

namespace {

// Renders a step as eight hex digits, two per byte, from byte 0 to byte 3. For example, bytes 01,
// 2A, 00 and 10 appear as those digit pairs in that order.
std::string stepHex(MacroAction step) {
    std::u16string text;
    for (int b = 0; b < 4; ++b) {
        text += hexDigits(actionByte(step, b), 2);
    }
    return toUtf8(text);
}

// The location fields are always present, and both flags are reduced to 0 or 1 whatever nonzero
// value is stored. The "macro" object appears only for a non-folder item whose macro is set; its
// steps follow MacroActionNum, while commandNum counts the playback commands, which can differ.
Json itemJson(const MacroItem& item, const MacroItemLocation& location) {
    Json json{{"stage", location.stage},
              {"stage0Index", location.stage0Index},
              {"stage1Index", location.stage1Index},
              {"stage2Index", location.stage2Index},
              {"name", utf8(item.name)},
              {"isFolder", item.isFolder != 0 ? 1 : 0},
              {"isOpen", item.isOpen != 0 ? 1 : 0}};
    if (item.isFolder == 0 && item.macro) {
        const MacroKey& macro = *item.macro;
        Json steps = Json::array();
        for (uint32_t i = 0; i < macro.MacroActionNum; ++i) {
            steps.push_back(stepHex(macro.GetAction(i)));
        }
        json["macro"] = {{"index", macro.MacroKeyIndex},
                         {"loopType", macro.MacroKeyLoopType},
                         {"loopNum", macro.MacroKeyLoopNum},
                         {"actionNum", macro.MacroActionNum},
                         {"commandNum", PlaybackOf(macro).commands.size()},
                         {"steps", steps}};
    }
    return json;
}

// Indents two spaces per stage and marks an open folder "[-]", a closed one "[+]" and a macro with
// four spaces. For example, a macro at slot 3 of top-level folder 2 prints as "  name  @1:2/3/0"
// followed by its id, step and command counts, and repeat type.
std::string itemLine(const MacroItem& item, const MacroItemLocation& location) {
    std::ostringstream out;
    out << std::string(static_cast<size_t>(2 * location.stage), ' ');
    out << (item.isFolder != 0 ? (item.isOpen != 0 ? "[-] " : "[+] ") : "    ") << utf8(item.name)
        << "  @" << location.stage << ":" << location.stage0Index << "/" << location.stage1Index
        << "/" << location.stage2Index;
    if (item.isFolder == 0 && item.macro) {
        out << "  id=" << item.macro->MacroKeyIndex << " steps=" << item.macro->MacroActionNum
            << " commands=" << PlaybackOf(*item.macro).commands.size()
            << " repeat=" << int{item.macro->MacroKeyLoopType};
        // Only repeat type 2 carries a count, printed as for example "repeat=2x5".
        if (item.macro->MacroKeyLoopType == 2) {
            out << "x" << int{item.macro->MacroKeyLoopNum};
        }
    }
    return out.str() + "\n";
}

// The tree in display order with every folder expanded, so that nothing is hidden.
std::string treeText(const MacroLibrary& library) {
    std::string out;
    // Each level stops at its first free slot, so items past a free slot are never listed. Only
    // folders are descended into; a macro row is followed directly by the next slot.
    for (int s0 = 0; s0 < FOLDER_SLOTS && !library.level0(s0).isFree(); ++s0) {
        out += itemLine(library.level0(s0), {0, s0, 0, 0});
        if (library.level0(s0).isFolder == 0) {
            continue;
        }
        for (int s1 = 0; s1 < FOLDER_SLOTS && !library.level1(s0, s1).isFree(); ++s1) {
            out += itemLine(library.level1(s0, s1), {1, s0, s1, 0});
            if (library.level1(s0, s1).isFolder == 0) {
                continue;
            }
            // Stage 2 is the deepest level walked, so its items are printed without looking inside
            // them.
            for (int s2 = 0; s2 < FOLDER_SLOTS && !library.level2(s0, s1, s2).isFree(); ++s2) {
                out += itemLine(library.level2(s0, s1, s2), {2, s0, s1, s2});
            }
        }
    }
    return out;
}

// The macro with identifier `id`, or CommandError.
MacroItemLocation macroLocation(const MacroLibrary& library, const std::string& id) {
    // The scan visits every item and overwrites found on each match, so if two macros share an id,
    // the last one in file order is returned.
    const int64_t wanted = numberArgument(id, "macro id");
    MacroItemLocation found = MacroItemLocation::none();
    library.ForEachItemInFileOrder([&](const MacroItem& item, const MacroItemLocation& at) {
        if (item.isFolder == 0 && item.macro && item.macro->MacroKeyIndex == wanted) {
            found = at;
        }
    });
    // This test relies on MacroItemLocation::none() carrying a negative stage.
    if (found.stage < 0) {
        throw CommandError{"No macro has the id " + id + " (varloctl macro list shows them)."};
    }
    return found;
}

// A folder given as its slots, "S0" or "S0/S1" (as varloctl macro list shows them).
MacroItemLocation folderLocation(const MacroLibrary& library, const std::string& text) {
    // "2" gives stage 0 with stage0Index 2, and "2/0" gives stage 1 with stage0Index 2 and
    // stage1Index 0. The location is checked with isValid before ItemAt is called, and a free slot
    // or a macro at that place throws just like an empty one.
    MacroItemLocation location{0, 0, 0, 0};
    const auto slash = text.find('/');
    location.stage0Index = static_cast<int32_t>(numberArgument(text.substr(0, slash), "folder"));
    if (slash != std::string::npos) {
        location.stage = 1;
        location.stage1Index =
            static_cast<int32_t>(numberArgument(text.substr(slash + 1), "folder"));
    }
    const MacroItem* item = location.isValid() ? library.ItemAt(location) : nullptr;
    if (item == nullptr || item->isFree() || item->isFolder == 0) {
        throw CommandError{"No folder at " + text +
                           " (give its slots as varloctl macro list shows them, e.g. 2 or 2/0)."};
    }
    return location;
}

// One sentence per played key step without its other half.
std::vector<std::string> unmatchedWarnings(const MacroKey& macro, const MacroPlayback& playback) {
    // playback.steps is indexed in parallel with the macro's actions, and i + 1 numbers steps from
    // 1, as show's text list does. Every pairing other than None and NeverReleased is reported as
    // a release without a press.
    std::vector<std::string> warnings;
    for (uint32_t i = 0; i < playback.steps.size(); ++i) {
        const StepPairing pairing = playback.steps[i].pairing;
        if (pairing == StepPairing::None) {
            continue;
        }
        const std::string key = utf8(DescribeAction(macro.GetAction(i)).text);
        warnings.push_back(pairing == StepPairing::NeverReleased
                               ? key + " is pressed at step " + std::to_string(i + 1) +
                                     " and never released: it stays down after the macro"
                               : key + " is released at step " + std::to_string(i + 1) +
                                     " without a press before it");
    }
    return warnings;
}

// Delay, and any value not listed, maps to "delay".
const char* iconName(StepIcon icon) {
    switch (icon) {
    case StepIcon::Pressed:
        return "pressed";
    case StepIcon::Released:
        return "released";
    case StepIcon::Delay:
    default:
        return "delay";
    }
}

// The cut count becomes a notice that is reported at once; for example, 1 gives "1 name was longer
// than …". libraryChanged is set before SaveChanges so that the save treats the library as
// changed.
void saveLibrary(CliContext& context) {
    // An imported name longer than a name can be is cut, and said.
    if (const int cut = CutLongNames(*context.library); cut > 0) {
        context.store.notices.push_back(
            std::to_string(cut) + (cut == 1 ? " name was" : " names were") + " longer than " +
            std::to_string(kMaxNameLength) + " characters and cut to that length");
        context.reportNotices();
    }
    context.libraryChanged = true;
    context.SaveChanges();
}

// Imported returns normally, printing a recount message to the error stream and queuing a notice
// for mended names. Every other status throws CommandError, so callers reach saveLibrary only
// after a successful import.
void reportImport(CliContext& context, const ImportResult& result, const std::string& file) {
    switch (result.status) {
    case ImportStatus::Imported:
        if (result.recounted > 0) {
            // The file's count would have played fewer steps than the macro lists.
            *context.err << "varloctl: " << file << ": " << result.recounted
                         << (result.recounted == 1 ? " macro stored" : " macros stored")
                         << " a command count that disagrees with its steps; the count of the "
                            "steps is used\n";
        }
        if (result.namesMended > 0) {
            context.store.notices.push_back(DescribeReplacedNames(file, result.namesMended));
        }
        return;
    case ImportStatus::Unreadable:
        throw CommandError{file + " is not a macro file that can be read; nothing was imported."};
    case ImportStatus::NoItem:
        throw CommandError{file + " names no macro or folder to import; nothing was imported."};
    case ImportStatus::NameTaken:
        throw CommandError{"A macro or folder of that name is already there; nothing was "
                           "imported."};
    case ImportStatus::NoRoom:
        throw CommandError{"The folder is full (60 items); nothing was imported."};
    }
}

} // namespace

void addMacroCommands(CLI::App& app, CliContext& context) {
    CLI::App* macro = app.add_subcommand("macro", "the macro library");
    // In CLI11 this demands exactly one of the subcommands below.
    macro->require_subcommand(1);
    macro->add_subcommand("list", "every folder and macro with its location")->callback([&context] {
        context.load();
        const MacroLibrary& library = *context.library;
        if (context.json) {
            Json items = Json::array();
            library.ForEachItemInFileOrder(
                [&items](const MacroItem& item, const MacroItemLocation& at) {
                    items.push_back(itemJson(item, at));
                });
            // JSON lists items in file order through ForEachItemInFileOrder, while text uses
            // treeText's display order.
            context.print(Json{{"nextMacroKeyIndex", library.nextMacroKeyIndex}, {"items", items}});
            return;
        }
        const std::string tree = treeText(library);
        // The tree text is empty only when level-0 slot 0 is free.
        context.print(tree.empty() ? "The macro library is empty.\n" : tree);
    });
    CLI::App* show =
        macro->add_subcommand("show", "one macro's steps as the macro manager lists them");
    // The macro id is stored in context.args.sensor, the same field dpi-table uses for its sensor.
    show->add_option("id", context.args.sensor, "the macro's id (macro list shows it)")->required();
    show->callback([&context] {
        context.load();
        const MacroItemLocation at = macroLocation(*context.library, context.args.sensor);
        // Dereferencing is sound here: macroLocation returns only a location whose item is a
        // non-folder with a non-null macro.
        const MacroItem& item = *context.library->ItemAt(at);
        const MacroKey& m = *item.macro;
        const std::u16string& longDelay = context.store.texts[texts::LongDelay];
        // The playback is computed once and indexed by action number for the rows and for the
        // warnings, which needs its steps to number at least MacroActionNum.
        const MacroPlayback playback = PlaybackOf(m);
        const std::vector<std::string> warnings = unmatchedWarnings(m, playback);
        if (context.json) {
            Json steps = Json::array();
            for (uint32_t i = 0; i < m.MacroActionNum; ++i) {
                const StepDescription row = DescribeStoredStep(m.GetAction(i), longDelay);
                const StepNote& note = playback.steps[i];
                steps.push_back({{"step", stepHex(m.GetAction(i))},
                                 {"text", utf8(row.text)},
                                 {"icon", iconName(row.icon)},
                                 {"played", StepIsPlayed(note)},
                                 {"note", utf8(StepNoteText(note, false))}});
            }
            // itemJson's plain hex step list is replaced with the described rows, and the warnings
            // are added beside it.
            Json out = itemJson(item, at);
            out["macro"]["steps"] = steps;
            out["warnings"] = warnings;
            context.print(out);
            return;
        }
        std::ostringstream out;
        out << utf8(item.name) << "  id=" << m.MacroKeyIndex
            << " commands=" << playback.commands.size() << " repeat=" << int{m.MacroKeyLoopType};
        if (m.MacroKeyLoopType == 2) {
            out << "x" << int{m.MacroKeyLoopNum};
        }
        out << "\n";
        for (uint32_t i = 0; i < m.MacroActionNum; ++i) {
            const StepDescription row = DescribeStoredStep(m.GetAction(i), longDelay);
            const std::u16string note = StepNoteText(playback.steps[i], false);
            // The note follows the icon name after "; " only when it is non-empty, as in "3. text
            // (pressed; note)".
            out << "  " << (i + 1) << ". " << utf8(row.text) << "  (" << iconName(row.icon)
                << (note.empty() ? "" : "; " + utf8(note)) << ")\n";
        }
        if (m.MacroActionNum == 0) {
            out << "  (no steps)\n";
        }
        context.print(out.str());
        // A key left down or released without a press: said where scripts look for trouble.
        for (const std::string& warning : warnings) {
            *context.err << "varloctl: warning: " << warning << '\n';
        }
    });

    CLI::App* exportMacro = macro->add_subcommand("export", "write one macro to an .mkf file");
    exportMacro->add_option("id", context.args.sensor, "the macro's id")->required();
    exportMacro->add_option("file", context.args.file, "the .mkf file to write")->required();
    exportMacro->callback([&context] {
        context.load();
        const MacroItemLocation at = macroLocation(*context.library, context.args.sensor);
        // Passing the macro's location writes just that macro; export-library passes none() to
        // write the whole library.
        CliContext::requireSaved(
            WriteLibraryFile(context.fileArgument(context.args.file), *context.library, at));
    });

    CLI::App* importMacro =
        macro->add_subcommand("import", "add the macro of an .mkf file to the library");
    importMacro->add_option("file", context.args.file, "the .mkf file to read")->required();
    importMacro
        ->add_option("folder", context.args.assignments,
                     "the folder to add it to, as its slots (2 or 2/0); the top level "
                     "when left out")
        ->expected(0, 1);
    importMacro->callback([&context] {
        context.load();
        MacroLibrary& library = *context.library;
        // The selection tells ImportMacroFile where to add the macro. It is read back below as the
        // new item's location, so the import must leave the added item's location there.
        library.selection = context.args.assignments.empty()
                                ? MacroItemLocation::none()
                                : folderLocation(library, context.args.assignments.front());
        reportImport(context, ImportMacroFile(library, context.fileArgument(context.args.file)),
                     context.args.file);
        saveLibrary(context);
        const MacroItem* added = library.ItemAt(library.selection);
        if (context.json) {
            context.print(Json{{"imported", itemJson(*added, library.selection)}});
        } else {
            context.print("Imported " + utf8(added->name) + " as id " +
                          std::to_string(added->macro ? added->macro->MacroKeyIndex : 0) + ".\n");
        }
    });

    CLI::App* importLibrary = macro->add_subcommand(
        "import-library", "add the items of an .mbf file to the library's top level");
    importLibrary->add_option("file", context.args.file, "the .mbf file to read")->required();
    importLibrary->callback([&context] {
        context.load();
        MacroLibrary& library = *context.library;
        // Resetting the selection sends the items to the top level, as the help text says.
        library.selection = MacroItemLocation::none();
        const ImportResult result =
            ImportLibraryFile(library, context.fileArgument(context.args.file));
        reportImport(context, result, context.args.file);
        saveLibrary(context);
        if (context.json) {
            context.print(Json{{"added", result.added}});
        } else {
            context.print("Imported " + std::to_string(result.added) + " items.\n");
        }
    });

    CLI::App* exportLibrary =
        macro->add_subcommand("export-library", "write the whole library to an .mbf file");
    exportLibrary->add_option("file", context.args.file, "the .mbf file to write")->required();
    exportLibrary->callback([&context] {
        context.load();
        CliContext::requireSaved(WriteLibraryFile(context.fileArgument(context.args.file),
                                                  *context.library, MacroItemLocation::none()));
    });

    macro->add_subcommand("save", "write the library back to its file")->callback([&context] {
        context.load();
        // rewriteLibrary is always set, while libraryChanged follows whether a host window is
        // present.
        context.rewriteLibrary = true;
        // Inside the window its save writes the library, as the macro manager's does.
        context.libraryChanged = context.host != nullptr;
        context.SaveChanges();
    });
}

} // namespace varlo::cli
