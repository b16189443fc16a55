// The floor of the start-up benchmark: the smallest Qt Widgets window of the same size that shows
// a line of text (as any window with words must load its fonts), which prints when its first
// frame is painted and ends.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {
class Minimal : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x0D, 0x0D, 0x0D));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Varlo"));
        if (!painted_) {
            painted_ = true;
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first-frame %lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            if (qEnvironmentVariableIsEmpty("MINIMAL_STAY")) {
                QTimer::singleShot(0, qApp, &QApplication::quit);
            }
        }
    }

private:
    bool painted_ = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Minimal window;
    window.resize(1127, 740);
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.show();
    return app.exec();
}
