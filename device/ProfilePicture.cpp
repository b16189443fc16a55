/*
 * Turns a profile into the MousePicture a mouse would hold after taking it. Each DeviceImage
 * builder writes into one shared ImageBytes buffer, and the picture keeps the leading bytes of
 * that buffer under the matching entry. Macro slots are resolved on the profile first.
 * PictureOfANewMouse runs the same path on a freshly reset default profile.
 */
#include "device/ProfilePicture.h"

#include <algorithm>

#include "device/DeviceImage.h"
#include "device/MacroUpload.h"

namespace varlo {

namespace {
// Copies the first `count` bytes of the image, so `count` must not exceed the image's size.
HeldBytes leading(const ImageBytes& image, size_t count) {
    return HeldBytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(count));
}
} // namespace

MousePicture PictureOfProfile(ProfileRecord& profile, const DpiTable& table,
                              const MacroLibrary& library, const TextTable& texts,
                              const MouseModel& mouse) {
    MacroSlotTable slots;
    // Writes the macro slots into `profile` before any image is built, so the button bytes and the
    // macro entries below use the same slot numbers.
    ResolveMacroSlots(profile, library, slots, false, texts);
    MousePicture picture;
    ImageBytes image{};
    BuildButtonsImage(profile, image, mouse);
    for (int slot = 0; slot < std::min(mouse.buttonCount(), BUTTON_COUNT); ++slot) {
        // Button slots are three bytes each after a two-byte lead: slot 0 takes bytes 2..4 and
        // slot 1 takes bytes 3+2..3+4, that is 5..7.
        const size_t at = 2 + 3 * static_cast<size_t>(slot);
        picture.Hold(MousePicture::ButtonEntry(slot), {image[at], image[at + 1], image[at + 2]});
    }
    BuildDpiImage(profile, table, image);
    picture.Hold(MousePicture::Dpi, leading(image, 18));
    BuildDpiColoursImage(profile, image);
    picture.Hold(MousePicture::DpiColours, leading(image, 24));
    BuildPollingImage(profile, image, mouse);
    picture.Hold(MousePicture::Rate, leading(image, 1));
    BuildLiftOffImage(profile, image);
    picture.Hold(MousePicture::LiftOff, leading(image, 1));
    BuildDebounceImage(profile, image);
    picture.Hold(MousePicture::Debounce, leading(image, 1));
    BuildLightingImage(profile, image, mouse);
    // The lighting report's first byte gives its own payload length: with image[0] == 4, five
    // bytes are kept.
    picture.Hold(MousePicture::Lighting, leading(image, 1 + size_t{image[0]}));
    BuildPowerImage(profile, image);
    picture.Hold(MousePicture::Power, leading(image, 2));
    BuildMotionWakeImage(profile, image);
    picture.Hold(MousePicture::MotionWake, leading(image, 1));
    for (const ButtonAssignment& button : profile.buttons) {
        if (button.code.kind == function_kind::Macro) {
            // Only the low four bits name the slot, matching MacroEntry, so slots 16..31 are
            // reached; two buttons on one slot call Hold twice for the same entry.
            const int slot = button.code.param1 & 0x0F;
            BuildMacroStaging(button.macro, slot, image);
            picture.Hold(MousePicture::MacroEntry(slot), leading(image, MACRO_STAGING_COMPARED));
        }
    }
    return picture;
}

MousePicture PictureOfANewMouse(uint16_t sensorId, const DpiTable& table,
                                const MacroLibrary& library, const TextTable& texts,
                                const MouseModel& mouse) {
    ProfileRecord defaults;
    // Every default setting comes from ResetProfileToDefaults for this sensor.
    ResetProfileToDefaults(defaults, 0, sensorId, texts, mouse);
    return PictureOfProfile(defaults, table, library, texts, mouse);
}

} // namespace varlo
