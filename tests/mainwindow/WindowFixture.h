// The main window on a virtual mouse and a fresh data folder, headless: notices and progress
// dialogs are recorded instead of shown, the window's timers run on the real event loop.
#pragma once

#include <QTest>
#include <gtest/gtest.h>

#include "common/Clock.h"
#include "emulator/VirtualMouse.h"
#include "mainwindow/CVarloDlg.h"
#include "platform/UiGlobals.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

namespace varlo::test {

class WindowFixture : public testing::Test {
protected:
    WindowFixture() { ResetUiGlobals(); }
    ~WindowFixture() override {
        window.reset();
        ResetUiGlobals();
    }

    // Builds and initialises the window; `prepare` may write files into the data folder first.
    void Start(std::initializer_list<MouseUnit> units = {MouseUnit::Wired}, float scale = 0) {
        for (MouseUnit unit : units) {
            mouse.plug(unit);
        }
        WindowServices services;
        services.startup.dataFolder = folder.path();
        services.startup.languageSeedFolder = sourceResources() / "lang";
        services.backend = &mouse;
        services.clock = &clock;
        services.useTray = false;
        services.uiScale = scale;
        window = std::make_unique<CVarloDlg>(std::move(services));
        window->noticePresenter = [this](const QString& message) {
            notices.push_back(message);
            return 1;
        };
        window->progressPresenter = [this] { ++progressShown; };
        window->Initialise();
        Settle();
    }

    // Runs the event loop until the window's pending work (apply timer, posted device work)
    // is done.
    void Settle(int milliseconds = 60) {
        for (int i = 0; i < 4; ++i) {
            QTest::qWait(milliseconds / 4 + 1);
            window->Link().waitForWorker(std::chrono::seconds(5));
        }
        QCoreApplication::processEvents();
    }

    // A click at a design point (times the scale), as the pointer would make it.
    void ClickDesign(int x, int y) {
        const float s = ui().uiScale;
        Click(scaled(x, s), scaled(y, s));
    }
    void Click(int x, int y) {
        (void)window->RenderToImage(); // every paint places the sections first
        window->OnMouseMoveMessage(0, x, y);
        window->HandleLButtonDown(MK_LBUTTON, x, y);
        window->HandleLButtonUp(0, x, y);
    }
    ProfileRecord& Profile() { return window->Profile(); }

    // The popup in a slot, as its class.
    template <typename T> T* PopupIn(int slot) {
        QCoreApplication::processEvents(); // closes that were posted
        return dynamic_cast<T*>(window->Popup(slot));
    }

    // The set-feature reports since the last call.
    std::vector<std::vector<uint8_t>> Sent() {
        std::vector<std::vector<uint8_t>> reports;
        const auto trace = mouse.trace();
        for (size_t i = consumed_; i < trace.size(); ++i) {
            if (trace[i].direction == '>') {
                reports.push_back(trace[i].bytes);
            }
        }
        consumed_ = trace.size();
        return reports;
    }
    void Mark() { consumed_ = mouse.trace().size(); }

    TempFolder folder;
    VirtualClock clock;
    VirtualMouse mouse{clock};
    std::unique_ptr<CVarloDlg> window;
    std::vector<QString> notices;
    int progressShown = 0;

private:
    size_t consumed_ = 0;
};

} // namespace varlo::test
