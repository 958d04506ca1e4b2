#pragma once
#include <cstddef>
#include <cstdint>

#include "format/tile_layout.h"
#include "platform/memory.h"

// A repeated pattern number refers back to the cell of the lowest-indexed entry that
// is marked ENTRY_PLACED and carries that number, taking the entry's index as a cell
// index. The plain search finds that entry by walking the entries from the first; the
// index gives its cell without a walk.

// The plain search: entries[0] to entries[count - 1] in index order. Returns the index
// of the first marked entry with `number` (all 24 bits compared), or count when none.
int32_t find_placed_entry(const MapEntry* entries, int32_t count, uint32_t number);

// Where the cells lie in the image: cell i = (i mod W, i div W) of 8 x 8 pixels, rows of
// W x 8 bytes. A cell's offset is the offset of its top-left pixel; offsets grow with
// the cell index, so that the lower of two cells is the one of the smaller offset.
struct CellLayout {
    size_t columns;     // W
    size_t row_stride;  // W x 8 bytes
    uint32_t offset_of(size_t cell) const
    {
        return static_cast<uint32_t>(cell / columns * 8 * row_stride + cell % columns * 8);
    }
};

// No marked entry carries the number.
constexpr uint32_t NO_PLACED_CELL = UINT32_MAX;

// The index of one walk. Entries with equal numbers form a group; each group keeps the
// offset of the cell of its lowest marked entry (NO_PLACED_CELL while none is marked).
// During a walk marks are only ever added, never removed, so each group's lowest cell
// only goes down and one comparison per new mark keeps it exact; entries marked before
// the walk are taken in when the index is built. Groups fit 16 bits, since a map has at
// most 32767 entries.
//
// A map numbers its patterns in the order the walk meets them, so its numbers mostly
// lie close together: then a number's group is its distance from the smallest, with no
// table to search (the direct form). Maps whose numbers spread wider are grouped by
// hashing, each entry's group noted when the index is built (the hashed form).
struct RepeatIndex {
    Block storage;
    int16_t* group_of_entry = nullptr;  // hashed: one value an entry; direct: null
    uint32_t* lowest_cell = nullptr;    // one value a group
    uint32_t smallest_number = 0;       // direct: the number of group 0
    bool any_marked = false;            // some entry was marked when the index was built
};

// Builds the index over entries[0..count) as they stand now, for cells laid out as
// `layout` says. Returns false when its memory cannot be had (the caller then
// searches).
bool build_repeat_index(AllocationFault& fault, RepeatIndex& index, const MapEntry* entries, int16_t count,
                        const CellLayout& layout);

inline bool is_hashed(const RepeatIndex& index)
{
    return index.group_of_entry != nullptr;
}

// The cell of the lowest marked entry in the group of entries[position], whose number
// is `number`: the cell of find_placed_entry(entries, count, number) for the entries
// as they stand, provided every mark set since the build went through note_placed.
// Once the entry at `position` is marked, note it through the same reference. A walk
// that knows the index's form asks it for that form, so that no test of the form is
// made for every cell.
template <bool hashed>
inline uint32_t& lowest_placed_cell(const RepeatIndex& index, int32_t position, uint32_t number)
{
    if constexpr (hashed)
        return index.lowest_cell[index.group_of_entry[position]];
    else
        return index.lowest_cell[number - index.smallest_number];
}

inline uint32_t& lowest_placed_cell(const RepeatIndex& index, int32_t position, uint32_t number)
{
    return is_hashed(index) ? lowest_placed_cell<true>(index, position, number)
                            : lowest_placed_cell<false>(index, position, number);
}

// Records that an entry whose group's lowest cell is `lowest` has just been marked,
// its own cell (the cell of its index) at `cell_offset`.
inline void note_placed(uint32_t& lowest, uint32_t cell_offset)
{
    if (cell_offset < lowest) lowest = cell_offset;
}
