// The two size lookups: exact keys, the first match in table order, the closing row
// compared like any other, and outputs written whatever the result.
#include <gtest/gtest.h>

#include "format/size_tables.h"

namespace {

TEST(CellSizeTable, EveryRowCountsItsCellsAndTheTableIsClosed)
{
    for (int r = 0; r < 24; ++r) {
        const CellSizeRow& row = cell_size_table[r];
        EXPECT_GT(row.width, 0) << "row " << r;
        EXPECT_EQ(row.count, row.width * row.height) << "row " << r;
    }
    EXPECT_EQ(cell_size_table[24].count, 0);
    EXPECT_EQ(cell_size_table[24].width, 0);
    EXPECT_EQ(cell_size_table[24].height, 0);
}

TEST(LookupCellSize, FirstMatchWinsAndUnknownCountsGiveZeroByZero)
{
    struct Case {
        int16_t count;
        int16_t width, height, result;
    };
    const Case cases[] = {
        {4480, 80, 56, 0}, {1120, 40, 28, 0}, {2240, 40, 56, 0}, {2560, 80, 32, 0}, {64, 8, 8, 0},
        {143, 11, 13, 0},  {648, 36, 18, 0},  {600, 30, 20, 0},  // row 7; row 16 (40 x 15) is never reached
        {0, 0, 0, 0},                                            // matches the closing row before the end test
        {599, 0, 0, -1},   {-1, 0, 0, -1},    {4481, 0, 0, -1},  {32767, 0, 0, -1}, {-32768, 0, 0, -1},
    };
    for (const Case& c : cases) {
        int16_t width = 77, height = 77;  // overwritten in every case
        EXPECT_EQ(lookup_cell_size(c.count, width, height), c.result) << c.count;
        EXPECT_EQ(width, c.width) << c.count;
        EXPECT_EQ(height, c.height) << c.count;
    }
}

TEST(LookupMapBlockSize, ExactFileLengthsOnly)
{
    struct Case {
        int32_t file_length, block_size, result;
    };
    const Case cases[] = {
        {55296, 4480, 0},
        {448512, 4480, 0},
        {40960, 2592, 0},
        {274432, 2592, 0},
        {0, 0, 0},  // the closing row
        {55297, 0, -1},
        {55295, 0, -1},
        {4480, 0, -1},
        {-1, 0, -1},
        {448512 + 65536, 0, -1},  // the whole 32 bits are compared
    };
    for (const Case& c : cases) {
        int32_t block_size = 77;
        EXPECT_EQ(lookup_map_block_size(c.file_length, block_size), c.result) << c.file_length;
        EXPECT_EQ(block_size, c.block_size) << c.file_length;
    }
}

}  // namespace
