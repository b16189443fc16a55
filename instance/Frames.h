// What travels on the owner's socket. A start that only wants the window shown sends the line
// "2999". A command sends "run", then frames: the caller's working folder, each argument, and
// the end; the answer is frames of standard output, standard error and, last, the exit status.
// A frame is a tag letter, the length in decimal, a line end, then that many bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varlo {

inline constexpr std::string_view kShowRequest = "2999\n";
inline constexpr std::string_view kShownAnswer = "shown\n";
inline constexpr std::string_view kRunRequest = "run\n";

// Tags.
inline constexpr char kFrameWorkingFolder = 'W';
inline constexpr char kFrameArgument = 'A';
inline constexpr char kFrameEnd = 'G';
inline constexpr char kFrameOutput = 'O';
inline constexpr char kFrameError = 'E';
inline constexpr char kFrameExit = 'X';

// Limits of what a request may hold: nobody types more, and a client cannot make the window
// hold more.
inline constexpr size_t kMaxRequestBytes = 1 << 20;
inline constexpr size_t kMaxArguments = 256;
inline constexpr size_t kMaxReplyFrame = 16 << 20;

std::string EncodeFrame(char tag, std::string_view payload);

struct Frame {
    char tag = 0;
    std::string payload;
};

// Takes bytes as they come and hands out whole frames; a malformed or oversized frame stops it
// for good (`failed`).
class FrameReader {
public:
    explicit FrameReader(size_t maxFrame) : limit_(maxFrame) {}
    void Feed(std::string_view bytes) { buffer_.append(bytes); }
    std::optional<Frame> Next();
    bool failed() const { return failed_; }
    size_t buffered() const { return buffer_.size(); }

private:
    std::string buffer_;
    size_t limit_;
    bool failed_ = false;
};

// The request a window receives for a command.
struct CommandRequest {
    std::string workingFolder;
    std::vector<std::string> arguments; // without the program's name
};

std::string EncodeRequest(const CommandRequest& request);

// Reads a request after its "run" line: complete once the end frame came.
class RequestReader {
public:
    enum class State { Incomplete, Complete, Invalid };
    State Feed(std::string_view bytes);
    const CommandRequest& request() const { return request_; }

private:
    FrameReader frames_{kMaxRequestBytes};
    CommandRequest request_;
    size_t total_ = 0;
    State state_ = State::Incomplete;
};

} // namespace varlo
