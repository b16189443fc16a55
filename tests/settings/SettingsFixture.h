// A data folder with a settings store pointing at it, and texts for the defaults.
#pragma once

#include <gtest/gtest.h>

#include "settings/SettingsStore.h"
#include "support/TempFolder.h"

namespace varlo::test {

class SettingsFixture : public testing::Test {
protected:
    SettingsFixture() {
        std::filesystem::create_directories(folder.path() / "config");
        store.dataFolder = folder.path();
        for (int n : {20, 21, 22, 23, 24, 42, 85, 86, 87, 88, 89, 100, 106}) {
            store.texts.set(n, u"t" + std::u16string(1, char16_t(u'0' + n % 10)) +
                                   std::u16string(1, char16_t(u'0' + n / 10 % 10)));
        }
    }
    std::filesystem::path config(const char* name) const { return folder / "config" / name; }

    TempFolder folder;
    SettingsStore store;
};

} // namespace varlo::test
