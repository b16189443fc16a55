// A small dialog for the real-window check: prints what its button reports and when the button
// was painted with its hover look; ends after a click.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "platform/Images.h"
#include "ui/CDlgBase.h"
#include "ui/CImageButton.h"
#include "ui/CWndPopup.h"

using namespace varlo;

namespace {
// After the normal drawing, each paint done while state is 1 prints one line.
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
    // The button's id 10 is the number Told prints. After a click, quitting waits 300 ms behind
    // the flushed "clicked" line.
    void CreateControls(Rect) override {
        auto button = std::make_unique<ProbeButton>(this, 10, Rect{50, 50, 150, 80},
                                                    QStringLiteral("Click"), DT_CENTER, 1, 1, 0);
        button->SetImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
        button->onPressed = [] { Told("pressed"); };
        button->onClick = [] {
            Told("clicked");
            QTimer::singleShot(300, qApp, &QApplication::quit);
        };
        AddControl(0, std::move(button));
    }
    // The background is filled first, then the controls are drawn over it.
    void DrawBackground(QPainter& dc, Rect client) override {
        dc.fillRect(0, 0, client.width(), client.height(), QColor(0x0D, 0x0D, 0x0D));
        DrawControls(dc, client);
    }
    // What the button told, one line each.
    static void Told(const char* what) {
        std::printf("button 10 %s\n", what);
        std::fflush(stdout);
    }
};
} // namespace

// One grey item over the whole popup; its release is printed.
CDlgBase* modalProbe = nullptr;

class ProbePopup : public CWndPopup {
public:
    void DrawItems(QPainter& dc, Rect client) override {
        // The fill leaves a one-pixel edge unpainted on every side.
        dc.fillRect(1, 1, client.width() - 2, client.height() - 2, QColor(0x40, 0x40, 0x40));
    }
    // Prints where the release happened, then ends the modal dialog with IDOK 300 ms later through
    // modalProbe. That pointer is set only in modal-popup mode.
    bool OnItemRelease(int x, int y) override {
        std::printf("popup release %d %d\n", x, y);
        std::fflush(stdout);
        QTimer::singleShot(300, qApp, [] { modalProbe->EndDialog(IDOK); });
        return false;
    }
};

// A modal dialog whose button opens a popup: the popup must get the pointer although the modal
// dialog blocks every window that is not its own.
class ModalProbe : public CDlgBase {
public:
    ModalProbe() : CDlgBase(nullptr, true) {
        windowWidth = 300;
        windowHeight = 200;
    }
    void CreateControls(Rect) override {
        auto button = std::make_unique<CImageButton>(this, 10, Rect{50, 50, 150, 80},
                                                     QStringLiteral("Menu"), DT_CENTER, 1, 1, 0);
        button->SetImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
        // The popup opens at client point (200, 20) turned into screen coordinates, and it is 80
        // by 60 pixels in size.
        button->onClick = [this] {
            const Point at = ClientToScreen({200, 20});
            auto* popup = new ProbePopup;
            popup->Create(this, at.x, at.y, at.x + 80, at.y + 60);
            SetPopup(0, popup);
            std::printf("popup open\n");
            std::fflush(stdout);
        };
        AddControl(0, std::move(button));
    }
    void DrawBackground(QPainter& dc, Rect client) override {
        dc.fillRect(0, 0, client.width(), client.height(), QColor(0x0D, 0x0D, 0x0D));
        DrawControls(dc, client);
    }
    // The title is set when the modal run starts, so a check can find this window by its name.
    void OnModalStart() override { setWindowTitle(QStringLiteral("Varlo modal probe")); }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Set before any dialog is built, because the buttons name their images by bare file name.
    SetSkinFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/skins"));
    if (argc > 1 && QString::fromLatin1(argv[1]) == QStringLiteral("modal-popup")) {
        ModalProbe modal;
        // Must be set before DoModal, because a popup release dereferences it.
        modalProbe = &modal;
        // Either mode gives up after 15 seconds: the modal dialog ends with IDCANCEL, and the
        // plain dialog quits the application.
        QTimer::singleShot(15000, &app, [&modal] { modal.EndDialog(IDCANCEL); });
        modal.DoModal();
        return 0;
    }
    Probe probe;
    // Controls are created before the window is titled, placed at 100, 100 and shown.
    probe.InitDialog();
    probe.setWindowTitle(QStringLiteral("Varlo probe"));
    probe.move(100, 100);
    probe.show();
    QTimer::singleShot(15000, &app, &QApplication::quit);
    return app.exec();
}
