/*
 * Cuts pictures into 8 x 8 cells and writes them either as a plain run of patterns or as a tile
 * map that stores repeated cells once. For a tile map, one pass finds the distinct cells through a
 * hash table; a second pass runs only when the caller needs more patterns than that gave. The
 * numbers are then put into file order, with attributes, as a separate step.
 */
#include "encode/tile_map.h"

#include <bit>
#include <cstring>

#include "format/tile_layout.h"

namespace {

// A cell's 64 bytes, gathered from its eight rows of the picture.
void gather_cell(const uint8_t* pixels, size_t width, int cx, int cy, uint8_t* cell)
{
    // In a picture 320 pixels wide, cell (2, 1) starts at 1 * 8 * 320 + 2 * 8 = 2576.
    const uint8_t* row = pixels + static_cast<size_t>(cy) * 8 * width + static_cast<size_t>(cx) * 8;
    for (int r = 0; r < 8; ++r, row += width) std::memcpy(cell + 8 * r, row, 8);
}

// The hash only chooses where the search starts; equality is decided by comparing bytes, so a
// collision costs time but cannot merge two different cells.
uint64_t hash_of(const uint8_t* cell)
{
    uint64_t hash = 0x9E3779B97F4A7C15u;
    for (size_t i = 0; i < PATTERN_BYTES; i += 8) {
        uint64_t word;
        std::memcpy(&word, cell + i, sizeof word);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
        // Brings high bits down, since the slot is taken from the low bits.
        hash ^= hash >> 29;
    }
    return hash;
}

}  // namespace

FileBytes cells_in_row_order(const uint8_t* pixels, int columns, int rows)
{
    FileBytes cells(static_cast<size_t>(columns) * static_cast<size_t>(rows) * PATTERN_BYTES);
    const size_t width = static_cast<size_t>(columns) * 8;
    uint8_t* cell = cells.data();
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < columns; ++cx, cell += PATTERN_BYTES) gather_cell(pixels, width, cx, cy, cell);
    return cells;
}

namespace {

// One pass over the cells: `again` repeats are stored as new cells, the first in walk
// order.
TileMap tile_map_pass(const uint8_t* pixels, int columns, int rows, uint32_t first_number, size_t again)
{
    TileMap map;
    map.columns = columns;
    map.rows = rows;
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    map.numbers.resize(cells);
    map.patterns.reserve(cells * PATTERN_BYTES);
    // The distinct cells by their bytes: an open-addressed table of the pattern index
    // that first holds them, at most half full (0 marks a free slot, so a slot holds
    // index + 1).
    const size_t slots = std::bit_ceil(cells * 2 + 2);
    // The slot count is a power of two, which lets a mask wrap the search: 1120 cells give 2242,
    // rounded up to 4096.
    std::vector<uint32_t> table(slots, 0);
    const size_t width = static_cast<size_t>(columns) * 8;
    uint8_t cell[PATTERN_BYTES];
    size_t index = 0;
    const auto add_pattern = [&](size_t cell_index) {
        const uint32_t pattern = static_cast<uint32_t>(map.patterns.size() / PATTERN_BYTES);
        map.patterns.insert(map.patterns.end(), cell, cell + PATTERN_BYTES);
        map.numbers[cell_index] = first_number + pattern;
        return pattern;
    };
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx, ++index) {
            gather_cell(pixels, width, cx, cy, cell);
            size_t slot = hash_of(cell) & (slots - 1);
            // Ends at the same cell or a free slot, and a free one exists because the table is
            // never full.
            for (;; slot = (slot + 1) & (slots - 1)) {
                const uint32_t held = table[slot];
                if (held == 0) {
                    table[slot] = add_pattern(index) + 1;
                    break;
                }
                if (std::memcmp(map.patterns.data() + (held - 1) * PATTERN_BYTES, cell, PATTERN_BYTES) == 0) {
                    // The extra copy is not entered in the table, so later repeats still take the
                    // first number: three equal cells with again = 1 are numbered 0, 1, 0.
                    if (again > 0) {
                        --again;
                        add_pattern(index);
                    } else {
                        map.numbers[index] = first_number + held - 1;
                    }
                    break;
                }
            }
        }
    }
    return map;
}

}  // namespace

TileMap encode_tile_map(const uint8_t* pixels, int columns, int rows, const TileMapNumbering& numbering)
{
    TileMap map = tile_map_pass(pixels, columns, rows, numbering.first_number, 0);
    const size_t patterns = map.patterns.size() / PATTERN_BYTES;
    if (patterns >= numbering.least_patterns) return map;
    // With 10 distinct cells and 12 wanted, two repeats are stored again. A map has at most one
    // pattern a cell, so a larger demand ends at the cell count.
    return tile_map_pass(pixels, columns, rows, numbering.first_number, numbering.least_patterns - patterns);
}

FileBytes map_in_file_order(int columns, int rows, const uint32_t* numbers, const uint8_t* attributes)
{
    FileBytes map(static_cast<size_t>(columns) * static_cast<size_t>(rows) * 4);
    size_t cell = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x, ++cell) {
            // Numbers are read in row order but each entry goes to its file position. Number
            // 0x012345 with no attributes is stored as 00 01 23 45; bits above 24 are dropped.
            uint8_t* entry = map.data() + 4 * file_index_of_cell(x, y, columns, rows);
            const uint32_t number = numbers[cell];
            entry[0] = attributes != nullptr ? attributes[cell] : 0x00;
            entry[1] = static_cast<uint8_t>(number >> 16);
            entry[2] = static_cast<uint8_t>(number >> 8);
            entry[3] = static_cast<uint8_t>(number);
        }
    return map;
}
