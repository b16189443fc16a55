/*
 * Parses any bytes as a HID report descriptor; only a crash fails.
 */
#include "device/hid/ReportDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)varlo::ParseReportDescriptor(data, size);
    return 0;
}
