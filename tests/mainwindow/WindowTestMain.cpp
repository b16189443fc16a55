// The window tests run headless: an offscreen QApplication around GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/Images.h"

int main(int argc, char** argv) {
    // Offscreen, with the options an entry of the suite gives it (a desk of several screens).
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen:"))) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("VARLO_TEST_RESOURCES")) {
        qputenv("VARLO_TEST_RESOURCES", SOURCE_RESOURCES);
    }
    QApplication app(argc, argv);
    varlo::SetSkinFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/skins"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
