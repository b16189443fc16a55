// A program that already owns the data folder and the mouse (the window) and runs varloctl's
// commands on its own objects: the command edits what the window shows, and the window sends
// and saves as after a click.
#pragma once

#include <functional>

#include "device/DeviceLink.h"
#include "device/hid/HidBackend.h"
#include "macros/MacroLibrary.h"
#include "settings/DpiTable.h"
#include "settings/SettingsStore.h"

namespace varlo::cli {

class CommandHost {
public:
    virtual ~CommandHost() = default;
    virtual SettingsStore& store() = 0;
    virtual MacroLibrary& library() = 0;
    virtual DpiTable& dpiTable() = 0;
    virtual DeviceLink& link() = 0;
    virtual HidBackend& backend() = 0;
    // The profile bar's switch, as a click on a profile's tab makes it.
    virtual void switchProfile(int index) = 0;
    // Keeps the command's answer open and calls `onPush` after each press of the mouse's own
    // buttons and `onStatus` after each status reply, for `seconds` (<= 0: until the caller
    // goes away).
    virtual void watch(double seconds, std::function<void()> onPush,
                       std::function<void()> onStatus) = 0;
};

} // namespace varlo::cli
