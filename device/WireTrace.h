// Every report on the wire, for --trace and tests: '>' set-feature, '<' get-feature reply,
// '!' input report, 'x' a feature call the system refused (no data; `error` is its errno).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace varlo {

using WireTrace =
    std::function<void(int64_t ms, char direction, const uint8_t* data, size_t size, int error)>;

// "<ms> <dir> <hex>": two lower-case hex digits per byte, single spaces; a refused call reads
// "<ms> x <what the system said> (errno N)".
std::string FormatTraceLine(int64_t ms, char direction, const uint8_t* data, size_t size,
                            int error = 0);

} // namespace varlo
