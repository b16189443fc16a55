// The X properties the program-in-front watch reads, as the X server's reply holds them: the
// first byte is the format, the next four the type, the rest the value. Whatever a client
// (or a window manager) put there gives a window or a process id only as one 32-bit value of
// the type asked for, and never a process id no process can have.
#include <cstdint>
#include <cstring>

#include "desktop/WindowProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varlo;
    if (size < 5) {
        return 0;
    }
    PropertyValue value;
    value.format = data[0];
    std::memcpy(&value.type, data + 1, sizeof value.type);
    value.bytes = std::string_view(reinterpret_cast<const char*>(data) + 5, size - 5);
    const uint32_t window = ActiveWindowIn(value);
    const int pid = ProcessIdIn(value);
    const bool oneWord = value.format == 32 && value.bytes.size() >= 4;
    if ((window != 0 && (!oneWord || value.type != kAtomWindow)) ||
        (pid != 0 && (!oneWord || value.type != kAtomCardinal)) || pid < 0) {
        __builtin_trap();
    }
    return 0;
}
