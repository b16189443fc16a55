// The way out of a key capture that takes every key: the same key pressed again after its
// release. The first press is still taken, so every key stays capturable; a held key's
// auto-repeat (presses with no release between) never counts as a second press.
#pragma once

#include <cstdint>

namespace varlo {

class RepeatedKey {
public:
    // A press of `key` with the modifiers held (bits of the caller's own choosing): true when
    // it repeats the previous press after that key's release.
    bool Press(uint8_t key, uint8_t modifiers) {
        const bool again = key == key_ && modifiers == modifiers_ && released_;
        key_ = key;
        modifiers_ = modifiers;
        released_ = false;
        return again;
    }
    void Release(uint8_t key) {
        if (key == key_) {
            released_ = true;
        }
    }
    void Reset() { *this = RepeatedKey(); }

private:
    uint8_t key_ = 0;
    uint8_t modifiers_ = 0;
    bool released_ = false;
};

} // namespace varlo
