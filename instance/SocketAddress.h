// The address of a local socket at a path; none when the path does not fit (107 characters).
#pragma once

#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>

namespace varlo {

inline std::optional<sockaddr_un> SocketAddress(const std::filesystem::path& socket) {
    const std::string& path = socket.native();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

} // namespace varlo
