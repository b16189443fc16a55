// The file that keeps what the mouse holds between runs: whatever it holds, every entry read
// has the length its report carries, and what is written of it reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "device/MousePicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const varlo::MousePicture picture =
        varlo::MousePicture::FromText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (size_t entry = 0; entry < varlo::MousePicture::kEntries; ++entry) {
        const varlo::HeldBytes* held = picture.held(entry);
        if (held != nullptr && (held->empty() || held->size() > 512)) {
            __builtin_trap(); // no report carries that
        }
    }
    if (!(varlo::MousePicture::FromText(picture.Text()) == picture)) {
        __builtin_trap(); // written and read back, it changed
    }
    return 0;
}
