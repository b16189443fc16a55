/*
 * Keeps what the mouse is believed to hold for each entry: the buttons, the single settings and,
 * from entry 16, the macro slots, along with the reports still on their way. Sending records the
 * bytes a report carries and returns a tag. Sent, given that tag and the outcome, stores those
 * bytes in held_ or leaves the entry unknown, and expected prefers the newest pending bytes to the
 * held ones. Text and FromText turn the held bytes into key=hex lines and back, and
 * LoadMousePicture and SaveMousePicture move that text to and from a file in the data folder.
 */
#include "device/MousePicture.h"

#include <algorithm>
#include <cerrno>

#include "common/SmallFile.h"

namespace varlo {

namespace {

constexpr size_t kMacroBytes = 512; // the staging bytes a macro slot is compared by
constexpr size_t kFileLimit = 64 * 1024;
constexpr const char* kHeader = "# What the mouse last took or reported. Varlo keeps this file; "
                                "an entry left out is sent again.\n";

// The key of an entry in the file, and how many bytes it holds (0: a length of its own).
struct EntryFormat {
    std::string key;
    size_t length;
};

EntryFormat formatOf(size_t entry) {
    // Entries 0 to 7 are buttons of three bytes each, and 16 and up are macro slots numbered from
    // 0. Any other entry the switch does not name is written as motion-wakeup.
    if (entry < 8) {
        return {"button." + std::to_string(entry), 3};
    }
    if (entry >= 16) {
        return {"macro." + std::to_string(entry - 16), 0};
    }
    switch (entry) {
    case MousePicture::Dpi:
        return {"dpi", 18};
    case MousePicture::DpiColours:
        return {"dpi-colours", 24};
    case MousePicture::Rate:
        return {"rate", 1};
    case MousePicture::LiftOff:
        return {"lift-off", 1};
    case MousePicture::Debounce:
        return {"debounce", 1};
    case MousePicture::Lighting:
        return {"lighting", 0};
    case MousePicture::Power:
        return {"power", 2};
    default:
        return {"motion-wakeup", 1};
    }
}

bool lengthFits(size_t entry, const HeldBytes& bytes) {
    const size_t length = formatOf(entry).length;
    if (length != 0) {
        return bytes.size() == length;
    }
    // A stored length byte of 4 must be followed by exactly 4 bytes, 5 in all.
    if (entry == MousePicture::Lighting) {
        // Its length byte, then that many bytes.
        return !bytes.empty() && bytes[0] <= 24 && bytes.size() == 1 + size_t{bytes[0]};
    }
    // Macro slots take any length up to kMacroBytes, because Text may have trimmed their trailing
    // zeros.
    return bytes.size() <= kMacroBytes;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<HeldBytes> parseHex(std::string_view text) {
    // Odd-length text or any non-hex character rejects the whole value.
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    HeldBytes bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

} // namespace

const HeldBytes* MousePicture::held(size_t entry) const {
    return entry < kEntries && held_[entry] ? &*held_[entry] : nullptr;
}

const HeldBytes* MousePicture::expected(size_t entry) const {
    // The newest pending report for the entry wins, and a spoiled one makes the entry unknown even
    // if older bytes are held.
    for (auto it = onItsWay_.rbegin(); it != onItsWay_.rend(); ++it) {
        if (it->entry == entry) {
            return it->spoiled ? nullptr : &it->bytes;
        }
    }
    return held(entry);
}

void MousePicture::Hold(size_t entry, HeldBytes bytes) {
    if (entry < kEntries) {
        held_[entry] = std::move(bytes);
    }
}

void MousePicture::ForgetAll() {
    held_.fill(std::nullopt);
    onItsWay_.clear(); // what they were sent for is unknown as well
}

uint32_t MousePicture::Sending(size_t entry, HeldBytes bytes) {
    const uint32_t tag = nextTag_++;
    // Tags wrap around but skip 0.
    if (nextTag_ == 0) {
        nextTag_ = 1; // 0 names no entry
    }
    onItsWay_.push_back({tag, entry, std::move(bytes), false});
    return tag;
}

void MousePicture::Sent(uint32_t tag, bool taken, bool last) {
    auto it = std::find_if(onItsWay_.begin(), onItsWay_.end(),
                           [tag](const OnItsWay& report) { return report.tag == tag; });
    if (it == onItsWay_.end()) {
        return; // forgotten meanwhile: what it carried stays unknown
    }
    if (!taken) {
        it->spoiled = true;
    }
    // Take a macro sent as three chunks under one tag. Chunks 1 and 2 clear the held bytes and
    // keep the pending record. If either was refused, the record is spoiled and chunk 3 leaves the
    // entry unknown; if all were taken, chunk 3 stores the bytes.
    if (!last || it->spoiled) {
        // A refused report, or a macro slot half rewritten: the mouse holds nothing known there.
        held_[it->entry].reset();
    }
    if (last) {
        if (!it->spoiled) {
            held_[it->entry] = std::move(it->bytes);
        }
        onItsWay_.erase(it);
    }
}

std::string MousePicture::Text() const {
    std::string text = kHeader;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (size_t entry = 0; entry < kEntries; ++entry) {
        if (!held_[entry]) {
            continue;
        }
        HeldBytes bytes = *held_[entry];
        // Trailing zeros are dropped here, and FromText pads the slot back to kMacroBytes.
        if (entry >= 16) {
            // A macro slot's zeros after its commands go without saying.
            while (!bytes.empty() && bytes.back() == 0) {
                bytes.pop_back();
            }
        }
        text += formatOf(entry).key + "=";
        for (uint8_t byte : bytes) {
            text += kDigits[byte >> 4];
            text += kDigits[byte & 0x0F];
        }
        text += '\n';
    }
    return text;
}

MousePicture MousePicture::FromText(std::string_view text) {
    MousePicture picture;
    while (!text.empty()) {
        // find returns npos on a last line without a newline, and min turns that into the text's
        // end.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const size_t equals = line.find('=');
        if (line.starts_with('#') || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, equals);
        // An unknown key is skipped. An invalid value leaves whatever the entry held before, and a
        // repeated key keeps its last valid line.
        for (size_t entry = 0; entry < kEntries; ++entry) {
            if (formatOf(entry).key != key) {
                continue;
            }
            std::optional<HeldBytes> bytes = parseHex(line.substr(equals + 1));
            if (bytes && lengthFits(entry, *bytes)) {
                if (entry >= 16) {
                    bytes->resize(kMacroBytes, 0);
                }
                picture.held_[entry] = std::move(*bytes);
            }
        }
    }
    return picture;
}

std::filesystem::path MousePictureFile(const std::filesystem::path& dataFolder) {
    return dataFolder / kMousePictureFileName;
}

std::optional<MousePicture> LoadMousePicture(const std::filesystem::path& dataFolder,
                                             bool* unreadable) {
    const SmallFile file = ReadSmallFile(MousePictureFile(dataFolder), kFileLimit);
    if (unreadable != nullptr) {
        *unreadable = !file.read() && file.error != ENOENT;
    }
    if (!file.read()) {
        return std::nullopt;
    }
    return MousePicture::FromText(file.bytes);
}

SaveResult SaveMousePicture(const std::filesystem::path& dataFolder, const MousePicture& picture) {
    const std::filesystem::path path = MousePictureFile(dataFolder);
    // The write's failure is passed on as it is, and success returns a default SaveResult.
    if (std::optional<FileFailure> failure = WriteFileAtomically(path, picture.Text())) {
        return SaveResult::failed(*failure);
    }
    return {};
}

} // namespace varlo
