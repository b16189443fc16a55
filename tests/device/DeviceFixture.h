// A loaded data folder, a virtual mouse on a virtual clock, and a session standing in for the
// window's timers.
#pragma once

#include <gtest/gtest.h>

#include "common/Clock.h"
#include "device/DeviceSession.h"
#include "emulator/VirtualMouse.h"
#include "settings/DataFolderSave.h"
#include "settings/StartupLoad.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

namespace varlo::test {

class DeviceFixture : public testing::Test {
protected:
    DeviceFixture() {
        StartupOptions options;
        options.dataFolder = folder.path();
        options.languageSeedFolder = sourceResources() / "lang";
        StartupLoad(store, *library, table, options);
    }
    ~DeviceFixture() override { EXPECT_TRUE(mouse.protocolErrors().empty()) << errors(); }

    void startWith(std::initializer_list<MouseUnit> units) {
        for (MouseUnit unit : units) {
            mouse.plug(unit);
        }
        session = std::make_unique<DeviceSession>(store, *library, table, mouse, clock);
        // What the link saves at once goes through the data folder's save, as varloctl's does.
        session->onSave = [this] { return SaveSettingsFiles(store).saved; };
        session->start();
    }
    DeviceLink& link() { return session->link(); }
    // Pushes reach only a reader that has opened its interface.
    void waitForReader(MouseUnit unit) {
        ASSERT_TRUE(session->waitFor([&] { return mouse.inputReaders(unit) > 0; },
                                     std::chrono::seconds(5)));
    }
    ProfileRecord& active() { return store.activeProfile(); }

    // The set-feature reports since the last call, optionally of one unit.
    std::vector<std::vector<uint8_t>> sent() {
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
    std::vector<VirtualTraceEntry> traceSinceMark() {
        const auto trace = mouse.trace();
        std::vector<VirtualTraceEntry> entries(
            trace.begin() + static_cast<std::ptrdiff_t>(consumed_), trace.end());
        consumed_ = trace.size();
        return entries;
    }
    void mark() { consumed_ = mouse.trace().size(); }
    std::string errors() const {
        std::string text;
        for (const auto& e : mouse.protocolErrors()) {
            text += e + "\n";
        }
        return text;
    }

    TempFolder folder;
    SettingsStore store;
    std::unique_ptr<MacroLibrary> library = std::make_unique<MacroLibrary>();
    DpiTable table;
    VirtualClock clock;
    VirtualMouse mouse{clock};
    std::unique_ptr<DeviceSession> session;

private:
    size_t consumed_ = 0;
};

} // namespace varlo::test
