#include <cstdint>
#include <vector>

#include "common/BmpDecode.h"

// Any bytes: a layout is found only when every row lies in the input, and decoding it reads
// nothing past the input's end (AddressSanitizer watches) and writes only the rows asked for.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    if (const std::optional<varlo::BmpLayout> layout = varlo::ReadBmpLayout(file)) {
        if (layout->width <= 0 || layout->height <= 0 || layout->width > varlo::kMaxBmpSide ||
            layout->height > varlo::kMaxBmpSide) {
            __builtin_trap();
        }
        std::vector<uint32_t> pixels(static_cast<size_t>(layout->width) *
                                     static_cast<size_t>(layout->height));
        varlo::DecodeBmpPixels(file, *layout, pixels.data(), static_cast<size_t>(layout->width));
    }
    return 0;
}
