#include <sstream>

#include "cli/Commands.h"
#include "common/Utf16.h"
#include "macros/MacroLibraryFile.h"

namespace varlo::cli {

namespace {

std::string stepHex(MacroAction step) {
    std::u16string text;
    for (int b = 0; b < 4; ++b) {
        text += hexDigits(actionByte(step, b), 2);
    }
    return toUtf8(text);
}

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
                         {"commandNum", macro.MacroCommandActionNum},
                         {"steps", steps}};
    }
    return json;
}

std::string itemLine(const MacroItem& item, const MacroItemLocation& location) {
    std::ostringstream out;
    out << std::string(static_cast<size_t>(2 * location.stage), ' ');
    out << (item.isFolder != 0 ? (item.isOpen != 0 ? "[-] " : "[+] ") : "    ") << utf8(item.name)
        << "  @" << location.stage << ":" << location.stage0Index << "/" << location.stage1Index
        << "/" << location.stage2Index;
    if (item.isFolder == 0 && item.macro) {
        out << "  id=" << item.macro->MacroKeyIndex << " steps=" << item.macro->MacroActionNum
            << " commands=" << int{item.macro->MacroCommandActionNum}
            << " repeat=" << int{item.macro->MacroKeyLoopType};
        if (item.macro->MacroKeyLoopType == 2) {
            out << "x" << int{item.macro->MacroKeyLoopNum};
        }
    }
    return out.str() + "\n";
}

// The tree in display order with every folder expanded, so that nothing is hidden.
std::string treeText(const MacroLibrary& library) {
    std::string out;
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
            for (int s2 = 0; s2 < FOLDER_SLOTS && !library.level2(s0, s1, s2).isFree(); ++s2) {
                out += itemLine(library.level2(s0, s1, s2), {2, s0, s1, s2});
            }
        }
    }
    return out;
}

} // namespace

void addMacroCommands(CLI::App& app, CliContext& context) {
    CLI::App* macro = app.add_subcommand("macro", "the macro library");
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
            context.print(Json{{"nextMacroKeyIndex", library.nextMacroKeyIndex}, {"items", items}});
            return;
        }
        const std::string tree = treeText(library);
        context.print(tree.empty() ? "The macro library is empty.\n" : tree);
    });
    macro->add_subcommand("save", "write the library back to its file")->callback([&context] {
        context.load();
        const auto path = context.store.configFile("MacroLibraryFile.mlf");
        CliContext::requireSaved(
            WriteLibraryFile(path, *context.library, MacroItemLocation::none()));
    });
}

} // namespace varlo::cli
