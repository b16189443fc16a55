// What a button or a menu entry does, as the mouse and the profile files hold it: a kind and two
// parameters.
#pragma once

#include <cstdint>

namespace varlo {

struct FunctionCode {
    uint8_t kind = 0;
    uint8_t param1 = 0;
    uint8_t param2 = 0;
    bool operator==(const FunctionCode&) const = default;
};

} // namespace varlo
