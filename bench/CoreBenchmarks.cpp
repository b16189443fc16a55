// Start-up load, library clearing and reading, profile saving, and the guarded library save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/LargeLibrary.h"
#include "bench/MustSave.h"
#include "bench/ThousandMacros.h"
#include "macros/MacroLibraryFile.h"
#include "settings/DataFolderSave.h"
#include "settings/ProfileFile.h"
#include "settings/StartupLoad.h"

using namespace varlo;

namespace {

std::filesystem::path makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varlo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

// Every slot of every level taken: folders at levels 0 and 1, macros at level 2.
void fillCompletely(MacroLibrary& library) {
    for (int s0 = 0; s0 < FOLDER_SLOTS; ++s0) {
        MacroItem top;
        top.name = u"f";
        top.isFolder = 1;
        library.PlaceItem({0, s0, 0, 0}, std::move(top));
        for (int s1 = 0; s1 < FOLDER_SLOTS; ++s1) {
            MacroItem middle;
            middle.name = u"g";
            middle.isFolder = 1;
            library.PlaceItem({1, s0, s1, 0}, std::move(middle));
            for (int s2 = 0; s2 < FOLDER_SLOTS; ++s2) {
                MacroItem leaf;
                leaf.name = u"m";
                leaf.macro = std::make_unique<MacroKey>();
                library.PlaceItem({2, s0, s1, s2}, std::move(leaf));
            }
        }
    }
}

struct DataFolder {
    std::filesystem::path path = makeTempFolder();
    DataFolder() {
        SettingsStore store;
        MacroLibrary library;
        DpiTable table;
        StartupOptions options;
        options.dataFolder = path;
        options.languageSeedFolder =
            findLanguageSeedFolder(executableFolder().parent_path() / "bin");
        StartupLoad(store, library, table, options);
        FillThousandMacros(library);
        MustSave(WriteLibraryFile(path / "config" / "MacroLibraryFile.mlf", library,
                                  MacroItemLocation::none()));
    }
    ~DataFolder() { std::filesystem::remove_all(path); }
};

void BM_StartupLoad(benchmark::State& state) {
    DataFolder data;
    for (auto _ : state) {
        auto store = std::make_unique<SettingsStore>();
        auto library = std::make_unique<MacroLibrary>();
        DpiTable table;
        StartupOptions options;
        options.dataFolder = data.path;
        StartupReport report = StartupLoad(*store, *library, table, options);
        if (!report.libraryLoaded || !report.config.configValid) {
            state.SkipWithError("start-up load failed");
        }
        benchmark::DoNotOptimize(library.get());
    }
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMillisecond);

void BM_ReadLibraryFile(benchmark::State& state) {
    DataFolder data;
    MacroLibrary library;
    for (auto _ : state) {
        MacroItemLocation selection;
        if (!ReadLibraryFile(data.path / "config" / "MacroLibraryFile.mlf", library, selection)) {
            state.SkipWithError("read failed");
        }
    }
}
BENCHMARK(BM_ReadLibraryFile)->Unit(benchmark::kMillisecond);

void BM_ClearFullLibrary(benchmark::State& state) {
    MacroLibrary library;
    for (auto _ : state) {
        state.PauseTiming();
        fillCompletely(library);
        state.ResumeTiming();
        library.ClearLibrary();
    }
}
BENCHMARK(BM_ClearFullLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same result reached by deleting the first top-level item until the top level is empty;
// the ratio to BM_ClearFullLibrary is what skipping the subtree shifts saves.
void BM_ClearByDeletingSlotZero(benchmark::State& state) {
    MacroLibrary library;
    for (auto _ : state) {
        state.PauseTiming();
        fillCompletely(library);
        state.ResumeTiming();
        while (!library.level0(0).isFree()) {
            library.DeleteItem({0, 0, 0, 0});
        }
    }
}
BENCHMARK(BM_ClearByDeletingSlotZero)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClearEmptyLibrary(benchmark::State& state) {
    MacroLibrary library;
    for (auto _ : state) {
        library.ClearLibrary();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearEmptyLibrary)->Unit(benchmark::kMicrosecond);

void BM_SaveAllProfiles(benchmark::State& state) {
    DataFolder data;
    SettingsStore store;
    store.dataFolder = data.path;
    LoadConfiguration(store);
    for (auto _ : state) {
        if (!SaveAllProfiles(store)) {
            state.SkipWithError("save failed");
        }
    }
}
BENCHMARK(BM_SaveAllProfiles)->Unit(benchmark::kMillisecond);

// What the start-up load adds to read the thousand macros: their fingerprint, and the library
// written out once more to know what the window's own copy looks like.
void BM_LibraryFingerprints(benchmark::State& state) {
    DataFolder data;
    MacroLibrary library;
    MacroItemLocation selection;
    ReadLibraryFile(data.path / "config" / "MacroLibraryFile.mlf", library, selection);
    for (auto _ : state) {
        const std::string bytes = LibraryFileBytes(library, MacroItemLocation::none());
        benchmark::DoNotOptimize(FingerprintOf(bytes));
    }
}
BENCHMARK(BM_LibraryFingerprints)->Unit(benchmark::kMillisecond);

// The macro manager closed without an edit: the library is written out in memory and compared
// with the file, which is not written.
void BM_GuardedLibrarySaveUnchanged(benchmark::State& state) {
    DataFolder data;
    SettingsStore store;
    MacroLibrary library;
    DpiTable table;
    StartupOptions options;
    options.dataFolder = data.path;
    StartupLoad(store, library, table, options);
    for (auto _ : state) {
        if (!SaveLibraryFile(store, library, true).saved) {
            state.SkipWithError("save failed");
        }
    }
}
BENCHMARK(BM_GuardedLibrarySaveUnchanged)->Unit(benchmark::kMillisecond);

// Libraries of 10, 10,000 and 50,000 macros (folders of 60, 31 steps on average): reading
// one, writing it, and the fingerprint of its own copy that every read and save takes.
struct LargeLibraryFile {
    std::filesystem::path folder = makeTempFolder();
    std::filesystem::path file = folder / "MacroLibraryFile.mlf";
    explicit LargeLibraryFile(int macros) {
        MacroLibrary library;
        FillLargeLibrary(library, macros);
        MustSave(WriteLibraryFile(file, library, MacroItemLocation::none()));
    }
    ~LargeLibraryFile() { std::filesystem::remove_all(folder); }
};

void BM_LargeLibraryRead(benchmark::State& state) {
    const LargeLibraryFile data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MacroLibrary library;
        MacroItemLocation selection;
        FileFingerprints prints;
        if (!ReadLibraryFile(data.file, library, selection, &prints)) {
            state.SkipWithError("read failed");
        }
    }
    state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(data.file)) / 1e6;
}
BENCHMARK(BM_LargeLibraryRead)->Arg(10)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_LargeLibraryWrite(benchmark::State& state) {
    const LargeLibraryFile data(0);
    MacroLibrary library;
    FillLargeLibrary(library, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MustSave(WriteLibraryFile(data.file, library, MacroItemLocation::none()));
    }
}
BENCHMARK(BM_LargeLibraryWrite)->Arg(10)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_LargeLibraryFingerprint(benchmark::State& state) {
    MacroLibrary library;
    FillLargeLibrary(library, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(LibraryFingerprint(library, MacroItemLocation::none()));
    }
}
BENCHMARK(BM_LargeLibraryFingerprint)
    ->Arg(10)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

// What a close of the macro manager costs the window's thread: the copy it hands the saver
// (before, the window formatted and compared the whole file itself: the next benchmark).
void BM_LargeLibraryCopy(benchmark::State& state) {
    MacroLibrary library;
    FillLargeLibrary(library, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.Copy());
    }
}
BENCHMARK(BM_LargeLibraryCopy)->Arg(10)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The saver's own work at a close with a changed library: formatted, checked and written.
void BM_LargeLibraryManagerSave(benchmark::State& state) {
    const LargeLibraryFile data(0);
    MacroLibrary library;
    FillLargeLibrary(library, static_cast<int>(state.range(0)));
    FileFingerprints prints;
    for (auto _ : state) {
        library.nextMacroKeyIndex += 1; // a change: the file is written every time
        if (!SaveLibraryLeavingTheirs(prints, data.file, library).saved) {
            state.SkipWithError("save failed");
        }
    }
}
BENCHMARK(BM_LargeLibraryManagerSave)
    ->Arg(10)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

} // namespace
