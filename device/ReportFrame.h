// Every wire layout in one place: the 33-byte feature report, the pushed input report and the
// status reply, with their byte offsets named.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace varlo {

constexpr size_t REPORT_SIZE = 33;
using Report = std::array<uint8_t, REPORT_SIZE>;

constexpr uint8_t FEATURE_REPORT_ID = 0x0C;
constexpr uint8_t INPUT_REPORT_ID = 0x05;

// Feature report (commands and the status request).
namespace frame {
constexpr size_t reportId = 0;
constexpr size_t fixed = 1; // always 0x01
constexpr size_t command = 2;
constexpr size_t reserved = 3;
constexpr size_t sequence = 4;
constexpr size_t info = 5; // 0x01 settings, chunk index/count, 0x00 status
constexpr size_t length = 6;
constexpr size_t payload = 7;
constexpr size_t payloadMax = REPORT_SIZE - payload; // 26
} // namespace frame

enum Command : uint8_t {
    CMD_BUTTON = 0x04,
    CMD_DPI = 0x05,
    CMD_DPI_COLOURS = 0x06,
    CMD_REPORT_RATE = 0x07,
    CMD_LIGHTING = 0x08,
    CMD_LIFT_OFF = 0x09,
    CMD_DEBOUNCE = 0x0A,
    CMD_POWER = 0x0B,
    CMD_MOTION_WAKE = 0x0C,
    CMD_MACRO_CHUNK = 0x0E,
    CMD_FACTORY_RESET = 0x0F,
    CMD_STATUS = 0x20,
};

// Macro chunk: byte 7 is the slot, bytes 8..32 the next 25 command bytes.
namespace chunk {
constexpr size_t slot = 7;
constexpr size_t data = 8;
constexpr size_t dataSize = REPORT_SIZE - data; // 25
} // namespace chunk

// Input report pushed by the mouse when its own buttons change the DPI level or report rate.
namespace push {
constexpr size_t reportId = 0;
constexpr size_t kind = 1; // 6: level or rate changed
constexpr size_t rateCode = 3;
constexpr size_t level = 4; // counted from 1
constexpr uint8_t changedKind = 6;
constexpr size_t minimumLength = 5;
} // namespace push

// Status reply read back after a status request.
namespace status {
constexpr size_t echo = 2; // 0x20
constexpr size_t zero = 3;
constexpr size_t length = 6; // 0: no answer yet
constexpr size_t sensor = 15;
constexpr size_t battery = 18;
constexpr size_t charge = 19;
} // namespace status

static_assert(frame::payloadMax == 26);
static_assert(chunk::dataSize == 25);
static_assert(status::charge < REPORT_SIZE);

// A settings-style frame: id, 0x01, command, 0, sequence, info, length, payload.
Report makeFrame(uint8_t command, uint8_t info, uint8_t length, const uint8_t* payload,
                 size_t payloadSize, uint8_t sequence = 0);
inline Report makeFrame(uint8_t command, uint8_t info, std::initializer_list<uint8_t> payload) {
    return makeFrame(command, info, static_cast<uint8_t>(payload.size()), payload.begin(),
                     payload.size());
}

} // namespace varlo
