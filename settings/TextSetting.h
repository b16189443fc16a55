#pragma once

#include <string>

namespace varlo {

// A key and its value, both kept as the text the files hold.
struct TextSetting {
    std::u16string key;
    std::u16string value;
    bool operator==(const TextSetting&) const = default;
};

} // namespace varlo
