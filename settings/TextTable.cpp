/*
 * Keeps the 501 numbered texts in a fixed array and ignores numbers outside 0..500; reads of such
 * numbers return one shared empty string. clear empties every text and puts back the default font.
 */
#include "settings/TextTable.h"

namespace varlo {

const std::u16string& TextTable::operator[](int number) const {
    static const std::u16string kEmpty;
    if (number < 0 || number >= TEXT_COUNT) {
        return kEmpty;
    }
    return texts_[static_cast<size_t>(number)];
}

void TextTable::set(int64_t number, std::u16string text) {
    if (number < 0 || number >= TEXT_COUNT) {
        return;
    }
    texts_[static_cast<size_t>(number)] = std::move(text);
}

void TextTable::clear() {
    for (auto& text : texts_) {
        text.clear();
    }
    font = FontSettings{};
}

} // namespace varlo
