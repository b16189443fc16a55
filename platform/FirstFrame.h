// A window's first frame, drawn before the window maps. On X11 it is handed to the server as the
// window's background, made over shared memory where the server can share it: the server paints
// it as part of the map, so the window never shows empty while its own first paint and flush are
// still on their way. Elsewhere the frame only waits for the first paint, which copies it.
#pragma once

#include <QImage>
#include <cstdint>

class QWidget;

namespace varlo {

class FirstFrame {
public:
    FirstFrame() = default;
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;
    ~FirstFrame() { Release(); }

    // An opaque frame of `pixels` (the window's size in device pixels) to draw into.
    QImage& Begin(QSize pixels, qreal devicePixelRatio);
    // The drawn frame becomes the background of `window` (created, not yet shown). False, and
    // nothing placed, off X11 or for a window that is not 24 bits deep in the usual RGB layout.
    bool Place(QWidget& window);
    const QImage& image() const { return image_; }
    bool placed() const { return window_ != 0; }
    // The window goes back to no background (what its paints put there stays); the frame goes.
    void Release();

private:
    void forgetSegmentName();

    QImage image_;
    int sharedId_ = -1; // the System V segment under image_, or -1 for the heap
    void* shared_ = nullptr;
    void* connection_ = nullptr;
    uint32_t window_ = 0;
    uint32_t segment_ = 0; // the server's name for the segment, once attached
};

} // namespace varlo
