#include "mainwindow/RemoteCommands.h"

#include <QApplication>
#include <sstream>

#include "cli/CommandLine.h"
#include "mainwindow/CVarloDlg.h"
#include "mainwindow/ProfileBar.h"
#include "mainwindow/ProgramFollowing.h"
#include "mainwindow/WindowIds.h"

namespace varlo {

namespace {

// Reports a command started and that are still not out by then: the mouse is not answering.
constexpr int kMouseLimitMs = 30000;

// Text the command writes, handed to the caller at each flush.
class ReplyBuffer : public std::stringbuf {
public:
    explicit ReplyBuffer(std::function<void(std::string_view)> send) : send_(std::move(send)) {}

protected:
    int sync() override {
        const std::string text = str();
        if (!text.empty()) {
            str(std::string());
            send_(text);
        }
        return 0;
    }

private:
    std::function<void(std::string_view)> send_;
};

// A dialog of the program whose input is not confirmed yet (the topmost of them), if any.
const QWidget* DialogHoldingInput() {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !widget->isModal()) {
            continue;
        }
        if (const auto* dialog = dynamic_cast<const CDlgBase*>(widget);
            dialog != nullptr && !dialog->holdsInput) {
            continue;
        }
        return widget;
    }
    return nullptr;
}

} // namespace

struct RemoteCommands::Command {
    explicit Command(std::shared_ptr<CommandReply> to)
        : reply(std::move(to)), outBuffer([this](std::string_view text) { reply->Output(text); }),
          errBuffer([this](std::string_view text) { reply->Error(text); }) {}

    std::shared_ptr<CommandReply> reply;
    ReplyBuffer outBuffer;
    ReplyBuffer errBuffer;
    std::ostream out{&outBuffer};
    std::ostream err{&errBuffer};
    std::unique_ptr<cli::CliContext> context;
    int status = 0;
    int refusedBefore = 0;
    bool saveFailed = false; // then nothing is promised of the next start
    // The worker's step count its reports end at, once the apply carrying them was handed over.
    std::optional<uint64_t> ticket;
    QTimer limit;
    bool expired = false;
    bool watching = false;
    std::function<void()> onPush;
    std::function<void()> onStatus;
    QTimer watchEnd;
};

RemoteCommands::RemoteCommands(CVarloDlg& window) : window_(window) {
    window_.afterWorkerProgress = [this] { CheckFinished(); };
    window_.afterPush = [this] {
        for (auto& command : running_) {
            if (command->watching && command->onPush) {
                command->onPush();
            }
        }
    };
    window_.afterLibraryReady = [this] {
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& [request, reply] : waiting) {
            Run(request, std::move(reply));
        }
    };
    window_.afterStatus = [this] {
        for (auto& command : running_) {
            if (command->watching && command->onStatus) {
                command->onStatus();
            }
        }
    };
}

RemoteCommands::~RemoteCommands() {
    window_.afterPush = nullptr;
    window_.afterLibraryReady = nullptr;
    window_.afterStatus = nullptr;
    window_.afterWorkerProgress = nullptr;
    for (auto& command : running_) {
        command->reply->onClosed = nullptr;
    }
}

SettingsStore& RemoteCommands::store() {
    return window_.Store();
}
MacroLibrary& RemoteCommands::library() {
    return window_.Library();
}
DpiTable& RemoteCommands::dpiTable() {
    return window_.Table();
}
DeviceLink& RemoteCommands::link() {
    return window_.Link();
}
HidBackend& RemoteCommands::backend() {
    return window_.Backend();
}

void RemoteCommands::switchProfile(int index) {
    window_.Profiles().SwitchTo(index);
}

void RemoteCommands::watch(double seconds, std::function<void()> onPush,
                           std::function<void()> onStatus) {
    if (current_ == nullptr) {
        return;
    }
    Command& command = *current_;
    command.watching = true;
    command.onPush = std::move(onPush);
    command.onStatus = std::move(onStatus);
    if (seconds > 0) {
        command.watchEnd.setSingleShot(true);
        QObject::connect(&command.watchEnd, &QTimer::timeout, [this, &command] { End(&command); });
        command.watchEnd.start(static_cast<int>(seconds * 1000));
    }
}

void RemoteCommands::Run(const CommandRequest& request, std::shared_ptr<CommandReply> reply) {
    if (!window_.LibraryReady()) {
        // A command may read or change the library, and sees the window's files whole.
        waiting_.emplace_back(request, std::move(reply));
        return;
    }
    if (const QWidget* dialog = DialogHoldingInput()) {
        // It edits the window's objects now; a command must not change them under it. A notice
        // that only tells something holds nothing: commands go on while it shows.
        const QString title = dialog->windowTitle();
        reply->Error(
            "varloctl: the Varlo window's " +
            (title.isEmpty() ? std::string("dialog") : "\"" + title.toStdString() + "\" dialog") +
            " holds input that is not confirmed yet; finish it there and try again\n");
        reply->Finish(1);
        return;
    }
    auto owned = std::make_unique<Command>(std::move(reply));
    Command& command = *owned;
    command.context = std::make_unique<cli::CliContext>(*this);
    command.context->out = &command.out;
    command.context->err = &command.err;
    command.context->workingFolder = request.workingFolder;
    command.context->startup = window_.Startup(); // what `init` reports of the window's load

    SettingsStore& settings = store();
    const auto settingsBefore = settings.appSettings.pairs;
    const auto profilesBefore = settings.profiles;
    const int activeBefore = settings.activeProfileIndex();
    command.refusedBefore = link().refusedReports();

    current_ = &command;
    command.status = cli::RunCommandLine(request.arguments, *command.context);
    current_ = nullptr;

    // Every profile's buttons follow the library the command changed.
    if (command.context->libraryChanged) {
        link().FollowLibrary();
    }
    // What the command changed reaches the pages, the mouse and the files as a click's change.
    const int active = settings.activeProfileIndex();
    const bool activeChanged =
        active != activeBefore ||
        settings.activeProfile() != profilesBefore[static_cast<size_t>(active)];
    if (activeChanged) {
        window_.ScheduleWholeProfile();
    }
    // The command wrote none of the folder's files: they are saved now, by the window's own
    // save, which writes only what changed and never over another program's newer version.
    const bool storeChanged =
        settings.appSettings.pairs != settingsBefore || settings.profiles != profilesBefore;
    if (command.context->libraryChanged) {
        window_.libraryUnsaved = true;
    }
    const VarloOptions options = LoadVarloOptions(settings.dataFolder, &settings.fingerprints);
    window_.options.autostart = options.autostart;
    window_.options.lowBatteryPercent = options.lowBatteryPercent;
    window_.lowBattery.setThreshold(options.lowBatteryPercent);
    if (options.followPrograms != window_.options.followPrograms) {
        window_.options.followPrograms = options.followPrograms;
        window_.Following().SetEnabled(options.followPrograms);
    }
    window_.RefreshPages();
    if (storeChanged || command.context->libraryChanged) {
        // A failure is told to the caller now and shown in the window after: a notice shown
        // now would hold the answer until someone closes it.
        if (const SaveResult saved = window_.SaveNowThenSay(); !saved) {
            command.err << "varloctl: " << saved.describe() << '\n';
            command.status = 1;
            command.saveFailed = true;
        } else if (activeChanged && !link().connected()) {
            command.err << "varloctl: no mouse is connected: the change is only saved, and "
                           "Varlo sends it when the mouse is plugged in\n";
        }
    }
    command.out.flush();
    command.err.flush();

    Command* raw = owned.get();
    raw->reply->onClosed = [this, raw] {
        if (raw->watching) {
            End(raw);
        }
    };
    running_.push_back(std::move(owned));
    if (!raw->watching) {
        raw->limit.setSingleShot(true);
        QObject::connect(&raw->limit, &QTimer::timeout, [this, raw] {
            raw->expired = true;
            CheckFinished();
        });
        raw->limit.start(kMouseLimitMs);
        CheckFinished();
    }
}

// A command is answered once the reports of the apply that carries its change are out, not
// when the worker is next idle: commands that came while an apply was still to start (its
// timer, a status answer or the worker's earlier reports ahead of it) share that one apply.
void RemoteCommands::CheckFinished() {
    DeviceLink& device = link();
    const bool applyAhead = window_.TimerRunning(ids::TIMER_APPLY) || device.applyWaiting();
    for (size_t i = 0; i < running_.size();) {
        Command& command = *running_[i];
        if (command.watching) {
            ++i;
            continue;
        }
        if (!command.ticket && !applyAhead) {
            command.ticket = device.stepsSubmitted();
        }
        const bool out = command.ticket && device.stepsDone() >= *command.ticket;
        if (!out && !command.expired) {
            ++i;
            continue;
        }
        if (!out) {
            command.err << "varloctl: the mouse did not take the reports within 30 seconds; the "
                           "profile is saved and is sent again at the next apply\n";
            command.status = 1;
        } else if (const int refused = device.refusedReports() - command.refusedBefore;
                   refused > 0) {
            const std::string reason = device.lastRefusalReason();
            command.err << "varloctl: the mouse refused " << refused
                        << (refused == 1 ? " report" : " reports")
                        << (reason.empty() ? "" : " (" + reason + ")")
                        << (command.saveFailed
                                ? "; what it did not take is sent again at the next apply\n"
                                : "; the settings are saved, and what it did not take is sent "
                                  "again at the next apply or start\n");
            command.status = 1;
        }
        command.err.flush();
        command.reply->onClosed = nullptr;
        command.reply->Finish(command.status);
        // Its own limit timer may be what called: freed once that returned.
        std::shared_ptr<Command> ending = std::move(running_[i]);
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
        ending->limit.stop();
        QTimer::singleShot(0, qApp, [ending] {});
    }
}

void RemoteCommands::End(Command* command) {
    for (auto it = running_.begin(); it != running_.end(); ++it) {
        if (it->get() == command) {
            std::shared_ptr<Command> ending = std::move(*it);
            running_.erase(it);
            ending->out.flush();
            ending->reply->onClosed = nullptr;
            ending->reply->Finish(ending->status);
            // Its own timer or its caller's socket may be what called: freed once they returned.
            QTimer::singleShot(0, qApp, [ending] {});
            return;
        }
    }
}

} // namespace varlo
