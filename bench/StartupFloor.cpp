// The floor of bench/startup_compare.py: the smallest Qt Widgets program that shows a window of
// the main window's size (times the scale given as its argument: 1 or 2).
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int scale = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1;
    QLabel label("floor");
    label.setWindowFlags(Qt::FramelessWindowHint);
    label.resize(1127 * scale, 740 * scale);
    label.show();
    return app.exec();
}
