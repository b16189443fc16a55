#include "platform/FirstFrame.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace varlo {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_connection_t* x11Connection() {
    auto* x11 =
        qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The server keeps 24-bit pixels as 32-bit words in our byte order, red, green and blue from
// the third byte down: the layout of a QImage's 32-bit rows.
bool sameLayoutAsQImage(xcb_connection_t* c, xcb_visualid_t visual) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian) {
        return false;
    }
    bool packed = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        packed = packed || (f.data->depth == 24 && f.data->bits_per_pixel == 32 &&
                            f.data->scanline_pad == 32);
    }
    if (!packed) {
        return false;
    }
    for (auto s = xcb_setup_roots_iterator(setup); s.rem > 0; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d)) {
            if (d.data->depth != 24) {
                continue;
            }
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == visual) {
                    return v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                           v.data->blue_mask == 0xff;
                }
            }
        }
    }
    return false;
}

// The frame's bytes as they are drawn, as a pixmap: nothing travels through the socket.
xcb_pixmap_t sharedPixmap(xcb_connection_t* c, xcb_window_t window, const QImage& frame,
                          int sharedId, uint32_t& segment) {
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (sharedId < 0 || shm == nullptr || shm->present == 0) {
        return 0;
    }
    const std::unique_ptr<xcb_shm_query_version_reply_t, FreeReply> version(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    if (!version || version->shared_pixmaps == 0 ||
        version->pixmap_format != XCB_IMAGE_FORMAT_Z_PIXMAP) {
        return 0;
    }
    const xcb_shm_seg_t seg = xcb_generate_id(c);
    // Refused by a server on another machine.
    const std::unique_ptr<xcb_generic_error_t, FreeReply> refused(
        xcb_request_check(c, xcb_shm_attach_checked(c, seg, static_cast<uint32_t>(sharedId), 0)));
    if (refused) {
        return 0;
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_shm_create_pixmap(c, pixmap, window, static_cast<uint16_t>(frame.width()),
                          static_cast<uint16_t>(frame.height()), 24, seg, 0);
    segment = seg;
    return pixmap;
}

// The frame sent through the socket, in pieces of whole rows that each fit one request.
xcb_pixmap_t sentPixmap(xcb_connection_t* c, xcb_window_t window, const QImage& frame) {
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    const auto width = static_cast<uint16_t>(frame.width());
    xcb_create_pixmap(c, 24, pixmap, window, width, static_cast<uint16_t>(frame.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    const auto stride = static_cast<uint32_t>(frame.bytesPerLine());
    const uint32_t requestBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    const int rowsPerPiece = static_cast<int>(std::max<uint32_t>(1, requestBytes / stride));
    for (int y = 0; y < frame.height(); y += rowsPerPiece) {
        const int rows = std::min(rowsPerPiece, frame.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, static_cast<uint16_t>(rows),
                      0, static_cast<int16_t>(y), 0, 24, static_cast<uint32_t>(rows) * stride,
                      frame.constScanLine(y));
    }
    xcb_free_gc(c, gc);
    return pixmap;
}

} // namespace

QImage& FirstFrame::Begin(QSize pixels, qreal devicePixelRatio) {
    Release();
    // In shared memory when the program talks to an X server, which may then read it in place.
    const auto bytes =
        static_cast<size_t>(pixels.width()) * 4 * static_cast<size_t>(pixels.height());
    if (x11Connection() != nullptr && bytes > 0) {
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        void* mapped = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (mapped != reinterpret_cast<void*>(-1)) {
            sharedId_ = id;
            shared_ = mapped;
            image_ = QImage(static_cast<uchar*>(mapped), pixels.width(), pixels.height(),
                            pixels.width() * 4, QImage::Format_ARGB32_Premultiplied);
        } else if (id >= 0) {
            shmctl(id, IPC_RMID, nullptr);
        }
    }
    if (image_.isNull()) {
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    image_.setDevicePixelRatio(devicePixelRatio);
    return image_;
}

bool FirstFrame::Place(QWidget& widget) {
    xcb_connection_t* c = x11Connection();
    if (c == nullptr || image_.isNull() || widget.windowHandle() == nullptr || placed()) {
        return false;
    }
    const auto window = static_cast<xcb_window_t>(widget.winId());
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!geometry || !attributes || geometry->depth != 24 || geometry->width != image_.width() ||
        geometry->height != image_.height() || !sameLayoutAsQImage(c, attributes->visual)) {
        return false;
    }
    xcb_pixmap_t pixmap = sharedPixmap(c, window, image_, sharedId_, segment_);
    forgetSegmentName();
    if (pixmap == 0) {
        pixmap = sentPixmap(c, window, image_);
    }
    // The window holds the pixmap while it is its background: our name for it can go now.
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_pixmap(c, pixmap);
    connection_ = c;
    window_ = window;
    return true;
}

void FirstFrame::Release() {
    if (window_ != 0) {
        auto* c = static_cast<xcb_connection_t*>(connection_);
        // No background, as Qt's windows have: an expose shows what was there until the
        // repaint from the backing store, never a stale first frame.
        const uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(c, window_, XCB_CW_BACK_PIXMAP, &none);
        if (segment_ != 0) {
            xcb_shm_detach(c, segment_);
        }
        xcb_flush(c);
    }
    window_ = 0;
    segment_ = 0;
    connection_ = nullptr;
    image_ = QImage();
    forgetSegmentName();
    if (shared_ != nullptr) {
        shmdt(shared_);
    }
    shared_ = nullptr;
}

void FirstFrame::forgetSegmentName() {
    // Marked for removal: the segment goes when the last side that attached it lets go.
    if (sharedId_ >= 0) {
        shmctl(sharedId_, IPC_RMID, nullptr);
    }
    sharedId_ = -1;
}

} // namespace varlo
