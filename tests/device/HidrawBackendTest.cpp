/*
 * Checks the hidraw layer against a fake sysfs tree and fifo device nodes built in a temporary
 * folder. The report descriptor parser first gets two fixed descriptors and must return report
 * lengths for each top-level collection. The backend then enumerates nodes under the fake
 * class/hidraw folder and splits each one into one interface per top-level collection, addressed
 * as the node path plus '#' and the collection index. One such address is then opened, and the
 * test checks that a feature write fails and that a cancel ends a blocked read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>

#include "device/DeviceLink.h"
#include "device/hid/HidrawBackend.h"
#include "device/hid/ReportDescriptor.h"
#include "support/TempFolder.h"

using namespace varlo;
using varlo::test::TempFolder;

namespace {

// Report descriptors of a composite gaming mouse, as its two USB interfaces carry them.
const std::vector<uint8_t> kBootMouse = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09,
    0x19, 0x01, 0x29, 0x05, 0x15, 0x00, 0x25, 0x01, 0x95, 0x05, 0x75, 0x01, 0x81, 0x02,
    0x95, 0x01, 0x75, 0x03, 0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x16, 0x01,
    0x80, 0x26, 0xFF, 0x7F, 0x75, 0x10, 0x95, 0x02, 0x81, 0x06, 0x09, 0x38, 0x15, 0x81,
    0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, 0x81, 0x06, 0xC0, 0xC0};
// Four top-level collections sit in this one descriptor, so a node built from it lists four
// interfaces, #0 to #3 in this order.
const std::vector<uint8_t> kVendorInterfaces = {
    // keyboard, report 2: modifiers, reserved byte, six keys
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x02, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00,
    0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x05, 0x07,
    0x19, 0x00, 0x2A, 0xFF, 0x00, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x06, 0x81, 0x00,
    0xC0,
    // consumer control, report 3
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x15, 0x00, 0x26, 0xFF, 0x03, 0x19, 0x00, 0x2A,
    0xFF, 0x03, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0,
    // vendor input, report 5 of 32 bytes
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x05, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
    0x95, 0x20, 0x09, 0x01, 0x81, 0x02, 0xC0,
    // vendor feature, report 0x0C of 32 bytes (Push/Pop around it for good measure)
    0x06, 0x00, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0xA4, 0x85, 0x0C, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75,
    0x08, 0x95, 0x20, 0x09, 0x02, 0xB1, 0x02, 0xB4, 0xC0};

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Builds the sysfs entries a hidraw node needs: a uevent whose HID_ID is bus:vendor:product in
// hex, and the raw descriptor bytes. It also makes a fifo under the dev folder so the node can be
// opened without hardware.
void addNode(const std::filesystem::path& sys, const std::filesystem::path& dev, int number,
             const std::string& hidId, const std::vector<uint8_t>& descriptor) {
    const auto device = sys / "class" / "hidraw" / ("hidraw" + std::to_string(number)) / "device";
    writeFile(device / "uevent", "DRIVER=hid-generic\nHID_ID=" + hidId + "\nHID_NAME=Test\n");
    writeFile(device / "report_descriptor", std::string(descriptor.begin(), descriptor.end()));
    std::filesystem::create_directories(dev);
    ::mkfifo((dev / ("hidraw" + std::to_string(number))).c_str(), 0600);
}

} // namespace

TEST(ReportDescriptor, LengthsPerTopLevelCollection) {
    auto mouse = ParseReportDescriptor(kBootMouse.data(), kBootMouse.size());
    ASSERT_EQ(mouse.size(), 1U);
    EXPECT_EQ(mouse[0].inputLength, 7); // 5 buttons, 3 padding, 2 x 16, wheel 8 bits
    EXPECT_EQ(mouse[0].featureLength, 0);
    auto vendor = ParseReportDescriptor(kVendorInterfaces.data(), kVendorInterfaces.size());
    ASSERT_EQ(vendor.size(), 4U);
    // Lengths count the report ID byte. The keyboard's 8 bytes plus ID give 9, the 2-byte consumer
    // field gives 3, and the 32 vendor bytes give 33.
    EXPECT_EQ(vendor[0].inputLength, 9);
    EXPECT_EQ(vendor[1].inputLength, 3);
    EXPECT_EQ(vendor[2].inputLength, 33);
    EXPECT_EQ(vendor[2].featureLength, 0);
    EXPECT_EQ(vendor[3].inputLength, 0);
    EXPECT_EQ(vendor[3].featureLength, 33);
    EXPECT_EQ(vendor[3].usagePage, 0xFF00);
    // Cut anywhere: what was read stays, nothing is read past the end.
    for (size_t size = 0; size < kVendorInterfaces.size(); ++size) {
        // Every prefix, size 0 included, must parse without reading past size and without
        // producing more collections than the whole descriptor has.
        auto partial = ParseReportDescriptor(kVendorInterfaces.data(), size);
        EXPECT_LE(partial.size(), 4U);
    }
}

TEST(HidrawBackend, ListsEveryCollectionWithItsRole) {
    TempFolder folder;
    const auto sys = folder / "sys";
    const auto dev = folder / "dev";
    // Node numbers 0, 2, 3 and 10 test numeric ordering. Nodes 2 and 3 share product 5B2E, while
    // node 10 has 5B2F.
    addNode(sys, dev, 0, "0003:0000046D:0000C31C", kBootMouse);
    addNode(sys, dev, 10, "0003:0000248A:00005B2F", kVendorInterfaces);
    addNode(sys, dev, 2, "0003:0000248A:00005B2E", kBootMouse);
    addNode(sys, dev, 3, "0003:0000248A:00005B2E", kVendorInterfaces);
    HidrawBackend backend(sys, dev);
    const auto interfaces = backend.enumerate();
    // Each mouse node gives one interface and each vendor node gives four, so 1 + 4 + 1 + 4 = 10,
    // in the order hidraw0, hidraw2, hidraw3, hidraw10.
    ASSERT_EQ(interfaces.size(), 10U);
    EXPECT_EQ(interfaces[0].vendor, 0x046D);
    EXPECT_EQ(interfaces[1].path, (dev / "hidraw2").string() + "#0");
    EXPECT_EQ(interfaces[4].path, (dev / "hidraw3").string() + "#2");
    // Index 4 is hidraw3#2, the vendor input collection, and index 5 is hidraw3#3, the vendor
    // feature one. Index 2 is hidraw3#0, the keyboard.
    EXPECT_EQ(RoleOf(interfaces[4]), InterfaceRole::WiredInput);
    EXPECT_EQ(RoleOf(interfaces[5]), InterfaceRole::WiredFeature);
    EXPECT_EQ(RoleOf(interfaces[2]), InterfaceRole::Ignored);
    EXPECT_EQ(interfaces[9].product, 0x5B2F); // hidraw10 sorts after hidraw3
    // This is the same feature collection as index 5, but under product 5B2F, which is expected to
    // get the receiver role instead of the wired one.
    EXPECT_EQ(RoleOf(interfaces[9]), InterfaceRole::ReceiverFeature);
}

TEST(HidrawBackend, OpensANodeAndACancelEndsABlockedRead) {
    TempFolder folder;
    addNode(folder / "sys", folder / "dev", 3, "0003:0000248A:00005B2E", kVendorInterfaces);
    HidrawBackend backend(folder / "sys", folder / "dev");
    // Collection #2 of kVendorInterfaces is the 32-byte vendor input report, hence 33 with its ID
    // byte.
    auto device = backend.open((folder / "dev" / "hidraw3").string() + "#2");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->info().inputLength, 33);
    // The first byte is 0x0C, the feature report ID the descriptor declares.
    uint8_t report[33] = {0x0C};
    EXPECT_FALSE(device->setFeature(report, sizeof report)); // a fifo takes no ioctl
    int result = 99;
    std::thread reader([&] { result = device->readInput(report, sizeof report); });
    // The pause lets the thread reach readInput first, so cancelRead has to end a read that is
    // already waiting. A result still at 99 would mean the read never returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    device->cancelRead();
    reader.join();
    EXPECT_EQ(result, 0);
    // Index 9 lies past the node's four collections, and a missing path has no sysfs entry, so
    // both opens yield null.
    EXPECT_EQ(backend.open((folder / "dev" / "hidraw3").string() + "#9"), nullptr);
    EXPECT_EQ(backend.open("/nonexistent#0"), nullptr);
}
