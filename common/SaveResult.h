// What a save of one or several files came to: nothing failed, or which files and why.
#pragma once

#include <string>
#include <vector>

#include "common/AtomicFile.h"

namespace varlo {

struct [[nodiscard]] SaveResult {
    std::vector<FileFailure> failures;

    explicit operator bool() const { return failures.empty(); }
    SaveResult& operator+=(const SaveResult& other) {
        failures.insert(failures.end(), other.failures.begin(), other.failures.end());
        return *this;
    }
    static SaveResult failed(FileFailure failure) { return SaveResult{{std::move(failure)}}; }
    // One line per failed file.
    std::string describe() const {
        std::string text;
        for (const FileFailure& failure : failures) {
            text += (text.empty() ? "" : "\n") + failure.describe();
        }
        return text;
    }
};

} // namespace varlo
