#pragma once
#include <cstdint>

// The map files carry no image size: an image's size in cells is known only from its
// number of map entries, and a mode 1 map block's size only from the map file's
// length. These tables hold the sizes that occur in the game's data.

struct CellSizeRow {
    int16_t count;   // cells of the image = its number of map entries
    int16_t width;   // in cells
    int16_t height;  // in cells
};
// 24 rows and a closing row of zeros; count = width * height in every row.
extern const CellSizeRow cell_size_table[25];

struct MapBlockRow {
    int32_t file_length;  // total length of a mode 1 map file
    int16_t block_size;   // map bytes of one image in that file
};
// 4 rows and a closing row of zeros.
extern const MapBlockRow map_block_table[5];

// First row whose count equals `count`; width and height always receive a value (0
// when nothing matched). Returns 0 on a match, -1 otherwise.
int16_t lookup_cell_size(int16_t count, int16_t& width, int16_t& height);

// First row whose file_length equals `file_length`; block_size always receives a
// value (0 when nothing matched). Returns 0 on a match, -1 otherwise.
int16_t lookup_map_block_size(int32_t file_length, int32_t& block_size);
