#include "format/size_tables.h"

// Both searches compare a row's key before they test for the closing row, so a key of
// 0 matches the closing row itself (0 x 0 cells, result 0). The first match in table
// order wins: 600 cells is always 30 x 20, never the later 40 x 15.

const CellSizeRow cell_size_table[25] = {
    {4480, 80, 56}, {1120, 40, 28}, {400, 20, 20},  {580, 29, 20}, {648, 36, 18}, {684, 36, 19},  {600, 30, 20},
    {640, 32, 20},  {620, 31, 20},  {560, 28, 20},  {460, 23, 20}, {440, 22, 20}, {1024, 32, 32}, {1204, 43, 28},
    {2560, 80, 32}, {600, 40, 15},  {210, 14, 15},  {170, 17, 10}, {110, 11, 10}, {143, 11, 13},  {800, 40, 20},
    {64, 8, 8},     {224, 14, 16},  {2240, 40, 56}, {0, 0, 0},
};

// Each file length is a whole number of images whose blocks are padded to 2048 bytes:
// 9 or 73 images of 6144 bytes, 10 or 67 images of 4096 bytes.
const MapBlockRow map_block_table[5] = {
    {55296, 4480}, {448512, 4480}, {40960, 2592}, {274432, 2592}, {0, 0},
};

int16_t lookup_cell_size(int16_t count, int16_t& width, int16_t& height)
{
    for (const CellSizeRow& row : cell_size_table) {
        if (row.count == count) {
            width = row.width;
            height = row.height;
            return 0;
        }
        if (row.count == 0) break;
    }
    width = 0;
    height = 0;
    return -1;
}

int16_t lookup_map_block_size(int32_t file_length, int32_t& block_size)
{
    for (const MapBlockRow& row : map_block_table) {
        if (row.file_length == file_length) {
            block_size = row.block_size;
            return 0;
        }
        if (row.file_length == 0) break;
    }
    block_size = 0;
    return -1;
}
