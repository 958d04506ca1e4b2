// What the drivers do with their input streams: the file's length in bytes, from
// wherever the stream stood, the stream left at the file's start; and streams over a
// file's bytes in memory, which read what streams on the file read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "modes/input_streams.h"
#include "platform/stream_io.h"
#include "platform/streams.h"
#include "tests/support/scratch_dir.h"

// Windows' C library (msvcrt) has no streams over memory; mode 2 opens its file again
// for the streams instead.
#if defined(_WIN32)
constexpr bool HOST_HAS_MEMORY_STREAMS = false;
#else
constexpr bool HOST_HAS_MEMORY_STREAMS = true;
#endif

TEST(InputStreams, LengthFromAnyPositionLeavesTheStreamAtTheStart)
{
    ScratchDir dir;
    HostFiles files;
    struct LengthCase {
        long length;
        long read_first;  // bytes read before the length is asked
    };
    // Empty, shorter than the read-ahead, on its boundary and past it, read to the end.
    const LengthCase cases[] = {{0, 0}, {1, 1}, {17920, 100}, {32768, 32768}, {40000, 35000}, {40000, 40000}};
    // Asked of the C stream (the file's status) and of the stream's holder (the length
    // noted when it was opened).
    for (const bool of_holder : {false, true})
        for (const LengthCase& c : cases) {
            SCOPED_TRACE(c.length);
            SCOPED_TRACE(of_holder ? "the holder" : "the C stream");
            Bytes bytes(static_cast<size_t>(c.length));
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + i / 256);
            dir.put("MAP.A", bytes);
            Stream opened = open_for_reading(files, dir / "MAP.A");
            ASSERT_TRUE(opened);
            std::FILE* const stream = opened.get();
            Bytes skipped(static_cast<size_t>(c.read_first));
            ASSERT_EQ(std::fread(skipped.data(), 1, skipped.size(), stream), skipped.size());
            if (c.read_first == c.length) {
                EXPECT_EQ(std::fgetc(stream), EOF);  // the end seen
            }
            EXPECT_EQ(of_holder ? stream_length(opened) : stream_length(stream), c.length);
            EXPECT_EQ(std::ftell(stream), 0);
            Bytes again(bytes.size() + 1);
            EXPECT_EQ(std::fread(again.data(), 1, again.size(), stream), bytes.size());  // the end seen before is gone
            again.pop_back();
            EXPECT_EQ(again, bytes);
        }
}

TEST(InputStreams, AStreamWithoutALengthGivesMinusOne)
{
    int ends[2];
#if defined(_WIN32)
    ASSERT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
    ASSERT_EQ(_write(ends[1], "abc", 3), 3);
    std::FILE* stream = _fdopen(ends[0], "rb");
#else
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "abc", 3), 3);
    std::FILE* stream = fdopen(ends[0], "rb");
#endif
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream_length(stream), -1);
    std::fclose(stream);
#if defined(_WIN32)
    _close(ends[1]);
#else
    close(ends[1]);
#endif
}

namespace {

// What a read of `bytes` bytes at `offset` delivers from a stream, after seek_or_end;
// the stream's own position moves as the read moves it.
Bytes read_at(std::FILE* stream, long offset, int whence, size_t bytes)
{
    seek_or_end(stream, offset, whence);
    Bytes got(bytes);
    got.resize(std::fread(got.data(), 1, bytes, stream));
    return got;
}

}  // namespace

TEST(InputStreams, MemoryStreamsReadWhatTheFileStreamReadsWherever)
{
    // Two streams over the file's bytes in memory, and the file's own stream: each
    // keeps its own place, and every read, including reads at and past the end and
    // after seeks past the end, delivers the same bytes from all three.
    ScratchDir dir;
    HostFiles files;
    constexpr size_t SIZE = 9000;
    Bytes bytes(SIZE);
    for (size_t i = 0; i < SIZE; ++i) bytes[i] = static_cast<uint8_t>(i * 29 + i / 256);
    dir.put("K.PAK", bytes);
    Stream file = open_for_reading(files, dir / "K.PAK");
    ASSERT_TRUE(file);
    Block held;
    Stream first, second;
    if (!HOST_HAS_MEMORY_STREAMS) {
        // None are made, and the file's stream stays where it was, though its bytes were
        // read to be held.
        ASSERT_EQ(read_at(file.get(), 0, SEEK_SET, 2), (Bytes{bytes[0], bytes[1]}));
        EXPECT_FALSE(open_memory_streams(file, held, first, second));
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        EXPECT_EQ(read_at(file.get(), 0, SEEK_CUR, 2), (Bytes{bytes[2], bytes[3]}));
        return;
    }
    ASSERT_TRUE(open_memory_streams(file, held, first, second));
    EXPECT_EQ(std::ftell(file.get()), 0);

    struct Step {
        long offset;
        int whence;
        size_t bytes;
    };
    const Step steps[] = {
        {512, SEEK_SET, 512},  {9984, SEEK_SET, 512},                          // past the end from the middle
        {100, SEEK_SET, 100},  {9000, SEEK_CUR, 64},                           // the same by a relative seek
        {512, SEEK_SET, 4480}, {64, SEEK_CUR, 100},   {4992, SEEK_SET, 4480},  // short at the end
        {0, SEEK_CUR, 64},     {64, SEEK_CUR, 64},    {0, SEEK_SET, 1},        // back from the end
    };
    Stream other_file = open_for_reading(files, dir / "K.PAK");
    ASSERT_TRUE(other_file);
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.offset) + " from " + std::to_string(step.whence));
        const Bytes from_file = read_at(other_file.get(), step.offset, step.whence, step.bytes);
        EXPECT_EQ(read_at(first.get(), step.offset, step.whence, step.bytes), from_file);
        EXPECT_EQ(read_at(second.get(), step.offset, step.whence, step.bytes), from_file);
    }
    // The first stream's reads moved neither the second nor the file.
    EXPECT_EQ(read_at(file.get(), 0, SEEK_CUR, 4), (Bytes{bytes[0], bytes[1], bytes[2], bytes[3]}));
}

TEST(InputStreams, MemoryStreamsAreOnlyMadeForFilesOfOneByteToTheLimit)
{
    ScratchDir dir;
    HostFiles files;
    const struct {
        const char* what;
        size_t size;
        bool taken;
    } cases[] = {{"empty", 0, false},
                 {"one byte", 1, true},
                 {"at the limit", MEMORY_STREAM_LIMIT, true},
                 {"over the limit", MEMORY_STREAM_LIMIT + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.put("K.PAK", Bytes(c.size, 7));
        Stream file = open_for_reading(files, dir / "K.PAK");
        ASSERT_TRUE(file);
        Block held;
        // Streams open before must come back closed when nothing is made.
        Stream first = open_for_reading(files, dir / "K.PAK");
        Stream second = open_for_reading(files, dir / "K.PAK");
        const bool taken = c.taken && HOST_HAS_MEMORY_STREAMS;
        EXPECT_EQ(open_memory_streams(file, held, first, second), taken);
        EXPECT_EQ(static_cast<bool>(first), taken);
        EXPECT_EQ(static_cast<bool>(second), taken);
    }
}
