// Mode 4 in-process: the pictures an entry's size field gives, and the linear-bitmap
// reader's padding and failure.
#include <gtest/gtest.h>

#include <cstdio>

#include "format/indexed.h"
#include "modes/indexed.h"
#include "tests/support/bmp_files.h"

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

// The picture's bytes of a buffer read for width x height pixels.
Bytes picture_of(const Block& pixels, int16_t width, int16_t height)
{
    return Bytes(pixels.get(), pixels.get() + padded_row_bytes(width) * static_cast<size_t>(height));
}

TEST(ReadLinearBitmap, PadsRowsToFourBytesWithFF)
{
    Bytes rows;
    for (int i = 0; i < 3 * 5 + 4; ++i) rows.push_back(static_cast<uint8_t>(i + 1));
    std::FILE* stream = stream_of(rows);
    AllocationFault fault;
    const Block pixels = read_linear_bitmap(fault, stream, 5, 3);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(std::ftell(stream), 15);  // left behind the last row read
    std::fclose(stream);
    EXPECT_EQ(padded_row_bytes(5), 8u);
    EXPECT_EQ(picture_of(pixels, 5, 3), (Bytes{1,  2,  3,  4,  5,  0xFF, 0xFF, 0xFF,  //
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
        Bytes stream_bytes(c.stream_bytes);
        for (size_t b = 0; b < stream_bytes.size(); ++b) stream_bytes[b] = static_cast<uint8_t>(1 + b % 251);
        std::FILE* stream = stream_of(stream_bytes);
        AllocationFault fault;
        const Block pixels = read_linear_bitmap(fault, stream, c.width, c.height);
        ASSERT_TRUE(pixels);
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
        EXPECT_EQ(picture_of(pixels, c.width, c.height), expected);
    }
}

TEST(ReadLinearBitmap, WithoutABufferNothingIsRead)
{
    std::FILE* stream = stream_of(Bytes(96 * 208, 9));
    AllocationFault fault;
    fault.failing = BlockUse::BITMAP_PIXELS;
    EXPECT_FALSE(read_linear_bitmap(fault, stream, 96, 208));
    EXPECT_EQ(std::ftell(stream), 0);
    std::fclose(stream);
}

}  // namespace
