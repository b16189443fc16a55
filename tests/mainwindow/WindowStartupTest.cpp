#include "WindowFixture.h"
#include "mainwindow/WindowIds.h"
#include "ui/CComboButton.h"

using namespace varlo;

using WindowStartup = varlo::test::WindowFixture;

TEST_F(WindowStartup, InitialisesInOrderAndShowsTheActiveProfile) {
    Start();
    EXPECT_EQ(
        window->InitSteps(),
        (std::vector<std::string>{"screen", "language", "library", "configuration", "dpi-table",
                                  "controls", "placed", "tray", "refresh", "device-events",
                                  "device-image", "scan", "background", "notice-timer"}));
    int controls = 0;
    for (const auto& group : window->controlGroups) {
        controls += static_cast<int>(group.size());
    }
    EXPECT_EQ(controls, 157);
    EXPECT_EQ(window->controlGroups[1].size(), 40U);
    EXPECT_EQ(window->controlGroups[2].size(), 21U);
    EXPECT_EQ(window->controlGroups[3].size(), 19U);
    EXPECT_EQ(window->controlGroups[4].size(), 9U);
    // Default names and labels come from the language file, loaded before the profiles.
    auto* box = window->Find<CComboButton>(ids::FirstButtonBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->displayText, QStringLiteral("Left click"));
    EXPECT_EQ(Profile().settingValue(PS_ProfileName), u"Profile 1");
}
