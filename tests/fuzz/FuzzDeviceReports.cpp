// Input reports and status replies, as the mouse (or anything pretending to be it) sends them.
#include <algorithm>
#include <cstdint>

#include "device/InputReader.h"
#include "device/StatusReply.h"
#include "settings/DpiTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varlo::InputPush push;
    if (varlo::ParsePush(data, size, push) && size < varlo::push::minimumLength) {
        __builtin_trap();
    }
    varlo::Report reply{};
    std::copy_n(data, std::min(size, reply.size()), reply.begin());
    if (auto reading = varlo::ReadStatusReply(reply)) {
        if (auto sensor = varlo::SensorIdOfCode(reading->sensorCode)) {
            varlo::DpiTable table;
            if (!varlo::BuildDpiTable(table, *sensor)) {
                __builtin_trap(); // every known code has a table
            }
        }
        if (reading->chargeState < 0 || reading->chargeState > 2) {
            __builtin_trap();
        }
    }
    return 0;
}
