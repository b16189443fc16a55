// The numbered user-interface texts (0..500) and the control font the language file selects.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace varlo {

constexpr int TEXT_COUNT = 501;

struct FontSettings {
    std::u16string controlFontFace = u"Barlow";
    int controlFontHeight = 12;
};

class TextTable {
public:
    // Empty for a number outside 0..500 or one no file set.
    const std::u16string& operator[](int number) const;
    // Ignores numbers outside 0..500.
    void set(int64_t number, std::u16string text);
    void clear();

    FontSettings font;

private:
    std::array<std::u16string, TEXT_COUNT> texts_;
};

} // namespace varlo
