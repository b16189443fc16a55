#include "macros/MacroStepText.h"

#include "common/Utf16.h"
#include "macros/KeyTables.h"

namespace varlo {

StepDescription DescribeAction(MacroAction step) {
    const uint8_t code = actionByte(step, 0);
    if (code < 8) {
        return {decimalText(delayOf(step)) + u"ms", StepIcon::Delay};
    }
    StepDescription description;
    description.icon = (actionByte(step, 1) & 0x80) != 0 ? StepIcon::Released : StepIcon::Pressed;
    const uint8_t amount = actionByte(step, 3);
    const bool forward = amount < 128;
    const int magnitude = forward ? amount : 256 - amount;
    switch (code) {
    case 0xE5:
        description.text = (forward ? u"Move Right " : u"Move Left ") + decimalText(magnitude);
        break;
    case 0xE6:
        description.text = (forward ? u"Move Down " : u"Move Up ") + decimalText(magnitude);
        break;
    case 0xE7:
        description.text = (forward ? u"Wheel Down " : u"Wheel Up ") + decimalText(magnitude);
        break;
    default:
        description.text = keyName(code);
        break;
    }
    return description;
}

StepDescription DescribeStoredStep(MacroAction step, std::u16string_view longDelay) {
    StepDescription description = DescribeAction(step);
    if (!waitsLessThanStored(step)) {
        return description;
    }
    std::u16string text(longDelay.empty() ? u"%1 ms (the mouse waits %2)" : longDelay);
    for (const auto& [mark, value] : {std::pair{u"%1", delayOf(step)}, {u"%2", MACRO_DELAY_MAX}}) {
        if (const size_t at = text.find(mark); at != std::u16string::npos) {
            text.replace(at, 2, decimalText(value));
        }
    }
    description.text = std::move(text);
    return description;
}

} // namespace varlo
