// The owner's cost of an apply (it never waits for the mouse) and the worker's pacing on a real
// clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "device/DeviceSession.h"
#include "emulator/VirtualMouse.h"
#include "settings/StartupLoad.h"

using namespace varlo;

namespace {

// A temporary data folder loaded through StartupLoad, whose active profile then gets a long macro
// on two buttons; the destructor removes the folder.
struct Loaded {
    std::filesystem::path folder;
    SettingsStore store;
    std::unique_ptr<MacroLibrary> library = std::make_unique<MacroLibrary>();
    DpiTable table;

    Loaded() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "varlo-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place; without a folder nothing can be measured, so the
        // process aborts.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        folder = pattern;
        StartupOptions options;
        options.dataFolder = folder;
        StartupLoad(store, *library, table, options);
        // Two macro buttons, so that an apply also encodes and uploads macros.
        MacroItemLocation selection;
        library->AddMacroAtSelection(u"Burst", selection);
        MacroKey& macro = *library->ItemAt(selection)->macro;
        // Even steps are key actions and odd ones are 15 ms waits, so the 120 steps hold 60
        // actions, the count set just below.
        for (uint32_t i = 0; i < 120; ++i) {
            macro.InsertAction(i, i % 2 == 0 ? makeAction(0x41, 0, 0, 0) : makeDelay(15));
        }
        macro.MacroCommandActionNum = 60;
        for (int button : {3, 4}) {
            // Both buttons take the macro kind, the macro's index and the macro itself.
            ButtonAssignment& b = store.activeProfile().buttons[static_cast<size_t>(button)];
            b.code = {function_kind::Macro, 0, 0};
            b.macroIndex = static_cast<int32_t>(macro.MacroKeyIndex);
            b.macro = macro;
        }
    }
    ~Loaded() { std::filesystem::remove_all(folder); }
};

void markEverything(DeviceLink& link) {
    // Forgetting the device image and then scheduling all four report groups sets up the same full
    // apply in every iteration, whatever the previous one sent.
    link.ForgetDeviceImage();
    for (ReportGroup group :
         {ReportGroup::Buttons, ReportGroup::Main, ReportGroup::Power, ReportGroup::MotionWake}) {
        link.ScheduleApply(group);
    }
}

// What ApplyToDevice costs the window's thread for a full profile with two macro buttons.
void BM_ApplyFullProfileOnTheCallersThread(benchmark::State& state) {
    Loaded loaded;
    VirtualClock clock;
    VirtualMouse mouse(clock);
    mouse.plug(MouseUnit::Wired);
    DeviceSession session(loaded.store, *loaded.library, loaded.table, mouse, clock);
    session.start();
    std::vector<double> samples;
    for (auto _ : state) {
        markEverything(session.link());
        // Only the call itself is timed by hand; the worker that talks to the mouse goes on after
        // it returns.
        const auto start = std::chrono::steady_clock::now();
        session.link().ApplyToDevice();
        const double elapsed =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        samples.push_back(elapsed);
        // Untimed: the worker gets up to 10 seconds to finish and the session's queued work is
        // run, so the next iteration starts idle.
        state.PauseTiming();
        session.link().waitForWorker(std::chrono::seconds(10));
        session.queue().runPending();
        state.ResumeTiming();
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        // Index size*99/100 of the sorted samples: with 250 samples, 24750/100 = 247.
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
        state.counters["longest_us"] = samples.back(); // includes the scheduler's preemptions
    }
}
BENCHMARK(BM_ApplyFullProfileOnTheCallersThread)->Unit(benchmark::kMicrosecond);

// The worker on a real clock: how far apart consecutive reports really go out (60 ms asked).
void BM_PacingOnARealClock(benchmark::State& state) {
    Loaded loaded;
    RealClock clock;
    VirtualMouse mouse(clock);
    mouse.plug(MouseUnit::Wired);
    DeviceSession session(loaded.store, *loaded.library, loaded.table, mouse, clock);
    session.start();
    double worst = 0;
    double total = 0;
    int gaps = 0;
    for (auto _ : state) {
        // The trace is cleared so that only this iteration's reports are compared.
        mouse.clearTrace();
        markEverything(session.link());
        session.settle();
        const auto trace = mouse.trace();
        for (size_t i = 1; i < trace.size(); ++i) {
            // Only neighbouring reports whose third byte is 0x04 count; a gap of 63 ms or of 57 ms
            // deviates by 3 ms from the 60 ms asked.
            if (trace[i].bytes[2] == 0x04 && trace[i - 1].bytes[2] == 0x04) {
                const double deviation =
                    std::abs(static_cast<double>(trace[i].ms - trace[i - 1].ms) - 60);
                worst = std::max(worst, deviation);
                total += deviation;
                ++gaps;
            }
        }
    }
    state.counters["worst_jitter_ms"] = worst;
    // Averaged over the counted gaps of all iterations, and 0 when none was found.
    state.counters["mean_jitter_ms"] = gaps > 0 ? total / gaps : 0;
}
BENCHMARK(BM_PacingOnARealClock)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
