/*
 * Builds and parses frames of a tag letter, a decimal length, a line end and the payload, e.g.
 * EncodeFrame('A', "ab") gives "A2\nab". FrameReader buffers incoming bytes and hands out one
 * complete frame per Next call. RequestReader feeds a request through it and fills a
 * CommandRequest from the W, A and G tags.
 */
#include "instance/Frames.h"

namespace varlo {

std::string EncodeFrame(char tag, std::string_view payload) {
    std::string frame(1, tag);
    frame += std::to_string(payload.size());
    frame += '\n';
    frame.append(payload);
    return frame;
}

std::optional<Frame> FrameReader::Next() {
    if (failed_) {
        return std::nullopt;
    }
    const size_t lineEnd = buffer_.find('\n');
    if (lineEnd == std::string::npos) {
        // A header is a letter and at most ten digits.
        if (buffer_.size() > 12) {
            // With more than 12 bytes and no line end the header can no longer be valid, so the
            // reader stops instead of buffering forever.
            failed_ = true;
        }
        return std::nullopt;
    }
    // lineEnd below 2 means no digits ("A\n"); above 11 means more than ten digits.
    if (lineEnd < 2 || lineEnd > 11) {
        failed_ = true;
        return std::nullopt;
    }
    size_t length = 0;
    for (size_t i = 1; i < lineEnd; ++i) {
        const char c = buffer_[i];
        if (c < '0' || c > '9') {
            failed_ = true;
            return std::nullopt;
        }
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    // The limit is checked as soon as the header is whole, before any of the payload has to be
    // buffered.
    if (length > limit_) {
        failed_ = true;
        return std::nullopt;
    }
    // Payload not all here yet: nothing is consumed, and the header is parsed again on the next
    // call.
    if (buffer_.size() - lineEnd - 1 < length) {
        return std::nullopt;
    }
    Frame frame{buffer_[0], buffer_.substr(lineEnd + 1, length)};
    buffer_.erase(0, lineEnd + 1 + length);
    return frame;
}

std::string EncodeRequest(const CommandRequest& request) {
    std::string bytes(kRunRequest);
    bytes += EncodeFrame(kFrameWorkingFolder, request.workingFolder);
    for (const std::string& argument : request.arguments) {
        bytes += EncodeFrame(kFrameArgument, argument);
    }
    bytes += EncodeFrame(kFrameEnd, {});
    return bytes;
}

// Once Complete or Invalid the state sticks and later bytes are ignored; bytes after the end frame
// stay unread in the buffer.
RequestReader::State RequestReader::Feed(std::string_view bytes) {
    if (state_ != State::Incomplete) {
        return state_;
    }
    total_ += bytes.size();
    // Every byte fed counts, headers included, with 4096 bytes of room above the payload limit.
    if (total_ > kMaxRequestBytes + 4096) {
        return state_ = State::Invalid;
    }
    frames_.Feed(bytes);
    while (std::optional<Frame> frame = frames_.Next()) {
        switch (frame->tag) {
        case kFrameWorkingFolder:
            request_.workingFolder = std::move(frame->payload);
            break;
        case kFrameArgument:
            if (request_.arguments.size() >= kMaxArguments) {
                return state_ = State::Invalid;
            }
            request_.arguments.push_back(std::move(frame->payload));
            break;
        // Returning here stops at the end frame, so frames after it in the same chunk are never
        // taken.
        case kFrameEnd:
            return state_ = State::Complete;
        default:
            return state_ = State::Invalid;
        }
    }
    if (frames_.failed()) {
        state_ = State::Invalid;
    }
    return state_;
}

} // namespace varlo
