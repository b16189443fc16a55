// make_large_library COUNT FOLDER: writes FOLDER/config/MacroLibraryFile.mlf holding COUNT
// macros (bench/LargeLibrary), for measuring a start, `varloctl macro list` and the macro
// manager with a large library.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/LargeLibrary.h"
#include "macros/MacroLibraryFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_large_library COUNT DATA-FOLDER\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const std::filesystem::path folder = std::filesystem::path(argv[2]) / "config";
    std::filesystem::create_directories(folder);
    varlo::MacroLibrary library;
    varlo::FillLargeLibrary(library, count);
    const varlo::SaveResult saved = varlo::WriteLibraryFile(folder / "MacroLibraryFile.mlf",
                                                            library, varlo::MacroItemLocation{});
    if (!saved) {
        std::fprintf(stderr, "make_large_library: %s\n", saved.describe().c_str());
        return 1;
    }
    return 0;
}
