// Mode 4 in-process: the pictures an entry's size field gives, and the linear-bitmap
// reader's padding and failures.
#include <gtest/gtest.h>

#include <cstdio>

#include "dos/path.h"
#include "modes/indexed.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/in_process.h"

namespace {

struct SizeCase {
    uint32_t size_field;
    bool supported;
    int first_width, first_height;
    int second_width, second_height;  // 0 x 0: no second picture
};

TEST(IndexedEntrySize, SizeFieldGivesOneOrTwoPictures)
{
    const SizeCase cases[] = {
        {0, true, 96, 208, 0, 0},  // read on past the entry's end
        {19968, true, 96, 208, 0, 0},
        {20063, true, 96, 208, 0, 0},  // 208 whole rows and a remainder
        {20064, true, 96, 208, 48, 2},
        {21503, true, 96, 208, 48, 30},
        {21504, true, 96, 224, 0, 0},
        {21599, true, 96, 224, 0, 0},
        {21600, true, 96, 208, 48, 34},
        {24576, true, 96, 208, 48, 96},
        {32767, true, 96, 208, 48, 266},
        // Fields of 32768 and more follow the same rule on the whole 32-bit value,
        // up to the tallest second picture a 16-bit height holds.
        {32768, true, 96, 208, 48, 266},
        {2272u * 96, true, 96, 208, 48, 4128},  // 96 K is 21504 in its low 16 bits only
        {16591u * 96 + 95, true, 96, 208, 48, 32766},
        {16592u * 96, false, 0, 0, 0, 0},
        {0x80000000u, false, 0, 0, 0, 0},
        {0xFFFFFFFFu, false, 0, 0, 0, 0},
    };
    for (const SizeCase& c : cases) {
        const EntryPictures p = pictures_for_entry_size(c.size_field);
        EXPECT_EQ(p.supported, c.supported) << c.size_field;
        if (!c.supported) continue;
        EXPECT_EQ(p.first_width, c.first_width) << c.size_field;
        EXPECT_EQ(p.first_height, c.first_height) << c.size_field;
        EXPECT_EQ(p.second_width, c.second_width) << c.size_field;
        EXPECT_EQ(p.second_height, c.second_height) << c.size_field;
    }
}

// A stream holding the given bytes, positioned at its start.
std::FILE* stream_of(const Bytes& bytes)
{
    std::FILE* stream = std::tmpfile();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::rewind(stream);
    return stream;
}

TEST(ReadLinearBitmap, PadsRowsToFourBytesWithFF)
{
    ScratchDir dir;
    ConversionState st;
    st.bmp_path = dir / "PAD.BMP";
    Bytes rows;
    for (int i = 0; i < 3 * 5 + 4; ++i) rows.push_back(static_cast<uint8_t>(i + 1));
    std::FILE* stream = stream_of(rows);
    EXPECT_EQ(read_linear_bitmap(st, stream, 5, 3), 0);
    EXPECT_EQ(std::ftell(stream), 15);  // left behind the last row read
    std::fclose(stream);

    const std::optional<BmpFile> bmp = read_bmp(dir / "PAD.BMP");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width, 8);
    EXPECT_EQ(bmp->height, 3);
    EXPECT_EQ(bmp->picture.pixels, (Bytes{1,  2,  3,  4,  5,  0xFF, 0xFF, 0xFF,  //
                                          6,  7,  8,  9,  10, 0xFF, 0xFF, 0xFF,  //
                                          11, 12, 13, 14, 15, 0xFF, 0xFF, 0xFF}));
}

TEST(ReadLinearBitmap, WhatAShortStreamDoesNotDeliverIsIndexZeroEvenInReusedMemory)
{
    struct Case {
        int16_t width, height;
        size_t stream_bytes;
    };
    // Each short picture comes right after a whole one of its size, in the memory
    // that the whole one filled; 96 wide rows are read at once, 5 wide ones a row at
    // a time and padded.
    const Case cases[] = {
        {96, 208, 96 * 208}, {96, 208, 96 * 100 + 17}, {96, 208, 0}, {5, 3, 15}, {5, 3, 7}, {5, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", " << c.stream_bytes << " bytes");
        ScratchDir dir;
        ConversionState st;
        st.bmp_path = dir / "OUT.BMP";
        Bytes stream_bytes(c.stream_bytes);
        for (size_t b = 0; b < stream_bytes.size(); ++b) stream_bytes[b] = static_cast<uint8_t>(1 + b % 251);
        std::FILE* stream = stream_of(stream_bytes);
        ASSERT_EQ(read_linear_bitmap(st, stream, c.width, c.height), 0);
        std::fclose(stream);

        const int padded = (c.width + 3) / 4 * 4;
        Bytes expected;
        for (size_t r = 0; r < static_cast<size_t>(c.height); ++r) {
            for (size_t x = 0; x < static_cast<size_t>(c.width); ++x) {
                const size_t b = r * static_cast<size_t>(c.width) + x;
                expected.push_back(b < c.stream_bytes ? stream_bytes[b] : 0);
            }
            expected.resize(expected.size() + static_cast<size_t>(padded - c.width), 0xFF);
        }
        const std::optional<BmpFile> bmp = read_bmp(dir / "OUT.BMP");
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->width, padded);
        EXPECT_EQ(bmp->picture.pixels, expected);
    }
}

TEST(ReadLinearBitmap, FailuresReadNothingOrWriteNothing)
{
    ScratchDir dir;
    std::FILE* stream = stream_of(Bytes(96 * 208, 9));

    // No buffer: reported, and the stream has not moved.
    ConversionState st;
    st.bmp_path = dir / "NOMEM.BMP";
    fail_allocation(st, BlockUse::BITMAP_PIXELS);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(read_linear_bitmap(st, stream, 96, 208), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), alloc_error_text());
    EXPECT_EQ(std::ftell(stream), 0);

    // No BMP file: reported with the path, and the rows have been consumed.
    st.bmp_path = dir / "missing/X.BMP";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(read_linear_bitmap(st, stream, 48, 2), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), open_error_text(upper_cased(dir / "MISSING/X.BMP")));
    EXPECT_EQ(std::ftell(stream), 96);
    std::fclose(stream);
    EXPECT_EQ(dir_names(dir.path), std::vector<std::string>{});
}

}  // namespace
