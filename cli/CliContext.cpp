#include "cli/CliContext.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <mutex>

#include "common/NumberParse.h"
#include "common/Utf16.h"
#include "device/ProfilePicture.h"
#include "device/hid/HidrawBackend.h"
#include "settings/ConfigFile.h"
#include "settings/DataFolderSave.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileRecord.h"

namespace varlo::cli {

struct CliContext::Owned {
    SettingsStore store;
    MacroLibrary library;
    DpiTable dpiTable;
};

CliContext::CliContext(const MouseModel& mouse)
    : owned_(std::make_unique<Owned>()), host(nullptr), store(owned_->store),
      library(&owned_->library), dpiTable(owned_->dpiTable) {
    store.mouse = &mouse;
}

CliContext::CliContext(CommandHost& commandHost)
    : host(&commandHost), store(commandHost.store()), library(&commandHost.library()),
      dpiTable(commandHost.dpiTable()) {}

CliContext::~CliContext() {
    session.reset(); // threads end before the objects they use
}

void CliContext::load() {
    if (host != nullptr || loaded_) {
        return;
    }
    loaded_ = true;
    StartupOptions options;
    options.dataFolder = dataFolder();
    options.chosenDataFolder = varlo::chosenDataFolder(dataDir);
    options.exeFolder = executableFolder();
    startup = StartupLoad(store, *library, dpiTable, options);
    if (!startup.refused.empty()) {
        throw CommandError{startup.refused};
    }
    if (!startup.foldersReady) {
        throw CommandError{"cannot create the data folder " +
                           (options.dataFolder / "config").string()};
    }
    reportNotices();
    if (!startup.saved) {
        throw CommandError{startup.saved.describe()};
    }
    bool unreadable = false;
    if (!LoadMousePicture(store.dataFolder, &unreadable) && !unreadable) {
        // The folder's first picture, of a mouse as it left the factory, kept from now on: a
        // change this command saves without the mouse still reaches it later. A folder that
        // cannot be written keeps none (the next run takes the same picture).
        static_cast<void>(SaveMousePicture(
            store.dataFolder,
            PictureOfANewMouse(store.sensorId, dpiTable, *library, store.texts, *store.mouse)));
    }
}

void CliContext::reportNotices() {
    for (const std::string& notice : store.notices) {
        *err << "varloctl: " << notice << '\n';
    }
    store.notices.clear();
}

void CliContext::requireSaved(const SaveResult& saved) {
    if (!saved) {
        throw CommandError{saved.describe()};
    }
}

void CliContext::startDevice() {
    if (host != nullptr) {
        return;
    }
    load();
    loadedSettings_ = store.appSettings.pairs;
    loadedProfiles_ = store.profiles;
    loadedActive_ = store.activeProfileIndex();
    if (device.simulate) {
        auto virtualClock = std::make_unique<VirtualClock>();
        std::unique_ptr<VirtualMouse> mouse;
        try {
            mouse = MakeVirtualMouse(device, *virtualClock, *store.mouse);
        } catch (const SimulationOptionError& error) {
            throw CommandError{error.what()};
        }
        virtualMouse = mouse.get();
        clock = std::move(virtualClock);
        backend = std::move(mouse);
    } else {
        clock = std::make_unique<RealClock>();
        backend = std::make_unique<HidrawBackend>();
    }
    session = std::make_unique<DeviceSession>(store, *library, dpiTable, *backend, *clock);
    session->onSave = [this] { return SaveFiles(); };
    if (device.trace) {
        static std::mutex traceMutex;
        session->link().setTrace(
            [](int64_t ms, char direction, const uint8_t* data, size_t size, int error) {
                std::lock_guard lock(traceMutex);
                std::cerr << FormatTraceLine(ms, direction, data, size, error) << '\n';
            },
            clock->nowMs());
    }
    session->start();
}

void CliContext::settle() {
    if (session) {
        session->settle();
    }
}

DeviceLink& CliContext::link() {
    return host != nullptr ? host->link() : session->link();
}

HidBackend& CliContext::hidBackend() {
    return host != nullptr ? host->backend() : *backend;
}

bool CliContext::statusKnown() const {
    if (host != nullptr) {
        return host->link().connected();
    }
    return session && session->statusReads > 0;
}

std::filesystem::path CliContext::dataFolder() const {
    if (host != nullptr) {
        return store.dataFolder;
    }
    const std::filesystem::path folder =
        dataDir.empty() ? defaultDataFolder() : std::filesystem::path(dataDir);
    if (folder.empty()) {
        throw CommandError{kNoDataFolder};
    }
    return folder;
}

std::filesystem::path CliContext::chosenDataFolder() const {
    return host != nullptr ? store.chosenDataFolder : varlo::chosenDataFolder(dataDir);
}

std::filesystem::path CliContext::fileArgument(const std::string& file) const {
    const std::filesystem::path path(file);
    if (path.is_absolute() || workingFolder.empty()) {
        return path;
    }
    return workingFolder / path;
}

void CliContext::finishDevice() {
    if (!session) {
        return;
    }
    session->settle();
    reportNotices();
    if (!session->saveFailures) {
        throw CommandError{session->saveFailures.describe()};
    }
    DeviceLink& link = session->link();
    const bool changed = store.appSettings.pairs != loadedSettings_ ||
                         store.profiles != loadedProfiles_ || libraryChanged;
    SaveResult saved;
    if (changed) {
        saved = SaveFiles();
        session->settle(); // what a read-back scheduled
    }
    // What the mouse took or refused is kept whether or not the files changed.
    saved += link.SavePicture();
    if (const int refused = link.refusedReports(); refused > 0) {
        const std::string reason = link.lastRefusalReason();
        throw CommandError{
            "the mouse refused " + std::to_string(refused) +
            (refused == 1 ? " report" : " reports") + (reason.empty() ? "" : " (" + reason + ")") +
            (saved ? "; the settings are saved, and what it did not take is sent again at the "
                     "next apply or start"
                   : "\n" + saved.describe())};
    }
    requireSaved(saved);
    const int active = store.activeProfileIndex();
    if (changed && !link.connected() &&
        (active != loadedActive_ ||
         store.activeProfile() != loadedProfiles_[static_cast<size_t>(active)])) {
        *err << "varloctl: no mouse is connected: the change is only saved; the mouse gets it "
                "when Varlo or varloctl next runs with it plugged in\n";
    }
}

SaveResult CliContext::SaveFiles() {
    if (host != nullptr) {
        return {};
    }
    const int activeBefore = store.activeProfileIndex();
    DataFolderSave result = SaveSettingsFiles(store);
    if (libraryChanged || rewriteLibrary) {
        result += SaveLibraryFile(store, *library, true, rewriteLibrary);
    }
    // Another program's newer version was read back: the mouse gets what the files now say.
    const int active = store.activeProfileIndex();
    if (session && (active != activeBefore || result.profileReloaded[static_cast<size_t>(active)] ||
                    result.libraryReloaded)) {
        if (result.libraryReloaded && session->link().FollowLibrary()) {
            // The profiles' copies follow the library read back: their files too.
            result += SaveSettingsFiles(store);
        }
        session->link().ScheduleWholeProfile(); // sent when the session settles next
    }
    for (const std::string& sentence : result.theirsKept) {
        *err << "varloctl: " << sentence << '\n';
    }
    reportNotices();
    return result.saved;
}

void CliContext::SaveChanges() {
    requireSaved(SaveFiles());
}

bool CliContext::deviceWanted() const {
    if (host != nullptr || device.simulate) {
        return true;
    }
    HidrawBackend hidraw;
    for (const HidInterfaceInfo& info : hidraw.enumerate()) {
        const InterfaceRole role = RoleOf(info, *store.mouse);
        if (role == InterfaceRole::WiredFeature || role == InterfaceRole::ReceiverFeature) {
            return true;
        }
    }
    return false;
}

void CliContext::requireMouse() {
    if ((host == nullptr && !session) || !link().connected()) {
        throw CommandError{host == nullptr && device.simulate
                               ? "the virtual mouse is not plugged in"
                               : "no Varlo mouse found (USB vendor 248a, product 5b2e or 5b2f); "
                                 "run \"varloctl devices\" to see what is connected"};
    }
}

int64_t numberArgument(const std::string& text, const std::string& what) {
    const std::u16string wide = fromUtf8(text);
    const bool hex = wide.starts_with(u"0x") || wide.starts_with(u"0X");
    const std::u16string digits = hex ? wide.substr(2) : wide;
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of(hex ? u"0123456789abcdefABCDEF" : u"0123456789") !=
            std::u16string::npos) {
        throw CommandError{what + ": \"" + text + "\" is not a number"};
    }
    return parseInteger(digits, hex ? 16 : 10);
}

void CliContext::print(const std::string& text) const {
    *out << text;
    out->flush(); // a watch's lines reach the caller as they happen
}

void CliContext::print(const Json& document) const {
    *out << document.dump() << '\n';
    out->flush();
}

int CliContext::profileIndexArgument(int index) {
    if (index < 0 || index >= PROFILE_COUNT) {
        throw CommandError{"profile index must be 0 to 4, not " + std::to_string(index)};
    }
    return index;
}

std::string utf8(const std::u16string& text) {
    return toUtf8(text);
}

std::string colourHex(uint32_t colour) {
    return toUtf8(hexDigits(redOf(colour), 2) + hexDigits(greenOf(colour), 2) +
                  hexDigits(blueOf(colour), 2));
}

} // namespace varlo::cli
