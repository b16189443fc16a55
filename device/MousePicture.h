// What the mouse holds, as far as it said so. For each report it keeps (each button slot, the
// DPI levels, their colours, the report rate, lift-off, debounce, lighting, power, motion
// wake-up) and each macro slot: the bytes it took or reported, or nothing (unknown). Reports on
// their way count as what the mouse will hold once it takes them; one it refuses leaves its
// entry unknown.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/SaveResult.h"

namespace varlo {

using HeldBytes = std::vector<uint8_t>;

class MousePicture {
public:
    // Entries 0..7 are the device's button slots, 16..31 its macro slots.
    enum Entry : size_t {
        Dpi = 8,
        DpiColours,
        Rate,
        LiftOff,
        Debounce,
        Lighting,
        Power,
        MotionWake,
    };
    static constexpr size_t kEntries = 32;
    static constexpr size_t ButtonEntry(int deviceSlot) { return static_cast<size_t>(deviceSlot); }
    static constexpr size_t MacroEntry(int slot) { return 16 + static_cast<size_t>(slot & 0x0F); }

    // What the mouse took or reported last; null when unknown.
    const HeldBytes* held(size_t entry) const;
    // What it holds once the reports on their way are taken: the newest of them, else `held`.
    const HeldBytes* expected(size_t entry) const;
    // The mouse reported it holds `bytes`.
    void Hold(size_t entry, HeldBytes bytes);
    // Nothing is known any more, of what it holds nor of what is on its way (a loss, a reset,
    // a refusal): every entry goes out at the next apply.
    void ForgetAll();

    // A report (or every chunk of one macro) is queued with the returned tag.
    uint32_t Sending(size_t entry, HeldBytes bytes);
    // One report of `tag` went out: taken or refused. `last` for the final chunk of a macro and
    // for every other report; before it the slot is half written.
    void Sent(uint32_t tag, bool taken, bool last);
    bool sending() const { return !onItsWay_.empty(); }

    bool operator==(const MousePicture& other) const { return held_ == other.held_; }

    // One "key=hex" line per known entry.
    std::string Text() const;
    // Lines that do not read (another key, a wrong length) leave their entry unknown.
    static MousePicture FromText(std::string_view text);

private:
    struct OnItsWay {
        uint32_t tag = 0;
        size_t entry = 0;
        HeldBytes bytes;
        bool spoiled = false; // a chunk was refused
    };
    std::array<std::optional<HeldBytes>, kEntries> held_;
    std::deque<OnItsWay> onItsWay_;
    uint32_t nextTag_ = 1;
};

// Where the data folder keeps the picture between runs: the program's own state, not a file a
// person edits, so it is written atomically without the guard against another program's edit.
inline constexpr const char* kMousePictureFileName = "mouse-picture.txt";
std::filesystem::path MousePictureFile(const std::filesystem::path& dataFolder);
// The picture the folder keeps; none when it has no such file (`unreadable` when there is one
// that cannot be read: nothing of it is trusted then).
std::optional<MousePicture> LoadMousePicture(const std::filesystem::path& dataFolder,
                                             bool* unreadable = nullptr);
SaveResult SaveMousePicture(const std::filesystem::path& dataFolder, const MousePicture& picture);

} // namespace varlo
