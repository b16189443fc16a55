// varloctl's commands carried out by the window that owns the data folder: on the window's own
// profile, library and mouse, so that the page shows the change at once, the mouse gets what
// differs and the files are saved as after a click. The answer waits until the reports are out.
#pragma once

#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "cli/CommandHost.h"
#include "instance/Frames.h"
#include "platform/InstanceServer.h"

namespace varlo {

class CVarloDlg;

class RemoteCommands : public cli::CommandHost {
public:
    explicit RemoteCommands(CVarloDlg& window);
    ~RemoteCommands() override;

    void Run(const CommandRequest& request, std::shared_ptr<CommandReply> reply);
    int running() const { return static_cast<int>(running_.size()); }

    // CommandHost
    SettingsStore& store() override;
    MacroLibrary& library() override;
    DpiTable& dpiTable() override;
    DeviceLink& link() override;
    HidBackend& backend() override;
    void switchProfile(int index) override;
    void watch(double seconds, std::function<void()> onPush,
               std::function<void()> onStatus) override;

private:
    struct Command;
    void AfterCommand(Command& command);
    void CheckFinished();
    void End(Command* command);

    CVarloDlg& window_;
    std::vector<std::unique_ptr<Command>> running_;
    Command* current_ = nullptr; // the command whose line is being carried out
    // Commands that came before the library: carried out, in order, once it is there.
    std::vector<std::pair<CommandRequest, std::shared_ptr<CommandReply>>> waiting_;
};

} // namespace varlo
