// The main window: a full repaint at scale 1 and 2, the longest stall of its event loop while a
// profile switch with two macro buttons goes to the (virtual) mouse on a real clock, and the time
// from a click's release to its report on the wire.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "bench/MustSave.h"
#include "bench/ThousandMacros.h"
#include "common/Clock.h"
#include "emulator/VirtualMouse.h"
#include "macros/MacroLibraryFile.h"
#include "macroui/CEditShowList.h"
#include "macroui/CImageShowList.h"
#include "macroui/CMacroManagerDlg.h"
#include "macroui/ListScroller.h"
#include "mainwindow/CVarloDlg.h"
#include "mainwindow/ProfileBar.h"
#include "platform/Images.h"
#include "platform/UiGlobals.h"
#include "settings/ProfileFile.h"
#include "settings/StartupLoad.h"

using namespace varlo;

namespace {

std::filesystem::path languages() {
    return std::filesystem::path(SOURCE_RESOURCES) / "lang";
}

// The large library as a user's library file.
void writeThousandMacros(const std::filesystem::path& data) {
    MacroLibrary library;
    FillThousandMacros(library);
    std::filesystem::create_directories(data / "config");
    MustSave(WriteLibraryFile(data / "config" / "MacroLibraryFile.mlf", library,
                              MacroItemLocation::none()));
}

// Profile 1 plays two macros of 100 steps each on buttons 3 and 4.
void writeMacroProfile(const std::filesystem::path& data) {
    SettingsStore store;
    MacroLibrary library;
    DpiTable table;
    StartupOptions options;
    options.dataFolder = data;
    options.languageSeedFolder = languages();
    StartupLoad(store, library, table, options);
    for (const char16_t* name : {u"Burst", u"Combo"}) {
        MacroItemLocation at = MacroItemLocation::none();
        library.AddMacroAtSelection(name, at);
        MacroKey& macro = *library.ItemAt(at)->macro;
        for (int i = 0; i < 50; ++i) {
            macro.InsertAction(macro.MacroActionNum, makeAction(0x41 + i % 26, 0x00, 0, 0));
            macro.InsertAction(macro.MacroActionNum, makeAction(0x41 + i % 26, 0x80, 0, 0));
        }
        macro.MacroCommandActionNum = 100;
    }
    MustSave(WriteLibraryFile(store.configFile("MacroLibraryFile.mlf"), library,
                              MacroItemLocation::none()));
    for (int button : {3, 4}) {
        ButtonAssignment& b = store.profiles[1].buttons[static_cast<size_t>(button)];
        b.code = {function_kind::Macro, 0, 0};
        b.macroIndex = button - 2;
        b.label = u"Macro";
    }
    MustSave(SaveAllProfiles(store));
}

struct Window {
    QTemporaryDir folder;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<VirtualMouse> mouse;
    std::unique_ptr<CVarloDlg> window;

    Window(float scale, bool realClock, bool thousandMacros = false) {
        ResetUiGlobals();
        const std::filesystem::path data = folder.path().toStdString();
        if (thousandMacros) {
            writeThousandMacros(data);
        }
        writeMacroProfile(data);
        clock = realClock ? std::unique_ptr<Clock>(std::make_unique<RealClock>())
                          : std::unique_ptr<Clock>(std::make_unique<VirtualClock>());
        mouse = std::make_unique<VirtualMouse>(*clock);
        mouse->plug(MouseUnit::Wired);
        WindowServices services;
        services.startup.dataFolder = data;
        services.startup.languageSeedFolder = languages();
        services.backend = mouse.get();
        services.clock = clock.get();
        services.useTray = false;
        services.uiScale = scale;
        window = std::make_unique<CVarloDlg>(std::move(services));
        window->noticePresenter = [](const QString&) { return 1; };
        window->progressPresenter = [] {};
        window->Initialise();
    }
};

void BM_MainWindowRepaint(benchmark::State& state) {
    Window w(static_cast<float>(state.range(0)), false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.window->RenderToImage());
    }
}
BENCHMARK(BM_MainWindowRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Building the window again in a warm process: what the controls cost besides the first
// decoding of images and fonts.
void BM_WindowInitialise(benchmark::State& state) {
    Window first(1, false);
    for (auto _ : state) {
        Window again(1, false);
        benchmark::DoNotOptimize(again.window.get());
    }
}
BENCHMARK(BM_WindowInitialise)->Unit(benchmark::kMillisecond);

// The window's thread keeps a 1 ms timer; the longest gap between its ticks while the switch is
// made and sent is the longest the window could not answer the user. The same measure over an
// idle window of the same length is the floor this machine's scheduler gives.
qint64 longestGap(CVarloDlg& window, int switchTo) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ticker.start(1);
    if (switchTo >= 0) {
        window.Profiles().SwitchTo(switchTo);
    }
    const qint64 end = 3'000'000'000; // the switch with its macros takes about 2 s to send
    while (clock.nsecsElapsed() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return longest;
}

void BM_ProfileSwitchStall(benchmark::State& state) {
    Window w(1, true);
    QCoreApplication::processEvents();
    double worst = 0;
    double idleWorst = 0;
    int profile = 1;
    for (auto _ : state) {
        const qint64 longest = longestGap(*w.window, profile);
        worst = std::max(worst, static_cast<double>(longest) / 1e6);
        state.SetIterationTime(static_cast<double>(longest) / 1e9);
        state.PauseTiming();
        idleWorst = std::max(idleWorst, static_cast<double>(longestGap(*w.window, -1)) / 1e6);
        state.ResumeTiming();
        profile = 1 - profile;
    }
    state.counters["longest_stall_ms"] = worst;
    state.counters["idle_longest_gap_ms"] = idleWorst;
}
// What the window's thread itself does for a switch: the pages rewritten and the apply built
// (reports, macro chunks); the sending is the worker's.
void BM_ProfileSwitchWork(benchmark::State& state) {
    Window w(1, false);
    int profile = 1;
    for (auto _ : state) {
        w.window->Profiles().SwitchTo(profile);
        w.window->OnTimer(30); // the apply timer's work, at once
        state.PauseTiming();
        w.window->Link().waitForWorker(std::chrono::seconds(10));
        QCoreApplication::processEvents();
        profile = 1 - profile;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProfileSwitchWork)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ProfileSwitchStall)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

// From the release of a click (the motion wake-up box, through the window's pointer handling)
// to its report on the wire of the virtual mouse, on a real clock: the 20 ms the window waits
// to gather changes, plus the window's and the worker's own work.
void BM_ClickReleaseToWire(benchmark::State& state) {
    Window w(1, true);
    QCoreApplication::processEvents();
    w.window->Link().waitForWorker(std::chrono::seconds(10));
    const float s = ui().uiScale;
    const int x = scaled(57, s);
    const int y = scaled(685, s);
    (void)w.window->RenderToImage();
    // The start-up's own status read holds changes back until the mouse answered: let it end.
    QElapsedTimer warmUp;
    warmUp.start();
    while (warmUp.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    w.window->Link().waitForWorker(std::chrono::seconds(10));
    double worst = 0;
    std::vector<double> samples;
    for (auto _ : state) {
        w.mouse->clearTrace();
        w.window->OnMouseMoveMessage(0, x, y);
        w.window->HandleLButtonDown(MK_LBUTTON, x, y);
        QElapsedTimer clock;
        clock.start();
        w.window->HandleLButtonUp(0, x, y);
        bool sent = false;
        while (!sent && clock.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            for (const VirtualTraceEntry& entry : w.mouse->trace()) {
                sent = sent ||
                       (entry.direction == '>' && entry.bytes.size() > 2 && entry.bytes[2] == 0x0C);
            }
        }
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds * 1e3);
        samples.push_back(seconds * 1e3);
        state.PauseTiming();
        w.window->Link().waitForWorker(std::chrono::seconds(10));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        state.ResumeTiming();
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_ClickReleaseToWire)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The macro manager opened on 1,000 macros, to its first painted frame.
void BM_MacroManagerOpen(benchmark::State& state) {
    Window w(1, false, true);
    for (auto _ : state) {
        CMacroManagerDlg manager(w.window.get(), w.window->Texts(), w.window->Library(), {});
        manager.InitDialog();
        benchmark::DoNotOptimize(manager.RenderToImage());
    }
}
BENCHMARK(BM_MacroManagerOpen)->Unit(benchmark::kMillisecond);

// Its tree with every folder open (1,017 rows), scrolled by one page and painted.
void BM_MacroTreeScrollPage(benchmark::State& state) {
    Window w(1, false, true);
    CMacroManagerDlg manager(w.window.get(), w.window->Texts(), w.window->Library(), {});
    manager.InitDialog();
    MacroLibrary& library = w.window->Library();
    for (int s0 = 0; s0 < FOLDER_SLOTS; ++s0) {
        if (MacroItem* item = library.ItemAt({0, s0, 0, 0}); item != nullptr && !item->isFree()) {
            item->isOpen = 1;
        }
    }
    const int rows = library.VisibleRowCount();
    manager.ClickControl(2015); // the scroll bar takes the new row count
    QImage canvas(manager.size(), QImage::Format_RGB32);
    auto* bar = manager.Find<CVScrollBar>(2021);
    // The track below the thumb: one page down (above: up), as a press there tells the manager.
    bar->pressedPart = CVScrollBar::TrackBelow;
    for (auto _ : state) {
        const int before = manager.tree->firstRow;
        bar->onPressed();
        if (manager.tree->firstRow == before) {
            bar->pressedPart = bar->pressedPart == CVScrollBar::TrackBelow
                                   ? CVScrollBar::TrackAbove
                                   : CVScrollBar::TrackBelow; // an end: the other way
        }
        QPainter painter(&canvas);
        manager.tree->Draw(painter, manager.tree->rect);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_MacroTreeScrollPage)->Unit(benchmark::kMicrosecond);

// A whole repaint of the open manager, as a hover or a scroll asks for one.
void BM_MacroManagerRepaint(benchmark::State& state) {
    Window w(1, false, true);
    CMacroManagerDlg manager(w.window.get(), w.window->Texts(), w.window->Library(), {});
    manager.InitDialog();
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.RenderToImage());
    }
}
BENCHMARK(BM_MacroManagerRepaint)->Unit(benchmark::kMillisecond);

} // namespace
