// What a window shows the moment it maps, against what it shows a while later: waits for the
// first viewable top-level window of PID, reads its pixels at once, again after DELAY_MS, and
// prints "colours N same PERCENT" (N: distinct colours of the first image, counted up to 1000;
// PERCENT: the share of its pixels equal in the later image).
// usage: first_image PID DELAY_MS
#include "XcbReply.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <thread>

namespace {

using xcbcheck::atom;
using xcbcheck::Reply;

// Scans only the root's direct children, so a window placed inside another window is never found.
// It returns the first child that is viewable and whose _NET_WM_PID holds exactly one CARDINAL
// equal to pid, or XCB_WINDOW_NONE when no child matches.
xcb_window_t mappedWindowOf(xcb_connection_t* c, xcb_window_t root, xcb_atom_t pidAtom,
                            uint32_t pid) {
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    // A failed tree query counts as no window yet, so the caller's loop simply asks again.
    if (!tree) {
        return XCB_WINDOW_NONE;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        // Viewable means mapped with all ancestors mapped; children that cannot be queried are
        // skipped the same way.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // Only one 32-bit unit is requested, so a 4-byte value is exactly one PID; any other type
        // or length never matches.
        if (property && xcb_get_property_value_length(property.get()) == 4 &&
            *static_cast<const uint32_t*>(xcb_get_property_value(property.get())) == pid) {
            return children[i];
        }
    }
    return XCB_WINDOW_NONE;
}

// Reads the window's whole area from its origin in Z format with every plane (~0U); a failed read
// gives an empty Reply.
Reply<xcb_get_image_reply_t> pixels(xcb_connection_t* c, xcb_window_t window, uint16_t width,
                                    uint16_t height) {
    return Reply<xcb_get_image_reply_t>(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0U), nullptr));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: first_image PID DELAY_MS\n");
        return 2;
    }
    // Base 10 only; text that is not a number yields PID 0.
    const auto pid = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const int delay = std::atoi(argv[2]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "first_image: no display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    xcb_window_t window = XCB_WINDOW_NONE;
    // The search gives up after 20 seconds and otherwise rescans every half millisecond, so the
    // first image follows the mapping as closely as polling allows.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((window = mappedWindowOf(c, root, pidAtom, pid)) == XCB_WINDOW_NONE) {
        if (std::chrono::steady_clock::now() > until) {
            std::fprintf(stderr, "first_image: no window of %u mapped\n", pid);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Geometry is read once, so both images cover the same width and height.
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const auto first = pixels(c, window, geometry->width, geometry->height);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    const auto later = pixels(c, window, geometry->width, geometry->height);
    // Equal data lengths keep b indexed within its own buffer for every i below count.
    if (!first || !later || geometry->depth != 24 ||
        xcb_get_image_data_length(first.get()) != xcb_get_image_data_length(later.get())) {
        std::fprintf(stderr, "first_image: the window's pixels could not be read\n");
        return 1;
    }
    // Each pixel is read as one 32-bit word, and only its low 24 bits are compared or counted.
    const auto* a = reinterpret_cast<const uint32_t*>(xcb_get_image_data(first.get()));
    const auto* b = reinterpret_cast<const uint32_t*>(xcb_get_image_data(later.get()));
    const size_t count = static_cast<size_t>(xcb_get_image_data_length(first.get())) / 4;
    std::set<uint32_t> colours;
    size_t same = 0;
    for (size_t i = 0; i < count; ++i) {
        // Colours are collected only until the set holds 1000, so the printed count never exceeds
        // 1000.
        if (colours.size() < 1000) {
            colours.insert(a[i] & 0xffffff);
        }
        // The printed share is 100 × same / count; for example, 7500 equal pixels out of 10000
        // prints 75.00.
        same += (a[i] & 0xffffff) == (b[i] & 0xffffff) ? 1 : 0;
    }
    std::printf("colours %zu same %.2f\n", colours.size(),
                100.0 * static_cast<double>(same) / static_cast<double>(count));
    xcb_disconnect(c);
    return 0;
}
