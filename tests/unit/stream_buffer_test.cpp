// The host-path layer's stream buffers: streams open at the same time, for reading and
// for writing, never share bytes, and a stream opened after others were closed starts
// from its own file's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/stream_io.h"
#include "platform/streams.h"
#include "tests/support/in_process.h"
#include "tests/support/scratch_dir.h"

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
    HostFiles files;
    // Larger than any stream buffer, so that every stream refills and flushes its
    // buffer several times while the others are open.
    constexpr size_t SIZE = 300000;
    constexpr size_t CHUNK = 1000;
    dir.put("IN0.BIN", file_bytes(0, SIZE));
    dir.put("IN1.BIN", file_bytes(1, SIZE));

    for (int round = 0; round < 2; ++round) {  // the second round reuses what the first closed
        SCOPED_TRACE(round);
        Stream in[2] = {open_for_reading(files, dir / "IN0.BIN"), open_for_reading(files, dir / "IN1.BIN")};
        OutputFile out[2] = {start_output(files, dir / "OUT0.BIN"), start_output(files, dir / "OUT1.BIN")};
        for (const Stream* stream : {&in[0], &in[1], &out[0].stream, &out[1].stream}) ASSERT_TRUE(*stream);
        // Each output gets the other input's bytes, chunk by chunk, all four in step.
        std::vector<uint8_t> chunk(CHUNK);
        for (size_t at = 0; at < SIZE; at += CHUNK)
            for (int k = 0; k < 2; ++k) {
                ASSERT_EQ(std::fread(chunk.data(), 1, CHUNK, in[1 - k].get()), CHUNK);
                ASSERT_EQ(std::fwrite(chunk.data(), 1, CHUNK, out[k].stream.get()), CHUNK);
            }
        // Closed in another order than opened.
        ASSERT_EQ(commit_output(files, out[1]), CommitResult::DONE);
        ASSERT_EQ(in[0].reset(), 0);
        ASSERT_EQ(commit_output(files, out[0]), CommitResult::DONE);
        ASSERT_EQ(in[1].reset(), 0);
        EXPECT_EQ(read_file(dir / "OUT0.BIN"), file_bytes(1, SIZE));
        EXPECT_EQ(read_file(dir / "OUT1.BIN"), file_bytes(0, SIZE));
    }
}

// A reader may give its stream a read-ahead of its own, smaller or larger than its
// reads and not a power of two. Whatever it is, every read delivers the file's bytes
// from where the stream stands, through absolute and relative seeks, a seek back into
// what was read ahead and a read that runs past the end of the file.
TEST(StreamBuffers, ReadAheadOfAnySizeDeliversTheBytesAsked)
{
    ScratchDir dir;
    HostFiles files;
    constexpr long SIZE = 40000;
    const Bytes file = file_bytes(3, SIZE);
    dir.put("IN.BIN", file);

    struct Step {
        long seek;  // the offset argument, or -1 for no seek before the read
        int whence;
        size_t count;
    };
    const Step steps[] = {
        {512, SEEK_SET, 512},
        {512, SEEK_SET, 4480},
        {-1, 0, 4480},
        {64, SEEK_CUR, 64},
        {0, SEEK_SET, 1},
        {-1, 0, 511},
        {9984, SEEK_SET, 64},
        {-1, 0, 20000},
        {-100, SEEK_CUR, 300},
        {-1, 0, 8},
        {SIZE - 10, SEEK_SET, 64},
    };
    const size_t read_aheads[] = {1, 64, 512, 1536, 9472, DEFAULT_READ_AHEAD, 100000};
    for (size_t read_ahead : read_aheads) {
        SCOPED_TRACE(read_ahead);
        // Two streams on the file at once, the second with the default read-ahead.
        Stream opened = open_for_reading(files, dir / "IN.BIN", read_ahead);
        Stream other_opened = open_for_reading(files, dir / "IN.BIN");
        ASSERT_TRUE(opened);
        ASSERT_TRUE(other_opened);
        std::FILE* const stream = opened.get();
        std::FILE* const other = other_opened.get();
        long at = 0;
        for (const Step& step : steps) {
            if (step.seek != -1) {
                ASSERT_EQ(std::fseek(stream, step.seek, step.whence), 0);
                at = step.whence == SEEK_SET ? step.seek : at + step.seek;
            }
            const size_t expected = static_cast<size_t>(std::min<long>(static_cast<long>(step.count), SIZE - at));
            std::vector<uint8_t> got(step.count, 0xEE);
            ASSERT_EQ(std::fread(got.data(), 1, step.count, stream), expected) << "at " << at;
            EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<long>(expected), file.begin() + at))
                << "at " << at;
            at += static_cast<long>(expected);
            EXPECT_EQ(std::ftell(stream), at);
            uint8_t byte = 0;
            ASSERT_EQ(std::fread(&byte, 1, 1, other), 1u);  // the other stream goes its own way
        }
        EXPECT_EQ(std::ftell(other), static_cast<long>(std::size(steps)));
    }
}

// Rows written under the stream's lock (write_rows_locked, as the BMP writer writes
// them, bottom row first) give the same bytes as plain writes whatever the rows'
// length against the buffer's: rows that fill it exactly, rows that cross its end,
// rows longer than all of it, rows before the buffer is set up and after a flush or a
// plain write.
TEST(StreamBuffers, RowsWrittenUnderTheLockGiveThePlainBytes)
{
    ScratchDir dir;
    HostFiles files;
    const Bytes source = file_bytes(5, 20000);
    struct RowsCase {
        size_t buffer;  // 0: the stream's own
        size_t row_bytes;
        size_t rows;
    };
    const RowsCase cases[] = {{0, 320, 3}, {64, 16, 9}, {100, 37, 7}, {100, 100, 3}, {100, 250, 2}, {4096, 4097, 2}};
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.buffer);
        SCOPED_TRACE(c.row_bytes);
        OutputFile out = start_output(files, dir / "ROWS.BIN");
        ASSERT_TRUE(out);
        std::FILE* const stream = out.stream.get();
        std::vector<char> buffer(c.buffer);
        if (c.buffer != 0) {
            ASSERT_EQ(std::setvbuf(stream, buffer.data(), _IOFBF, buffer.size()), 0);
        }
        // The rows of `source` from its start, top down and bottom up.
        const uint8_t* const top = source.data();
        const uint8_t* const bottom = top + (c.rows - 1) * c.row_bytes;
        const auto rows_of = [&](bool bottom_up) {
            Bytes rows;
            for (size_t r = 0; r < c.rows; ++r) {
                const uint8_t* const row = bottom_up ? bottom - r * c.row_bytes : top + r * c.row_bytes;
                rows.insert(rows.end(), row, row + c.row_bytes);
            }
            return rows;
        };
        const auto step = static_cast<ptrdiff_t>(c.row_bytes);
        Bytes expected;
        {
            const StreamLock lock(stream);
            ASSERT_EQ(write_rows_locked(bottom, -step, c.row_bytes, c.rows, stream), c.rows);
            const Bytes up = rows_of(true);
            expected.insert(expected.end(), up.begin(), up.end());
            ASSERT_EQ(std::fflush(stream), 0);
            ASSERT_EQ(write_rows_locked(top, step, c.row_bytes, c.rows, stream), c.rows);
            const Bytes down = rows_of(false);
            expected.insert(expected.end(), down.begin(), down.end());
        }
        ASSERT_EQ(std::fwrite("xyz", 1, 3, stream), 3u);
        expected.insert(expected.end(), {'x', 'y', 'z'});
        {
            const StreamLock lock(stream);
            ASSERT_EQ(write_rows_locked(top, step, c.row_bytes, 1, stream), 1u);
            expected.insert(expected.end(), top, top + c.row_bytes);
            EXPECT_EQ(write_rows_locked(top, step, c.row_bytes, 0, stream), 0u);
        }
        ASSERT_EQ(commit_output(files, out), CommitResult::DONE);
        EXPECT_EQ(read_file(dir / "ROWS.BIN"), expected);
    }
}

// An output's stream moves as a file's does: its position counts what was written, a
// seek back lets a writer fill in a field it learns last (a header's length), a seek
// to the end comes back after the last byte, and one past it leaves zeros between.
TEST(StreamBuffers, OutputsSeekAsFilesDo)
{
    ScratchDir dir;
    HostFiles files;
    OutputFile out = start_output(files, dir / "SEEK.BIN");
    ASSERT_TRUE(out);
    std::FILE* const stream = out.stream.get();
    ASSERT_EQ(std::fwrite("0123456789", 1, 10, stream), 10u);
    EXPECT_EQ(std::ftell(stream), 10);
    ASSERT_EQ(std::fseek(stream, 2, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite("ab", 1, 2, stream), 2u);
    EXPECT_EQ(std::ftell(stream), 4);
    ASSERT_EQ(std::fseek(stream, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(stream), 10);
    ASSERT_EQ(std::fseek(stream, 3, SEEK_CUR), 0);
    ASSERT_EQ(std::fwrite("z", 1, 1, stream), 1u);
    EXPECT_NE(std::fseek(stream, -100, SEEK_CUR), 0);  // before the start
    ASSERT_EQ(commit_output(files, out), CommitResult::DONE);
    const std::string expected("01ab456789\0\0\0z", 14);
    EXPECT_EQ(read_file(dir / "SEEK.BIN"), Bytes(expected.begin(), expected.end()));
}

// A file cut short while its stream reads it: the stream delivers the bytes the file
// still holds and then its end, never bytes it no longer holds, whether the cut comes
// before the first read or after the stream has read some.
TEST(StreamBuffers, AFileCutShortUnderItsStreamEndsWhereItNowEnds)
{
    ScratchDir dir;
    HostFiles files;
    constexpr size_t SIZE = 100000, KEPT = 40000;
    const Bytes file = file_bytes(7, SIZE);
    for (const size_t read_first : {size_t{0}, size_t{1000}}) {
        SCOPED_TRACE(read_first);
        dir.put("CUT.BIN", file);
        Stream opened = open_for_reading(files, dir / "CUT.BIN", 4096);
        ASSERT_TRUE(opened);
        Bytes got(SIZE, 0xEE);
        ASSERT_EQ(std::fread(got.data(), 1, read_first, opened.get()), read_first);
        dir.put("CUT.BIN", Bytes(file.begin(), file.begin() + KEPT));  // the same file, shorter
        EXPECT_EQ(std::fread(got.data() + read_first, 1, SIZE - read_first, opened.get()), KEPT - read_first);
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + KEPT, got.begin()));
        EXPECT_TRUE(std::feof(opened.get()));
    }
}
