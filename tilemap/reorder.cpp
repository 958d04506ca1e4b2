#include "tilemap/reorder.h"

#include <bit>
#include <cstring>

// The file order of a map is format/tile_layout.h's: row order up to STRIP_COLUMNS
// cells across, else the left strip of every row, then the right strip. Row order: cell
// (x, y) at index y*W + x.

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
    if (width <= STRIP_COLUMNS) {
        // The file order is the row order: the whole map is one run.
        move_run(dest, source, width * height);
        return 0;
    }
    const int right_columns = width - STRIP_COLUMNS;
    MapEntry* left = source;
    MapEntry* right = source + STRIP_COLUMNS * height;  // the right strip starts behind all H rows of the left
    for (int y = 0; y < height; ++y) {
        move_run(dest, left, STRIP_COLUMNS);
        move_run(dest + STRIP_COLUMNS, right, right_columns);
        dest += width;
        left += STRIP_COLUMNS;
        right += right_columns;
    }
    return 0;
}
