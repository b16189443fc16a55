// What the mouse is believed to hold, group by group, and the images of the active profile.
#pragma once

#include <array>
#include <cstdint>

#include "settings/DpiTable.h"
#include "settings/ProfileRecord.h"

namespace varlo {

using ImageBytes = std::array<uint8_t, 1024>;

struct GroupImage {
    ImageBytes pending{};
    ImageBytes lastSent{};

    // Compares bytes [first, last] of pending with lastSent, then copies pending over.
    bool differs(size_t first, size_t last) const;
    void commit() { lastSent = pending; }
};

struct DeviceImage {
    GroupImage buttons;
    GroupImage dpi;
    GroupImage dpiColours;
    GroupImage polling;
    GroupImage liftOff;
    GroupImage debounce;
    GroupImage lighting;
    GroupImage power;
    GroupImage motionWake;
};

// The five report groups a change can mark.
struct DirtyFlags {
    bool buttonsDirty = false;
    bool mainDirty = false;
    bool powerDirty = false;
    bool motionWakeDirty = false;
    bool pcSettingsDirty = false;
    void clear() { *this = DirtyFlags{}; }
};

enum class ReportGroup { Buttons, Main, Power, MotionWake, PcSettings };

// Device slot k carries button k, except that slots 3 and 4 carry buttons 4 and 3.
constexpr int buttonOfDeviceSlot(int slot) {
    return slot == 3 ? 4 : slot == 4 ? 3 : slot;
}

// The images of one profile; each fills the leading bytes of a cleared buffer.
void BuildButtonsImage(const ProfileRecord& profile, ImageBytes& image);
void BuildDpiImage(const ProfileRecord& profile, const DpiTable& table, ImageBytes& image);
void BuildDpiColoursImage(const ProfileRecord& profile, ImageBytes& image);
void BuildPollingImage(const ProfileRecord& profile, ImageBytes& image);
void BuildLiftOffImage(const ProfileRecord& profile, ImageBytes& image);
void BuildDebounceImage(const ProfileRecord& profile, ImageBytes& image);
void BuildLightingImage(const ProfileRecord& profile, ImageBytes& image);
void BuildPowerImage(const ProfileRecord& profile, ImageBytes& image);
void BuildMotionWakeImage(const ProfileRecord& profile, ImageBytes& image);

// Every image of the profile into `pending` and `lastSent` alike.
void SetAllImages(DeviceImage& images, const ProfileRecord& profile, const DpiTable& table);

} // namespace varlo
