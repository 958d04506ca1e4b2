#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/memory.h"
#include "tilemap/map_entry.h"

// A repeated pattern number refers back to the cell of the lowest-indexed entry that
// is marked ENTRY_PLACED and carries that number. The plain search finds it by walking
// the entries from the first; the index gives exactly the same entry without a walk.

// The plain search: entries[0] to entries[count - 1] in index order. Returns the index
// of the first marked entry with `number` (all 24 bits compared), or count when none.
int32_t find_placed_entry(const MapEntry* entries, int32_t count, uint32_t number);

// The index of one walk. Entries with equal numbers form a group; each group keeps the
// lowest index among its marked entries (count while none is marked). During a walk
// marks are only ever added, never removed, so each group's lowest marked index only
// goes down and one comparison per new mark keeps it exact; entries marked before the
// walk are taken in when the index is built. Indices and groups fit 16 bits, since a
// map has at most 32767 entries.
//
// A map numbers its patterns in the order the walk meets them, so its numbers mostly
// lie close together: then a number's group is its distance from the smallest, with no
// table to search. Maps whose numbers spread wider are grouped by hashing.
struct RepeatIndex {
    Block storage;
    int16_t* group_of_entry = nullptr;  // hashed: each entry's group; null when a group is
                                        // the number's distance from smallest_number
    int16_t* lowest_placed = nullptr;   // one value a group
    uint32_t smallest_number = 0;
};

// The numbers of a map, as one pass over its entries finds them.
struct NumberRange {
    uint32_t smallest = 0xFFFFFFu;
    uint32_t largest = 0;
};

// Builds the index over entries[0..count) as they stand now, whose numbers lie in
// `range`. Returns false when its memory cannot be had (the caller then searches).
bool build_repeat_index(AllocationFault& fault, RepeatIndex& index, const MapEntry* entries, int16_t count,
                        const NumberRange& range);

// find_placed_entry(entries, count, number) for the entries as they stand, where
// number is pattern_number(entries[position]), provided every mark set since the
// build went through note_placed.
inline int32_t lowest_placed_entry(const RepeatIndex& index, int32_t position, uint32_t number)
{
    const uint32_t group = index.group_of_entry != nullptr ? static_cast<uint32_t>(index.group_of_entry[position])
                                                           : number - index.smallest_number;
    return index.lowest_placed[group];
}

// Records that entries[position], whose pattern number is `number`, has just been
// marked ENTRY_PLACED.
inline void note_placed(RepeatIndex& index, int32_t position, uint32_t number)
{
    const uint32_t group = index.group_of_entry != nullptr ? static_cast<uint32_t>(index.group_of_entry[position])
                                                           : number - index.smallest_number;
    int16_t& lowest = index.lowest_placed[group];
    if (position < lowest) lowest = static_cast<int16_t>(position);
}
