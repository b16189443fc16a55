// The right column's section headers as a table: each header's text, where it is created,
// whether it starts open, whether a click on it moves the sections below, and the control
// group of its section.
#pragma once

#include "mainwindow/WindowIds.h"

namespace varlo {

struct Header {
    int id;
    int text;
    int top; // where it is created; the layout moves it
    bool open;
    bool repaintsWindow; // opening or closing it moves the sections below
};
inline constexpr Header kHeaders[] = {
    {ids::DpiHeader, 11, 47, true, true},        {ids::LightingHeader, 12, 77, true, true},
    {ids::PointerHeader, 14, 137, false, true},  {ids::LiftOffHeader, 19, 137, false, false},
    {ids::DebounceHeader, 272, 0, false, false}, {ids::PollingHeader, 13, 107, false, true},
};

// The section headers' groups.
inline int groupOf(int header) {
    switch (header) {
    case ids::DpiHeader:
        return 1;
    case ids::LightingHeader:
        return 2;
    case ids::PollingHeader:
        return 4;
    case ids::LiftOffHeader:
        return 5;
    case ids::DebounceHeader:
        return 6;
    default:
        return 3;
    }
}

} // namespace varlo
