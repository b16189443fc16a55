/*
 * Finds the bit of the n-th set bit among eight; for mask 0b101, n=1 gives 2, and n=2 gives 32.
 */
#include "settings/DpiLevels.h"

namespace varlo {

int EnabledLevelPosition(uint8_t mask, int n) {
    if (n < 0 || n >= 8) {
        return 0;
    }
    int seen = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (bit < 8 && (mask & (1U << bit)) != 0) {
            if (seen == n) {
                return bit;
            }
            ++seen;
        }
    }
    return 32 + n - seen;
}

} // namespace varlo
