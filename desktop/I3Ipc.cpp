/*
 * Frames and unframes i3 IPC messages and reads the focused process from their JSON.
 * EncodeI3Message builds outgoing frames. I3MessageReader buffers incoming bytes and must be
 * drained by calling Next until it gives nothing. The payloads of those messages go to
 * FocusOfWindowEvent, FocusOfWorkspaceEvent or FocusOfTree, which parse with exceptions off:
 * malformed JSON becomes a non-object and yields an unknown focus.
 */
#include "desktop/I3Ipc.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace varlo {

namespace {
constexpr std::string_view kMagic = "i3-ipc";
// The header is 14 bytes: the 6-byte magic plus two 32-bit fields.
constexpr size_t kHeader = kMagic.size() + 8;
// sway nests containers a few levels; a deeper tree is not walked further.
constexpr int kMaxDepth = 64;

int PidOf(const nlohmann::json& node) {
    const auto pid = node.find("pid");
    // A missing or non-integer pid, such as a float or null, gives 0.
    if (pid == node.end() || !pid->is_number_integer()) {
        return 0;
    }
    const auto value = pid->get<int64_t>();
    return value > 0 && value <= 0x3FFFFFFF ? static_cast<int>(value) : 0;
}

// The focused node of a tree, depth first; null when none is.
const nlohmann::json* FocusedNode(const nlohmann::json& node, int depth) {
    // Nodes past the depth limit are skipped without error, so the search just finds nothing
    // there.
    if (!node.is_object() || depth > kMaxDepth) {
        return nullptr;
    }
    const auto focused = node.find("focused");
    if (focused != node.end() && focused->is_boolean() && focused->get<bool>()) {
        return &node;
    }
    // The search is depth first, tiled nodes before floating ones, and the first focused node
    // wins.
    for (const char* children : {"nodes", "floating_nodes"}) {
        const auto list = node.find(children);
        if (list == node.end() || !list->is_array()) {
            continue;
        }
        for (const nlohmann::json& child : *list) {
            if (const nlohmann::json* found = FocusedNode(child, depth + 1)) {
                return found;
            }
        }
    }
    return nullptr;
}
} // namespace

std::string EncodeI3Message(uint32_t type, std::string_view payload) {
    std::string frame(kMagic);
    const auto length = static_cast<uint32_t>(payload.size());
    // Length and type are copied as raw bytes in host order, as the header comment requires.
    frame.append(reinterpret_cast<const char*>(&length), sizeof length);
    frame.append(reinterpret_cast<const char*>(&type), sizeof type);
    frame.append(payload);
    return frame;
}

std::optional<I3Message> I3MessageReader::Next() {
    // Fewer than 14 buffered bytes: the header is incomplete, so wait. Once broken, the reader
    // stays broken.
    if (broken_ || buffer_.size() < kHeader) {
        return std::nullopt;
    }
    if (std::string_view(buffer_).substr(0, kMagic.size()) != kMagic) {
        broken_ = true;
        return std::nullopt;
    }
    uint32_t length = 0;
    uint32_t type = 0;
    std::memcpy(&length, buffer_.data() + kMagic.size(), sizeof length);
    std::memcpy(&type, buffer_.data() + kMagic.size() + 4, sizeof type);
    // An oversized length breaks the reader at once, without waiting for a payload that large.
    if (length > i3ipc::kMaxPayload) {
        broken_ = true;
        return std::nullopt;
    }
    // The header is whole but the payload is not: the bytes stay buffered for a later call.
    if (buffer_.size() < kHeader + length) {
        return std::nullopt;
    }
    I3Message message{type, buffer_.substr(kHeader, length)};
    // The consumed frame is removed, so the next call starts at the following frame.
    buffer_.erase(0, kHeader + length);
    return message;
}

I3Focus FocusOfWindowEvent(std::string_view json) {
    const nlohmann::json event = nlohmann::json::parse(json, nullptr, false);
    if (!event.is_object()) {
        return {};
    }
    const auto change = event.find("change");
    const auto container = event.find("container");
    if (change == event.end() || !change->is_string() || container == event.end() ||
        !container->is_object()) {
        return {};
    }
    // Only "focus" is known. A focus with no usable pid is known with pid 0, and every other
    // change yields unknown.
    if (*change == "focus") {
        return {true, PidOf(*container)};
    }
    return {};
}

I3Focus FocusOfWorkspaceEvent(std::string_view json) {
    const nlohmann::json event = nlohmann::json::parse(json, nullptr, false);
    // A missing "change" reads as empty and yields unknown.
    if (!event.is_object() || event.value("change", std::string()) != "focus") {
        return {};
    }
    const auto current = event.find("current");
    if (current == event.end() || !current->is_object()) {
        return {};
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        const auto list = current->find(children);
        // A workspace with any tiled or floating node leaves the window event to tell the focus.
        if (list != current->end() && list->is_array() && !list->empty()) {
            return {};
        }
    }
    return {true, 0};
}

I3Focus FocusOfTree(std::string_view json) {
    const nlohmann::json tree = nlohmann::json::parse(json, nullptr, false);
    if (!tree.is_object()) {
        return {};
    }
    const nlohmann::json* focused = FocusedNode(tree, 0);
    // Any object tree counts as known; with no focused node, or no pid on it, the pid is 0.
    return {true, focused != nullptr ? PidOf(*focused) : 0};
}

} // namespace varlo
