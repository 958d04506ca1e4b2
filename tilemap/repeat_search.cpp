#include "tilemap/repeat_search.h"

#include <algorithm>
#include <cstddef>

int32_t find_placed_entry(const MapEntry* entries, int32_t count, uint32_t number)
{
    for (int32_t j = 0; j < count; ++j)
        if (entries[j].attribute == ENTRY_PLACED && pattern_number(entries[j]) == number) return j;
    return count;
}

namespace {

// Groups by an open-addressed table of the distinct numbers with at least half as
// many slots again as entries, so that probes stay short. A slot holds the number
// plus 1 (0 = empty) and its group. For the largest map the whole block stays near
// 64 KiB, small enough to come from the heap rather than a fresh mapping every call.
bool build_hashed(PlacedEntryIndex& index, const MapEntry* entries, int16_t count)
{
    const size_t n = static_cast<size_t>(count);
    size_t slots = 16;
    unsigned slot_bits = 4;
    while (slots < n + n / 2) {
        slots *= 2;
        ++slot_bits;
    }
    index.storage = allocate_zeroed(slots * (sizeof(uint32_t) + sizeof(int16_t)) + 2 * n * sizeof(int16_t));
    if (!index.storage) return false;
    uint32_t* const slot_number = reinterpret_cast<uint32_t*>(index.storage.get());
    int16_t* const slot_group = reinterpret_cast<int16_t*>(slot_number + slots);
    index.group_of_entry = slot_group + slots;
    index.lowest_placed = index.group_of_entry + n;  // at most count groups

    int16_t groups = 0;
    for (int16_t j = 0; j < count; ++j) {
        const uint32_t number = pattern_number(entries[j]);
        size_t slot = (number * 0x9E3779B1u) >> (32 - slot_bits);
        while (slot_number[slot] != 0 && slot_number[slot] != number + 1) slot = (slot + 1) & (slots - 1);
        if (slot_number[slot] == 0) {
            slot_number[slot] = number + 1;
            slot_group[slot] = groups;
            index.lowest_placed[groups] = count;
            ++groups;
        }
        const int16_t group = slot_group[slot];
        index.group_of_entry[j] = group;
        // Entries are taken in index order, so the first marked one is the lowest.
        if (entries[j].attribute == ENTRY_PLACED && index.lowest_placed[group] == count) index.lowest_placed[group] = j;
    }
    return true;
}

}  // namespace

MapSurvey survey_map(const MapEntry* entries, int16_t count)
{
    MapSurvey survey;
    const size_t n = count < 0 ? 0 : static_cast<size_t>(count);
    // The walk's count: the walk takes the unmarked entries in order and reads a pattern
    // for each number above the greatest before it. A marked entry counts as -1, which
    // is never above it, so that no branch on the mark is needed. (The walk cannot run
    // out of cells before it runs out of entries: it fills at most one cell an entry.)
    int32_t last_new = -1;
    unsigned marked = 0;
    for (size_t j = 0; j < n; ++j) {
        const uint32_t number = pattern_number(entries[j]);
        survey.smallest_number = std::min(survey.smallest_number, number);
        survey.largest_number = std::max(survey.largest_number, number);
        const bool is_marked = entries[j].attribute == ENTRY_PLACED;
        marked |= is_marked ? 1u : 0u;
        const int32_t walked = is_marked ? -1 : static_cast<int32_t>(number);
        survey.new_patterns += walked > last_new ? 1 : 0;
        last_new = std::max(last_new, walked);
    }
    survey.any_marked = marked != 0;
    return survey;
}

bool numbers_lie_close(const MapSurvey& survey, int16_t count)
{
    const size_t n = count < 0 ? 0 : static_cast<size_t>(count);
    const size_t span = n == 0 ? 0 : static_cast<size_t>(survey.largest_number - survey.smallest_number) + 1;
    return span <= 2 * n + 64 && span <= 32767;
}

bool build_first_cell_table(FirstCellTable& table, const MapSurvey& survey, int16_t count, uint8_t* unplaced)
{
    const size_t span = count <= 0 ? 0 : static_cast<size_t>(survey.largest_number - survey.smallest_number) + 1;
    table.storage = allocate_unfilled(span * sizeof(uint8_t*));
    if (!table.storage) return false;
    table.first_cell = reinterpret_cast<uint8_t**>(table.storage.get());
    table.smallest_number = survey.smallest_number;
    std::fill(table.first_cell, table.first_cell + span, unplaced);
    return true;
}

bool build_placed_entry_index(PlacedEntryIndex& index, const MapEntry* entries, int16_t count)
{
    return build_placed_entry_index(index, entries, count, survey_map(entries, count));
}

bool build_placed_entry_index(PlacedEntryIndex& index, const MapEntry* entries, int16_t count,
                              const MapSurvey& survey)
{
    if (count < 0) count = 0;
    const size_t n = static_cast<size_t>(count);
    // A map numbers its patterns in the order the walk meets them, so its numbers
    // mostly lie close together: then a number's group is its distance from the
    // smallest, with no table to search. Maps whose numbers spread wider are hashed.
    const uint32_t smallest = survey.smallest_number;
    const size_t span = n == 0 ? 0 : static_cast<size_t>(survey.largest_number - smallest) + 1;
    // Groups are 16-bit, as in the hashed index.
    if (!numbers_lie_close(survey, count)) return build_hashed(index, entries, count);

    index.storage = allocate_unfilled(span * sizeof(int16_t));
    if (!index.storage) return false;
    index.group_of_entry = nullptr;
    index.lowest_placed = reinterpret_cast<int16_t*>(index.storage.get());
    index.smallest_number = smallest;
    std::fill(index.lowest_placed, index.lowest_placed + span, count);
    if (!survey.any_marked) return true;
    // Entries are taken in index order, so the first marked one of a group is its lowest.
    for (int16_t j = 0; j < count; ++j) {
        if (entries[j].attribute != ENTRY_PLACED) continue;
        int16_t& lowest = index.lowest_placed[pattern_number(entries[j]) - smallest];
        if (lowest == count) lowest = j;
    }
    return true;
}
