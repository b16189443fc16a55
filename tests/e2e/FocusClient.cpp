// A plain window for the real-window checks that follow the focus: titled by its first argument,
// it takes the focus when the window manager gives it and names its process (_NET_WM_PID), as
// a game's window does. Runs until it is killed.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("client"));
    window.resize(240, 120);
    window.show();
    return application.exec();
}
