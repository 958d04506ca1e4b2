#include "tilemap/reorder.h"

#include <bit>
#include <cstring>

// File order of a map of W x H cells:
//   W <= 64: row order, cell (x, y) is entry y*W + x.
//   W > 64:  the left strip, columns 0-63 of every row (cell (x, y) is entry
//            y*64 + x), then the right strip, columns 64 to W-1 of every row (cell
//            (x, y) is entry 64*H + y*(W-64) + (x-64)).
// Row order: cell (x, y) at index y*W + x.

namespace {

// An entry as one 32-bit word, and the bits of its attribute byte in that word,
// whatever the byte order of the machine: OR-ing them in marks the entry placed and
// leaves its pattern number as it is.
constexpr uint32_t ATTRIBUTE_BITS = std::bit_cast<uint32_t>(MapEntry{ENTRY_PLACED, {0, 0, 0}});

// Copies `n` consecutive entries and marks each source entry placed. A map moves in
// runs (all of it up to 64 cells wide, else the two parts of each row).
void move_run(MapEntry* dest, MapEntry* source, int n)
{
    std::memcpy(dest, source, static_cast<size_t>(n) * sizeof(MapEntry));
    for (int i = 0; i < n; ++i) {
        uint32_t word;
        std::memcpy(&word, &source[i], sizeof word);
        word |= ATTRIBUTE_BITS;
        std::memcpy(&source[i], &word, sizeof word);
    }
}

}  // namespace

int16_t reorder_map(MapEntry* dest, MapEntry* source, int16_t width, int16_t height, int16_t)
{
    if (width < 1 || height < 1) return 0;  // no cells to move
    if (width <= 64) {
        // The file order is the row order: the whole map is one run.
        move_run(dest, source, width * height);
        return 0;
    }
    const int right_columns = width - 64;
    MapEntry* left = source;
    MapEntry* right = source + 64 * height;  // the right strip starts behind all H rows of the left
    for (int y = 0; y < height; ++y) {
        move_run(dest, left, 64);
        move_run(dest + 64, right, right_columns);
        dest += width;
        left += 64;
        right += right_columns;
    }
    return 0;
}
