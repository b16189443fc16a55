// An .mkf or .mbf import as the macro manager and varloctl make it, from a file of any bytes,
// into a library with a folder and a macro, at the top level and into the folder. The library
// afterwards holds only named items in their places, none with a control character, no macro
// with more steps than its slots and none whose command count its steps do not give.
#include <memory>

#include "FuzzFile.h"
#include "common/Utf16.h"
#include "macros/LibraryImport.h"
#include "macros/MacroPlayback.h"

namespace {

void checkLibrary(const varlo::MacroLibrary& library) {
    using namespace varlo;
    library.ForEachItemInFileOrder([](const MacroItem& item, const MacroItemLocation& at) {
        if (item.isFree() || !at.isValid() || HoldsControlCharacter(item.name) ||
            (item.macro && (item.macro->MacroActionNum > MACRO_ACTION_MAX ||
                            HoldsControlCharacter(item.macro->name)))) {
            __builtin_trap();
        }
        if (item.macro && item.macro->MacroCommandActionNum != CommandCountOf(*item.macro)) {
            __builtin_trap(); // a count the steps do not give would play a cut macro
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varlo;
    const auto file = fuzz::writeInput("import.mkf", data, size);
    for (const bool wholeLibrary : {false, true}) {
        for (const MacroItemLocation target :
             {MacroItemLocation::none(), MacroItemLocation{0, 0}}) {
            MacroLibrary library;
            MacroItemLocation at = MacroItemLocation::none();
            library.AddFolderAtSelection(u"Folder", at);
            at = MacroItemLocation::none();
            library.AddMacroAtSelection(u"Macro", at);
            library.selection = target;
            const ImportResult result =
                wholeLibrary ? ImportLibraryFile(library, file) : ImportMacroFile(library, file);
            if (result.status == ImportStatus::Unreadable && result.added != 0) {
                __builtin_trap(); // a file that does not read changes nothing
            }
            checkLibrary(library);
        }
    }
    return 0;
}
