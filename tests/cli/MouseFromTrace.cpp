/*
 * Rebuilds what a simulated mouse would hold from the trace lines varloctl writes to standard
 * error. `Apply` parses each line with `sentReport`, keeps only sent 33-byte reports, and
 * dispatches on the command byte at index 2. Each report updates one of three maps: button codes,
 * macro bytes gathered chunk by chunk, or the length-and-payload of every other settings group.
 * `Played` turns those maps into text with `hexOf`, and `CommandsOf` lists command bytes without
 * keeping any state. `Apply` can be called once per process run on the same object, so the state
 * builds up across runs until a factory-reset report clears it.
 */
#include "MouseFromTrace.h"

#include <sstream>

namespace varlo::test {

namespace {

constexpr int kButton = 0x04;
constexpr int kMacroChunk = 0x0E;
constexpr int kFactoryReset = 0x0F;
constexpr int kStatus = 0x20;

// The 33 bytes of a sent report line ("<ms> > 0c 01 ..."), or none.
std::vector<uint8_t> sentReport(const std::string& line) {
    // The line must start with a number and the direction token ">"; received lines ("<") and
    // anything else yield an empty vector.
    std::istringstream fields(line);
    long ms = 0;
    std::string direction;
    if (!(fields >> ms >> direction) || direction != ">") {
        return {};
    }
    std::vector<uint8_t> bytes;
    std::string hex;
    while (fields >> hex) {
        // Only two lowercase hex digits per field are accepted, so "0C" or "c" rejects the whole
        // line rather than one byte.
        if (hex.size() != 2 || hex.find_first_not_of("0123456789abcdef") != std::string::npos) {
            return {};
        }
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
    }
    // A line with any other count of bytes is treated as not a report, just like a malformed one.
    return bytes.size() == 33 ? bytes : std::vector<uint8_t>{};
}

// Writes two lowercase digits per byte with no separator; for example {0x10, 0x02, 0x00} gives
// "100200", and an empty vector gives "".
std::string hexOf(const std::vector<uint8_t>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

} // namespace

void MouseFromTrace::Apply(const std::string& standardError) {
    std::istringstream in(standardError);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<uint8_t> r = sentReport(line);
        if (r.empty()) {
            continue;
        }
        const int command = r[2];
        if (command == kStatus) {
            continue;
        }
        if (command == kFactoryReset) {
            *this = MouseFromTrace{};
            continue;
        }
        if (command == kButton) {
            // Byte 7 picks the map key and bytes 8 to 10 are the three-byte code; a later report
            // for the same key replaces the earlier code.
            buttons_[r[7]] = {r[8], r[9], r[10]};
            continue;
        }
        if (command == kMacroChunk) {
            // Byte 5 keeps four bits of the chunk's index: after index 15 comes 0 again.
            const int index = r[5] >> 4;
            // Only the low four bits of byte 7 name the macro slot, so at most 16 slots exist.
            const int slot = r[7] & 0x0F;
            std::vector<uint8_t>& data = macros_[slot];
            // Index 0 normally starts a new macro, but when the previous report was chunk 15 of
            // the same slot it is taken as the wrap-around and appended instead.
            if (index == 0 && !(lastChunkSlot_ == slot && lastChunkIndex_ == 15)) {
                data.clear();
            }
            // Byte 6 counts one more than the chunk's data bytes, which start at byte 8; with r[6]
            // = 5, bytes 8 to 11 are appended.
            data.insert(data.end(), r.begin() + 8, r.begin() + 8 + (r[6] - 1));
            lastChunkSlot_ = slot;
            lastChunkIndex_ = index;
            continue;
        }
        // Any settings-group report breaks a chunk run, so a later index 0 clears the slot even if
        // index 15 came just before. Status and button reports do not break it.
        lastChunkSlot_ = -1;
        // Keeps byte 6 (the length) and the r[6] bytes after it; with r[6] = 3 the entry holds
        // bytes 6 to 9.
        groups_[command] = std::vector<uint8_t>(r.begin() + 6, r.begin() + 7 + r[6]);
    }
}

std::string MouseFromTrace::Played() const {
    std::string text;
    // Group numbers are printed in decimal, so 0x0A appears as "group 10".
    for (int command : {0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C}) {
        const auto group = groups_.find(command);
        text += "group " + std::to_string(command) + ": " +
                (group != groups_.end() ? hexOf(group->second) : "unknown") + "\n";
    }
    for (int slot = 0; slot < 8; ++slot) {
        const auto button = buttons_.find(slot);
        if (button == buttons_.end()) {
            text += "button " + std::to_string(slot) + ": unknown\n";
            continue;
        }
        const auto& code = button->second;
        text += "button " + std::to_string(slot) + ": " + hexOf({code.begin(), code.end()});
        // A code whose first byte is 0x90 is shown with the macro it plays, taken from the low
        // four bits of its second byte.
        if (code[0] == 0x90) {
            const auto macro = macros_.find(code[1] & 0x0F);
            text += " plays " + (macro != macros_.end() ? hexOf(macro->second) : "unknown");
        }
        text += "\n";
    }
    return text;
}

std::vector<int> MouseFromTrace::CommandsOf(const std::string& standardError) {
    std::vector<int> commands;
    std::istringstream in(standardError);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<uint8_t> r = sentReport(line);
        // Button, macro-chunk and factory-reset commands are listed as well; only status requests
        // are dropped.
        if (!r.empty() && r[2] != kStatus) {
            commands.push_back(r[2]);
        }
    }
    return commands;
}

} // namespace varlo::test
