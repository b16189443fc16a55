// The frames of the owner's socket as a window reads them: a request fed in pieces of any size
// (the fuzz input chooses them). Whatever arrives, no more than the largest valid request is
// ever held, and a complete request keeps within its limits.
#include <cstdint>
#include <cstring>

#include "instance/Frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varlo;
    RequestReader reader;
    FrameReader replies(kMaxReplyFrame);
    size_t at = 0;
    size_t fed = 0;
    RequestReader::State state = RequestReader::State::Incomplete;
    while (at < size && state == RequestReader::State::Incomplete) {
        // The first byte of each piece is its length.
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        const std::string_view piece(reinterpret_cast<const char*>(data) + at + 1, length);
        at += 1 + length;
        fed += length;
        state = reader.Feed(piece);
        replies.Feed(piece);
        while (replies.Next()) {
        }
        if (replies.buffered() > kMaxReplyFrame + 16) {
            __builtin_trap(); // a reply reader holding more than one frame's worth
        }
    }
    if (state == RequestReader::State::Complete) {
        const CommandRequest& request = reader.request();
        size_t held = request.workingFolder.size();
        for (const std::string& argument : request.arguments) {
            held += argument.size();
        }
        if (request.arguments.size() > kMaxArguments || held > kMaxRequestBytes || held > fed) {
            __builtin_trap();
        }
        // What a client encodes reads back the same.
        RequestReader again;
        if (again.Feed(EncodeRequest(request).substr(kRunRequest.size())) !=
                RequestReader::State::Complete ||
            again.request().arguments != request.arguments ||
            again.request().workingFolder != request.workingFolder) {
            __builtin_trap();
        }
    }
    return 0;
}
