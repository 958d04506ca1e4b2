#include "tilemap/reorder.h"

// File order of a map of W x H cells:
//   W <= 64: row order, cell (x, y) is entry y*W + x.
//   W > 64:  the left strip, columns 0-63 of every row (cell (x, y) is entry
//            y*64 + x), then the right strip, columns 64 to W-1 of every row (cell
//            (x, y) is entry 64*H + y*(W-64) + (x-64)).
// Row order: cell (x, y) at index y*W + x.

namespace {

void move_entry(MapEntry* dest, MapEntry& source)
{
    *dest = source;
    source.attribute = ENTRY_PLACED;
}

}  // namespace

int16_t reorder_map(MapEntry* dest, MapEntry* source, int16_t width, int16_t height, int16_t)
{
    const int left_columns = width < 64 ? width : 64;
    const int right_columns = width > 64 ? width - 64 : 0;
    const int right_strip = 64 * height;  // the right strip starts behind all H rows of the left
    int s = 0;
    int d = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < left_columns; ++x) move_entry(&dest[d++], source[s++]);
        for (int k = 0; k < right_columns; ++k) move_entry(&dest[d++], source[right_strip + y * right_columns + k]);
    }
    return 0;
}
