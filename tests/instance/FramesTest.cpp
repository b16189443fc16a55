/*
 * Tests the socket framing: a request made by EncodeRequest reads back whole however it is split,
 * malformed or oversized requests leave the reader Invalid, and reply frames come out in the order
 * they were sent.
 */
#include <gtest/gtest.h>

#include "instance/Frames.h"

using namespace varlo;

TEST(Frames, ARequestArrivesWholeHoweverItIsSplit) {
    CommandRequest sent{"/home/u/work dir", {"--json", "profile", "import", "0", "a\nb.psf", ""}};
    // The leading kRunRequest is cut off, leaving only what RequestReader reads.
    const std::string bytes = EncodeRequest(sent).substr(kRunRequest.size());
    // Pieces of 1, 2 and 7 bytes and then the whole; where the size does not divide evenly, substr
    // gives a shorter last piece.
    for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, bytes.size()}) {
        RequestReader reader;
        RequestReader::State state = RequestReader::State::Incomplete;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            // Complete may come only with the last piece, so any earlier Complete or Invalid fails
            // here.
            ASSERT_EQ(state, RequestReader::State::Incomplete) << piece;
            state = reader.Feed(std::string_view(bytes).substr(at, piece));
        }
        ASSERT_EQ(state, RequestReader::State::Complete) << piece;
        EXPECT_EQ(reader.request().workingFolder, sent.workingFolder);
        EXPECT_EQ(reader.request().arguments, sent.arguments);
    }
}

TEST(Frames, MalformedAndOversizedRequestsAreRefused) {
    std::string manyArguments;
    // kMaxArguments + 1 argument frames, one over the limit.
    for (size_t i = 0; i <= kMaxArguments; ++i) {
        manyArguments += EncodeFrame(kFrameArgument, "x");
    }
    // In the last case, two frames of half of kMaxRequestBytes already fill a request, so the
    // third frame's 8192 bytes go over.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a length that is not a number", "A1x\nab"},
        {"no length", "A\n"},
        {"an unknown tag", EncodeFrame('Z', "x")},
        {"a frame longer than a request may be", "A99999999\n"},
        {"a header without end", std::string(40, '1')},
        {"too many arguments", manyArguments},
        {"more bytes than a request holds",
         EncodeFrame(kFrameArgument, std::string(kMaxRequestBytes / 2, 'a')) +
             EncodeFrame(kFrameArgument, std::string(kMaxRequestBytes / 2, 'a')) +
             EncodeFrame(kFrameArgument, std::string(8192, 'a'))},
    };
    for (const auto& c : cases) {
        RequestReader reader;
        EXPECT_EQ(reader.Feed(c.bytes), RequestReader::State::Invalid) << c.name;
    }
}

TEST(Frames, RepliesComeOutInOrder) {
    const std::string bytes = EncodeFrame(kFrameOutput, "one\n") + EncodeFrame(kFrameError, "") +
                              EncodeFrame(kFrameOutput, "two") + EncodeFrame(kFrameExit, "1");
    FrameReader reader(kMaxReplyFrame);
    std::string seen;
    // Fed one byte at a time, taking every finished frame after each byte.
    for (char c : bytes) {
        reader.Feed(std::string_view(&c, 1));
        while (auto frame = reader.Next()) {
            seen += std::string(1, frame->tag) + "[" + frame->payload + "]";
        }
    }
    EXPECT_EQ(seen, "O[one\n]E[]O[two]X[1]");
    EXPECT_FALSE(reader.failed());
}
