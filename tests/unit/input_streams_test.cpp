// The length of an input stream as the map drivers take it: the file's length in
// bytes, from wherever the stream stood, and the stream left at the file's start.
#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

#include "modes/input_streams.h"
#include "platform/host_path.h"
#include "tests/support/tool_run.h"

TEST(InputStreams, LengthFromAnyPositionLeavesTheStreamAtTheStart)
{
    ScratchDir dir;
    forget_directory_listings();
    struct LengthCase {
        long length;
        long read_first;  // bytes read before the length is asked
    };
    // Empty, shorter than the read-ahead, on its boundary and past it, read to the end.
    const LengthCase cases[] = {{0, 0}, {1, 1}, {17920, 100}, {32768, 32768}, {40000, 35000}, {40000, 40000}};
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.length);
        Bytes bytes(static_cast<size_t>(c.length));
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + i / 256);
        dir.put("MAP.A", bytes);
        std::FILE* stream = open_for_reading(dir / "MAP.A");
        ASSERT_NE(stream, nullptr);
        Bytes skipped(static_cast<size_t>(c.read_first));
        ASSERT_EQ(std::fread(skipped.data(), 1, skipped.size(), stream), skipped.size());
        if (c.read_first == c.length) {
            EXPECT_EQ(std::fgetc(stream), EOF);  // the end seen
        }
        EXPECT_EQ(stream_length(stream), c.length);
        EXPECT_EQ(std::ftell(stream), 0);
        Bytes again(bytes.size() + 1);
        EXPECT_EQ(std::fread(again.data(), 1, again.size(), stream), bytes.size());  // the end seen before is gone
        again.pop_back();
        EXPECT_EQ(again, bytes);
        std::fclose(stream);
    }
}

TEST(InputStreams, AStreamWithoutALengthGivesMinusOne)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "abc", 3), 3);
    std::FILE* stream = fdopen(ends[0], "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream_length(stream), -1);
    std::fclose(stream);
    close(ends[1]);
}
