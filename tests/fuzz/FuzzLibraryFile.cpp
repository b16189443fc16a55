/*
 * Reads any bytes as a macro library file, then checks that every visible row leads to an item and
 * looks up the selection the file names.
 */
#include <memory>

#include "FuzzFile.h"
#include "macros/MacroLibraryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once and kept across inputs, so each read gets the library as the last input left it.
    static auto library = std::make_unique<varlo::MacroLibrary>();
    varlo::CStdioFileEx file;
    varlo::fuzz::openInput(file, data, size);
    varlo::MacroItemLocation selection;
    varlo::ReadLibraryFile(file, *library, selection);
    const int rows = library->VisibleRowCount();
    for (int row = 0; row < rows; ++row) {
        if (library->ItemAt(library->LocationOfRow(row)) == nullptr) {
            __builtin_trap();
        }
    }
    (void)library->ItemAt(selection);
    return 0;
}
