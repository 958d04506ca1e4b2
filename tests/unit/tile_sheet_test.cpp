// The screen-record reader on sheets other than 40 x 28 and on streams that end at any
// point: pattern p fills cell (p mod columns, p div columns), and every byte the stream
// does not deliver is colour index 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "modes/screens.h"
#include "tests/support/bmp_files.h"
#include "tests/support/scratch_dir.h"

namespace {

// Byte b of the stream: never 0, so that a cleared byte shows.
uint8_t stream_byte(size_t b)
{
    return static_cast<uint8_t>(1 + b % 251);
}

// The picture that `delivered` stream bytes give: byte 8k + x of pattern p at column
// 8 (p mod columns) + x, row 8 (p div columns) + k.
Picture expected_sheet(int columns, int rows, size_t delivered)
{
    Picture picture{columns * 8, rows * 8, Bytes(static_cast<size_t>(columns * rows) * 64, 0)};
    for (size_t b = 0; b < delivered && b < picture.pixels.size(); ++b) {
        const size_t p = b / 64, k = (b % 64) / 8, x = b % 8;
        const size_t row = (p / columns) * 8 + k, column = (p % columns) * 8 + x;
        picture.pixels[row * picture.width + column] = stream_byte(b);
    }
    return picture;
}

}  // namespace

TEST(TileSheet, PlacesPatternsInCellRowsAndClearsWhatAShortStreamDoesNotDeliver)
{
    struct Case {
        int16_t columns, rows;
        size_t stream_bytes;
    };
    const Case cases[] = {
        {3, 2, 3 * 2 * 64},      // the whole sheet
        {3, 2, 3 * 2 * 64 + 9},  // more than the sheet: the rest stays in the stream
        {3, 2, 0},               // nothing at all
        {3, 2, 64 + 13},         // inside the second pattern of the first cell row
        {3, 2, 3 * 64},          // exactly the first cell row
        {3, 2, 4 * 64 + 40},     // inside the second cell row
        {1, 3, 2 * 64 + 1},      // one column: one pattern a cell row
        // A whole screen, then a short one in the memory that the first one left behind:
        // what the stream does not deliver is index 0 all the same.
        {40, 28, 40 * 28 * 64},
        {40, 28, 5 * 40 * 64 + 64 * 7 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.columns << " x " << c.rows << ", " << c.stream_bytes << " bytes");
        ScratchDir dir;
        Bytes stream(c.stream_bytes);
        for (size_t b = 0; b < stream.size(); ++b) stream[b] = stream_byte(b);
        dir.put("SHEET", stream);
        std::FILE* sheet = std::fopen((dir / "SHEET").c_str(), "rb");
        ASSERT_NE(sheet, nullptr);
        AllocationFault fault;
        const Block pixels = read_tile_sheet(fault, sheet, c.columns, c.rows);
        ASSERT_TRUE(pixels);
        const size_t sheet_bytes = static_cast<size_t>(c.columns * c.rows) * 64;
        EXPECT_EQ(std::ftell(sheet), static_cast<long>(std::min(c.stream_bytes, sheet_bytes)));
        std::fclose(sheet);

        EXPECT_EQ(Bytes(pixels.get(), pixels.get() + sheet_bytes),
                  expected_sheet(c.columns, c.rows, c.stream_bytes).pixels);
    }
}
