// A benchmark that stands on files that were not written measures nothing: stop it instead.
#pragma once

#include <stdexcept>

#include "common/SaveResult.h"

namespace varlo {

inline void MustSave(const SaveResult& saved) {
    if (!saved) {
        throw std::runtime_error("benchmark set-up could not save: " + saved.describe());
    }
}

} // namespace varlo
