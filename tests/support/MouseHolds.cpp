/*
 * Lists, as readable lines, each place where a simulated mouse's firmware state differs from what
 * a profile should put on the mouse. DifferencesFrom builds the wanted MousePicture from the
 * profile, DPI table, library and texts. It then compares each held entry's bytes with the
 * matching firmware field. An empty result means the mouse and the profile agree.
 */
#include "support/MouseHolds.h"

#include <cstdio>

#include "device/ProfilePicture.h"

namespace varlo::test {

namespace {
// Formats bytes as upper-case two-digit hex separated by spaces; for example, 0x0A and 0xFF give
// "0A FF", and an empty list gives (nothing).
std::string hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t byte : bytes) {
        // Two hex digits and the terminating zero fit in the buffer.
        char two[4];
        std::snprintf(two, sizeof two, "%02X", byte);
        text += (text.empty() ? "" : " ") + std::string(two);
    }
    return text.empty() ? "(nothing)" : text;
}
} // namespace

std::vector<std::string> DifferencesFrom(const VirtualFirmware& firmware, ProfileRecord profile,
                                         const DpiTable& table, const MacroLibrary& library,
                                         const TextTable& texts) {
    const MousePicture wanted = PictureOfProfile(profile, table, library, texts);
    std::vector<std::string> differences;
    auto compare = [&differences](const std::string& what, const std::vector<uint8_t>& mouse,
                                  const std::vector<uint8_t>& profileBytes) {
        if (mouse != profileBytes) {
            differences.push_back(what + ": mouse " + hex(mouse) + ", profile " +
                                  hex(profileBytes));
        }
    };
    // Each entry asked for must be held by the picture, as the result is dereferenced directly.
    auto held = [&wanted](size_t entry) { return *wanted.held(entry); };
    for (int slot = 0; slot < BUTTON_COUNT; ++slot) {
        const auto& code = firmware.buttons[static_cast<size_t>(slot)];
        compare("button slot " + std::to_string(slot), {code.begin(), code.end()},
                held(MousePicture::ButtonEntry(slot)));
    }
    compare("DPI", {firmware.dpi.begin(), firmware.dpi.end()}, held(MousePicture::Dpi));
    compare("DPI colours", {firmware.dpiColours.begin(), firmware.dpiColours.end()},
            held(MousePicture::DpiColours));
    compare("report rate", {firmware.reportInterval}, held(MousePicture::Rate));
    compare("lift-off", {firmware.liftOff}, held(MousePicture::LiftOff));
    compare("debounce", {firmware.debounce}, held(MousePicture::Debounce));
    const std::vector<uint8_t> lighting = held(MousePicture::Lighting);
    // The picture's lighting bytes carry one leading byte the firmware field does not, so the
    // comparison starts one byte in.
    compare("lighting", firmware.lighting, {lighting.begin() + 1, lighting.end()});
    compare("power", {firmware.power.begin(), firmware.power.end()}, held(MousePicture::Power));
    compare("motion wake-up", {firmware.motionWake}, held(MousePicture::MotionWake));
    for (const ButtonAssignment& button : profile.buttons) {
        if (button.code.kind != function_kind::Macro) {
            continue;
        }
        // The macro slot is the low four bits of param1, so it ranges from 0 to 15.
        const int slot = button.code.param1 & 0x0F;
        const std::vector<uint8_t> staging = held(MousePicture::MacroEntry(slot));
        // Byte 3 of the staged entry counts the commands, at three bytes each, starting at byte 4;
        // with a count of 2, bytes 4 to 9 are compared.
        const size_t commands = 3 * size_t{staging[3]};
        compare("macro slot " + std::to_string(slot),
                firmware.macroSlots[static_cast<size_t>(slot)],
                {staging.begin() + 4, staging.begin() + 4 + static_cast<std::ptrdiff_t>(commands)});
    }
    return differences;
}

} // namespace varlo::test
