// What a mouse holds after the reports of varloctl's --trace lines: every settings group, every
// button, and the macro of every slot, replayed in order across processes (the virtual mouse of
// each --simulate run starts afresh; this one remembers).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace varlo::test {

class MouseFromTrace {
public:
    // Applies every sent report of the trace; other lines of standard error are skipped.
    void Apply(const std::string& standardError);
    // What the mouse plays, one line per group, button and macro a button plays: slots no
    // button names are left out. Empty parts say "unknown".
    std::string Played() const;
    // The settings groups the trace carried (command bytes), in order.
    static std::vector<int> CommandsOf(const std::string& standardError);

private:
    std::map<int, std::vector<uint8_t>> groups_;    // command -> length and payload
    std::map<int, std::array<uint8_t, 3>> buttons_; // device slot -> code
    std::map<int, std::vector<uint8_t>> macros_;    // macro slot -> command bytes
    int lastChunkSlot_ = -1;
    int lastChunkIndex_ = -1;
};

} // namespace varlo::test
