#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The tile maps of modes 0 to 2: an image of W x H cells of 8 x 8 pixels, a map of one
// entry a cell, and a stream of the patterns that the map's numbers refer to.

// One map entry, 4 bytes, the same in map files and in memory:
//   0    attribute: 0x00, 0x40, 0x80, 0xC0 = to place; 0xFF = placed
//   1-3  pattern number, 24 bits big-endian
struct MapEntry {
    uint8_t attribute;
    uint8_t number[3];
};
static_assert(sizeof(MapEntry) == 4);

constexpr uint8_t ENTRY_PLACED = 0xFF;

// A pattern: one cell, 8 rows of 8 one-byte colour indices, top row first.
constexpr int CELL_PIXELS = 8;
constexpr size_t PATTERN_BYTES = 64;

inline uint32_t pattern_number(const MapEntry& entry)
{
    // On a little-endian host the entry read as one 32-bit word has the number's bytes
    // in reverse: one load and a byte swap instead of three loads and shifts.
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t word;
        std::memcpy(&word, &entry, sizeof word);
        return __builtin_bswap32(word) & 0xFFFFFFu;
    }
    return (uint32_t{entry.number[0]} << 16) | (uint32_t{entry.number[1]} << 8) | entry.number[2];
}

// The rule of the walk over a map in row order for which entry reads a new pattern
// from the pattern stream: an entry not marked placed already whose number is above
// every number placed before it (the first entry placed always is one). Any other
// entry repeats the cell of the first placed entry with its number. Marked entries
// take no cell and no pattern, and are not shown to the rule.
struct NewPatternRule {
    int32_t greatest = -1;  // the greatest number placed so far; -1 before the first

    // Whether the entry of `number` reads a new pattern; the number is noted placed.
    bool reads_new(uint32_t number)
    {
        if (static_cast<int32_t>(number) <= greatest) return false;
        greatest = static_cast<int32_t>(number);
        return true;
    }
};

// The patterns that the walk over a map in row order takes from the pattern stream.
inline size_t patterns_taken_by_walk(const MapEntry* entries, size_t count)
{
    NewPatternRule rule;
    size_t taken = 0;
    for (size_t p = 0; p < count; ++p)
        if (entries[p].attribute != ENTRY_PLACED && rule.reads_new(pattern_number(entries[p]))) ++taken;
    return taken;
}

// The order of a map file's entries. Up to STRIP_COLUMNS cells across, row order: cell
// (x, y) is entry y * W + x. Wider maps are two strips, one after the other: the left
// one, columns 0 to 63 of every row (cell (x, y) is entry y * 64 + x), then the right
// one, the remaining columns of every row (entry 64 * H + y * (W - 64) + x - 64).
constexpr int STRIP_COLUMNS = 64;

constexpr size_t file_index_of_cell(int x, int y, int columns, int rows)
{
    if (columns <= STRIP_COLUMNS) return static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x);
    if (x < STRIP_COLUMNS) return static_cast<size_t>(y) * STRIP_COLUMNS + static_cast<size_t>(x);
    return static_cast<size_t>(STRIP_COLUMNS) * static_cast<size_t>(rows) +
           static_cast<size_t>(y) * static_cast<size_t>(columns - STRIP_COLUMNS) +
           static_cast<size_t>(x - STRIP_COLUMNS);
}

// An image's pattern data begins with one pattern that nothing refers to when the
// least significant byte of its first map entry's pattern number is 2. The first entry
// of the file order is always the top left cell, as in row order.
constexpr uint8_t SKIPPED_PATTERN_MARK = 2;

inline bool skips_first_pattern(const MapEntry* entries)
{
    return entries[0].number[2] == SKIPPED_PATTERN_MARK;
}

// The map drivers hold a map in blocks of its bytes and 16 spare entries behind them.
constexpr size_t MAP_SPARE_BYTES = 64;
