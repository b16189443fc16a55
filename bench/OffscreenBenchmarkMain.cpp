// The window benchmarks' main: an offscreen application with the skins beside the program.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/Images.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    varlo::SetSkinFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/skins"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
