// From what the user does to the first and the last report it puts on the (virtual) mouse's
// wire, on a real clock, medians: a click on a check box, `varloctl set power=` carried out by
// the window (and when varloctl gets its answer), a switch to a profile that differs only in
// the power time, and the switches the program in front makes to a profile that differs in one
// button and the main settings, or in one button alone.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

#include "common/Clock.h"
#include "emulator/VirtualMouse.h"
#include "mainwindow/CVarloDlg.h"
#include "mainwindow/ProfileBar.h"
#include "mainwindow/RemoteCommands.h"
#include "mainwindow/WindowIds.h"
#include "platform/UiGlobals.h"

using namespace varlo;

namespace {

enum Action {
    CheckBox,
    VarloctlSet,
    SwitchPowerOnly,
    ProgramSwitchButtonAndMain,
    ProgramSwitchButton
};

class Answer : public CommandReply {
public:
    void Output(std::string_view) override {}
    void Error(std::string_view) override {}
    void Finish(int) override { finished = true; }
    bool open() const override { return true; }
    bool finished = false;
};

struct Window {
    QTemporaryDir folder;
    RealClock clock;
    VirtualMouse mouse{clock};
    std::unique_ptr<CVarloDlg> window;

    Window() {
        ResetUiGlobals();
        mouse.plug(MouseUnit::Wired);
        WindowServices services;
        services.startup.dataFolder = folder.path().toStdString();
        services.startup.languageSeedFolder = std::filesystem::path(SOURCE_RESOURCES) / "lang";
        services.backend = &mouse;
        services.clock = &clock;
        services.useTray = false;
        window = std::make_unique<CVarloDlg>(std::move(services));
        window->noticePresenter = [](const QString&) { return 1; };
        window->progressPresenter = [] {};
        window->Initialise();
        SettingsStore& store = window->Store();
        // 1: the power time; 2: one button and the main settings; 3: one button.
        for (size_t p : {1, 2, 3}) {
            store.profiles[p] = store.profiles[0];
        }
        store.profiles[1].setPowerDownTime(9);
        for (size_t p : {2, 3}) {
            store.profiles[p].buttons[2] = {u"Back", {0x10, 0x08, 0x00}, 0, {}};
        }
        store.profiles[2].pollingRate = {3, 0, 0};
        store.profiles[2].dpi.dpiLevel[1] = 20;
        store.profiles[2].dpi.dpiLevelColor[1] = 0x00302010;
        // The start-up's own status read holds changes back until the mouse answered.
        Pump(1500);
    }
    void Pump(int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    // Until the apply has run and the worker sent everything.
    void Settle() {
        QElapsedTimer waited;
        waited.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        } while (waited.elapsed() < 2000 &&
                 (window->TimerRunning(ids::TIMER_APPLY) ||
                  !window->Link().waitForWorker(std::chrono::milliseconds(0))));
        Pump(30);
    }
};

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

void BM_ActionToReports(benchmark::State& state) {
    const auto action = static_cast<Action>(state.range(0));
    Window w;
    RemoteCommands commands(*w.window);
    std::vector<double> firsts;
    std::vector<double> lasts;
    std::vector<double> answers;
    std::vector<double> counts;
    int round = 0;
    for (auto _ : state) {
        const float s = ui().uiScale;
        const int x = scaled(57, s);
        const int y = scaled(685, s);
        if (action == CheckBox) {
            (void)w.window->RenderToImage();
            w.window->OnMouseMoveMessage(0, x, y);
            w.window->HandleLButtonDown(MK_LBUTTON, x, y);
        }
        w.mouse.clearTrace();
        const int64_t start = w.clock.nowMs();
        auto answer = std::make_shared<Answer>();
        switch (action) {
        case CheckBox:
            w.window->HandleLButtonUp(0, x, y);
            break;
        case VarloctlSet:
            commands.Run({"/", {"set", round % 2 == 0 ? "power=3" : "power=7"}}, answer);
            break;
        case SwitchPowerOnly:
            w.window->Profiles().SwitchTo(1);
            break;
        case ProgramSwitchButtonAndMain:
            w.window->Profiles().SwitchTo(2, true);
            break;
        case ProgramSwitchButton:
            w.window->Profiles().SwitchTo(3, true);
            break;
        }
        QElapsedTimer waited;
        waited.start();
        while (action == VarloctlSet && !answer->finished && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        const int64_t answered = w.clock.nowMs();
        w.Settle();
        std::vector<int64_t> sent;
        for (const VirtualTraceEntry& entry : w.mouse.trace()) {
            if (entry.direction == '>' && entry.bytes.size() > 2 && entry.bytes[2] != 0x20) {
                sent.push_back(entry.ms - start);
            }
        }
        if (!sent.empty()) {
            firsts.push_back(static_cast<double>(sent.front()));
            lasts.push_back(static_cast<double>(sent.back()));
            state.SetIterationTime(static_cast<double>(sent.back()) / 1e3);
        } else {
            state.SetIterationTime(0);
        }
        counts.push_back(static_cast<double>(sent.size()));
        if (action == VarloctlSet) {
            answers.push_back(static_cast<double>(answered - start));
        }
        state.PauseTiming();
        if (action != CheckBox && action != VarloctlSet) {
            w.window->Profiles().SwitchTo(0);
            w.Settle();
        }
        w.Pump(100); // the pause after the last report is long over
        ++round;
        state.ResumeTiming();
    }
    state.counters["first_report_ms"] = median(firsts);
    state.counters["last_report_ms"] = median(lasts);
    state.counters["reports"] = median(counts);
    if (action == VarloctlSet) {
        state.counters["answer_ms"] = median(answers);
    }
}
BENCHMARK(BM_ActionToReports)
    ->DenseRange(CheckBox, ProgramSwitchButton)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

} // namespace
