/*
 * Creates a uniquely named folder under the system temp directory on construction and deletes it,
 * with everything inside, on destruction.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace varlo::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varlo-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the real folder name once it
    // succeeds; if creation fails the test process aborts.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, error);
}

} // namespace varlo::test
