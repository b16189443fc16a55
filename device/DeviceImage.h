// The images of a profile: the bytes each report of it carries, and the groups a change marks.
#pragma once

#include <array>
#include <cstdint>

#include "model/MouseModel.h"
#include "settings/DpiTable.h"
#include "settings/ProfileRecord.h"

namespace varlo {

using ImageBytes = std::array<uint8_t, 1024>;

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

// The images of one profile; each fills the leading bytes of a cleared buffer. The buttons
// image has a code for each of the mouse's device slots.
void BuildButtonsImage(const ProfileRecord& profile, ImageBytes& image,
                       const MouseModel& mouse = DefaultMouse());
void BuildDpiImage(const ProfileRecord& profile, const DpiTable& table, ImageBytes& image);
void BuildDpiColoursImage(const ProfileRecord& profile, ImageBytes& image);
void BuildPollingImage(const ProfileRecord& profile, ImageBytes& image,
                       const MouseModel& mouse = DefaultMouse());
void BuildLiftOffImage(const ProfileRecord& profile, ImageBytes& image);
void BuildDebounceImage(const ProfileRecord& profile, ImageBytes& image);
void BuildLightingImage(const ProfileRecord& profile, ImageBytes& image,
                        const MouseModel& mouse = DefaultMouse());
void BuildPowerImage(const ProfileRecord& profile, ImageBytes& image);
void BuildMotionWakeImage(const ProfileRecord& profile, ImageBytes& image);

} // namespace varlo
