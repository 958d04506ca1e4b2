// The host-path layer's stream buffers: streams open at the same time, for reading and
// for writing, never share bytes, and a stream opened after others were closed starts
// from its own file's bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "tests/support/tool_run.h"

namespace {

// Byte b of file f: different for every file.
uint8_t file_byte(int f, size_t b)
{
    return static_cast<uint8_t>(f * 41 + b * 7 + b / 251);
}

Bytes file_bytes(int f, size_t size)
{
    Bytes bytes(size);
    for (size_t b = 0; b < size; ++b) bytes[b] = file_byte(f, b);
    return bytes;
}

}  // namespace

TEST(StreamBuffers, StreamsOpenTogetherKeepTheirBytesApart)
{
    ScratchDir dir;
    forget_directory_listings();
    // Larger than any stream buffer, so that every stream refills and flushes its
    // buffer several times while the others are open.
    constexpr size_t SIZE = 300000;
    constexpr size_t CHUNK = 1000;
    dir.put("IN0.BIN", file_bytes(0, SIZE));
    dir.put("IN1.BIN", file_bytes(1, SIZE));

    for (int round = 0; round < 2; ++round) {  // the second round reuses what the first closed
        SCOPED_TRACE(round);
        std::FILE* in[2] = {open_for_reading(dir / "IN0.BIN"), open_for_reading(dir / "IN1.BIN")};
        std::FILE* out[2] = {open_for_writing(dir / "OUT0.BIN"), open_for_writing(dir / "OUT1.BIN")};
        for (std::FILE* stream : {in[0], in[1], out[0], out[1]}) ASSERT_NE(stream, nullptr);
        // Each output gets the other input's bytes, chunk by chunk, all four in step.
        std::vector<uint8_t> chunk(CHUNK);
        for (size_t at = 0; at < SIZE; at += CHUNK)
            for (int k = 0; k < 2; ++k) {
                ASSERT_EQ(std::fread(chunk.data(), 1, CHUNK, in[1 - k]), CHUNK);
                ASSERT_EQ(std::fwrite(chunk.data(), 1, CHUNK, out[k]), CHUNK);
            }
        // Closed in another order than opened.
        for (std::FILE* stream : {out[1], in[0], out[0], in[1]}) ASSERT_EQ(std::fclose(stream), 0);
        EXPECT_EQ(read_file(dir / "OUT0.BIN"), file_bytes(1, SIZE));
        EXPECT_EQ(read_file(dir / "OUT1.BIN"), file_bytes(0, SIZE));
    }
}
