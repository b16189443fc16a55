// The picture of a mouse that holds a profile as it is: every report and macro the profile
// makes; and of a mouse as it leaves the factory, what a data folder that never kept a picture
// takes the mouse to hold.
#pragma once

#include "device/MousePicture.h"
#include "macros/MacroLibrary.h"
#include "model/MouseModel.h"
#include "settings/DpiTable.h"
#include "settings/ProfileRecord.h"
#include "settings/TextTable.h"

namespace varlo {

// `profile` gets its macro buttons' slots, as every apply gives them.
MousePicture PictureOfProfile(ProfileRecord& profile, const DpiTable& table,
                              const MacroLibrary& library, const TextTable& texts,
                              const MouseModel& mouse = DefaultMouse());
// A new mouse of the sensor: the settings a new profile sends, and no macro known.
MousePicture PictureOfANewMouse(uint16_t sensorId, const DpiTable& table,
                                const MacroLibrary& library, const TextTable& texts,
                                const MouseModel& mouse = DefaultMouse());

} // namespace varlo
