// A small dialog for the real-window check: prints what its button reports and when the button
// was painted with its hover look; ends after a click.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "platform/Images.h"
#include "ui/CDlgBase.h"
#include "ui/CImageButton.h"

using namespace varlo;

namespace {
class ProbeButton : public CImageButton {
public:
    using CImageButton::CImageButton;
    void Draw(QPainter& dc, Rect update) override {
        CImageButton::Draw(dc, update);
        if (state == 1) {
            std::printf("painted hover\n");
            std::fflush(stdout);
        }
    }
};

class Probe : public CDlgBase {
public:
    Probe() : CDlgBase(nullptr, false) {
        windowWidth = 300;
        windowHeight = 200;
    }
    void CreateControls(Rect) override {
        auto button = std::make_unique<ProbeButton>(this, 10, Rect{50, 50, 150, 80},
                                                    QStringLiteral("Click"), DT_CENTER, 1, 1, 0);
        button->SetImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
        AddControl(0, std::move(button));
    }
    void DrawBackground(QPainter& dc, Rect client) override {
        dc.fillRect(0, 0, client.width(), client.height(), QColor(0x0D, 0x0D, 0x0D));
        DrawControls(dc, client);
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == 10) {
            std::printf("notify %u %ld\n", message, static_cast<long>(lParam));
            std::fflush(stdout);
            if (lParam == NOTIFY_CLICKED) {
                QTimer::singleShot(300, qApp, &QApplication::quit);
            }
        }
        return CDlgBase::OnMessage(message, wParam, lParam);
    }
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetSkinFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/skins"));
    Probe probe;
    probe.InitDialog();
    probe.setWindowTitle(QStringLiteral("Varlo probe"));
    probe.move(100, 100);
    probe.show();
    QTimer::singleShot(15000, &app, &QApplication::quit);
    return app.exec();
}
