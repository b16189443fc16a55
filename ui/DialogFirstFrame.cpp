// The first frame drawn before the window shows; the first paint copies it and draws again only
// what changed meanwhile.
#include <QPaintEvent>
#include <QPainter>

#include "ui/CDlgBase.h"

namespace varlo {

void CDlgBase::ShowWithFirstFrame() {
    if (isVisible()) {
        return;
    }
    create();
    const qreal ratio = devicePixelRatioF();
    QImage& frame = firstFrame_.Begin(size() * ratio, ratio);
    {
        QPainter painter(&frame);
        DrawBackground(painter, Rect{0, 0, width(), height()});
    }
    firstFrame_.Place(*this);
    firstFrameDrawn_ = true;
    GatherAskedRepaints();
    show();
}

QRegion CDlgBase::TakeFirstFrame(QPainter& painter, const QPaintEvent& event) {
    firstFrameDrawn_ = false;
    const QRegion asked = TakeAskedRepaints();
    const QImage& frame = firstFrame_.image();
    if (frame.size() != size() * devicePixelRatioF()) {
        firstFrame_.Release();
        return event.region();
    }
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, frame);
    painter.setCompositionMode(mode);
    // On screen now, drawn by the server from the pixmap and soon by this paint's flush.
    firstFrame_.Release();
    return event.region() & asked;
}

} // namespace varlo
