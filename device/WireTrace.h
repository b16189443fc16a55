// Every report on the wire, for --trace and tests: '>' set-feature, '<' get-feature reply,
// '!' input report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace varlo {

using WireTrace = std::function<void(int64_t ms, char direction, const uint8_t* data, size_t size)>;

// "<ms> <dir> <hex>": two lower-case hex digits per byte, single spaces.
std::string FormatTraceLine(int64_t ms, char direction, const uint8_t* data, size_t size);

} // namespace varlo
