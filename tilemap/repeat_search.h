#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/memory.h"
#include "tilemap/map_entry.h"

// A repeated pattern number refers back to the cell of the lowest-indexed entry that is
// marked ENTRY_PLACED and carries that number. The renderer finds it either by the
// plain search or through an index that gives exactly the same entry.

// The plain search: entries[0] to entries[count - 1] in index order. Returns the index
// of the first marked entry with `number` (all 24 bits compared), or count when none.
int32_t find_placed_entry(const MapEntry* entries, int32_t count, uint32_t number);

// The index of one walk. Entries with equal numbers form a group; each group keeps the
// lowest index among its marked entries (count while none is marked). During a walk
// marks are only ever added, never removed, so each group's lowest marked index only
// goes down and one comparison per new mark keeps it exact; entries marked before the
// walk are taken in when the index is built. Indices and groups fit 16 bits, since a
// map has at most 32767 entries. A group is a number's distance from the map's
// smallest number when the numbers lie close together, otherwise found by hashing.
struct PlacedEntryIndex {
    Block storage;
    int16_t* group_of_entry = nullptr;  // hashed: the group of each entry; null when a group is
                                        // the number's distance from smallest_number
    int16_t* lowest_placed = nullptr;   // one value a group
    uint32_t smallest_number = 0;
};

// What one pass over a map's entries before its walk tells both the walk and its index,
// so that nothing else has to pass over every entry first.
struct MapSurvey {
    uint32_t smallest_number = 0xFFFFFFu;  // over every entry, marked or not
    uint32_t largest_number = 0;
    size_t new_patterns = 0;    // the numbers that the walk will find new: each above every
                                // number of the unmarked entries before it
    bool any_marked = false;    // some entry is marked ENTRY_PLACED already
};

// The survey of entries[0..count) as they stand now (a negative count counts as 0).
MapSurvey survey_map(const MapEntry* entries, int16_t count);

// Builds the index over entries[0..count) as they stand now, `survey` being their survey.
// Returns false when its memory cannot be had; the caller then uses find_placed_entry.
bool build_placed_entry_index(PlacedEntryIndex& index, const MapEntry* entries, int16_t count,
                              const MapSurvey& survey);

// The same, surveying the entries itself.
bool build_placed_entry_index(PlacedEntryIndex& index, const MapEntry* entries, int16_t count);

// Whether the numbers that `survey` found lie close enough together for the index to
// take a number's distance from the smallest as its group (span up to 2 x count + 64
// numbers, and at most 32767); otherwise the index hashes them.
bool numbers_lie_close(const MapSurvey& survey, int16_t count);

// The repeat index of a walk that starts with no entry marked: each entry the walk
// passes is placed, and in the cell of its own position, so the lowest placed entry
// with a number is the first one placed, and its cell can be noted as it is placed
// rather than found again for each repeat. One value a number, from the smallest to
// the largest (numbers that lie close together): the first byte of the cell where
// the walk first placed the number, or the table's starting value while it has
// placed none.
struct FirstCellTable {
    Block storage;
    uint8_t** first_cell = nullptr;  // indexed by number - smallest_number
    uint32_t smallest_number = 0;
};

// Builds the table for numbers from survey.smallest_number to survey.largest_number
// of a map of count entries, every value `unplaced`. Returns false when its memory
// cannot be had.
bool build_first_cell_table(FirstCellTable& table, const MapSurvey& survey, int16_t count, uint8_t* unplaced);

// The index's two forms. A walk that knows its index's form can be built for it, so
// that no test of the form is made for every cell.
enum class IndexForm { HASHED, DIRECT };

inline IndexForm form_of(const PlacedEntryIndex& index)
{
    return index.group_of_entry != nullptr ? IndexForm::HASHED : IndexForm::DIRECT;
}

// The group of entries[position], whose pattern number is `number`, in an index of the
// given form.
template <IndexForm form>
inline uint32_t group_in(const PlacedEntryIndex& index, int32_t position, uint32_t number)
{
    if constexpr (form == IndexForm::HASHED) return static_cast<uint32_t>(index.group_of_entry[position]);
    else return number - index.smallest_number;
}

// find_placed_entry(entries, count, number) for the entries as they stand, where number
// is pattern_number(entries[position]), provided every mark set since the build went
// through note_placed.
template <IndexForm form>
inline int32_t lowest_placed_in(const PlacedEntryIndex& index, int32_t position, uint32_t number)
{
    return index.lowest_placed[group_in<form>(index, position, number)];
}

// Records that entries[position], whose pattern number is `number`, has just been
// marked ENTRY_PLACED.
template <IndexForm form>
inline void note_placed_in(PlacedEntryIndex& index, int32_t position, uint32_t number)
{
    int16_t& lowest = index.lowest_placed[group_in<form>(index, position, number)];
    if (position < lowest) lowest = static_cast<int16_t>(position);
}

// The same two for an index of either form.
inline int32_t lowest_placed_like(const PlacedEntryIndex& index, int32_t position, uint32_t number)
{
    return form_of(index) == IndexForm::HASHED ? lowest_placed_in<IndexForm::HASHED>(index, position, number)
                                               : lowest_placed_in<IndexForm::DIRECT>(index, position, number);
}

inline void note_placed(PlacedEntryIndex& index, int32_t position, uint32_t number)
{
    if (form_of(index) == IndexForm::HASHED) note_placed_in<IndexForm::HASHED>(index, position, number);
    else note_placed_in<IndexForm::DIRECT>(index, position, number);
}
