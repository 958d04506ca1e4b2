#include "tilemap/repeat_index.h"

#include <algorithm>

int32_t find_placed_entry(const MapEntry* entries, int32_t count, uint32_t number)
{
    for (int32_t j = 0; j < count; ++j)
        if (entries[j].attribute == ENTRY_PLACED && pattern_number(entries[j]) == number) return j;
    return count;
}

namespace {

// Numbers within this span of each other are grouped by their distance from the
// smallest (groups are 16-bit); wider spans are hashed.
bool numbers_lie_close(size_t span, size_t count)
{
    return span <= 2 * count + 64 && span <= 32767;
}

// Groups by an open-addressed table of the distinct numbers with at least half as
// many slots again as entries, so that probes stay short. A slot holds the number
// plus 1 (0 = empty) and its group.
bool build_hashed(AllocationFault& fault, RepeatIndex& index, const MapEntry* entries, int16_t count,
                  const CellLayout& layout)
{
    const size_t n = static_cast<size_t>(count);
    size_t slots = 16;
    unsigned slot_bits = 4;
    while (slots < n + n / 2) {
        slots *= 2;
        ++slot_bits;
    }
    index.storage =
        allocate_zeroed(fault, BlockUse::REPEAT_INDEX,
                        slots * (sizeof(uint32_t) + sizeof(int16_t)) + n * (sizeof(uint32_t) + sizeof(int16_t)));
    if (!index.storage) return false;
    uint32_t* const slot_number = reinterpret_cast<uint32_t*>(index.storage.get());
    index.lowest_cell = slot_number + slots;  // at most count groups
    int16_t* const slot_group = reinterpret_cast<int16_t*>(index.lowest_cell + n);
    index.group_of_entry = slot_group + slots;

    int16_t groups = 0;
    for (int16_t j = 0; j < count; ++j) {
        const uint32_t number = pattern_number(entries[j]);
        size_t slot = (number * 0x9E3779B1u) >> (32 - slot_bits);
        while (slot_number[slot] != 0 && slot_number[slot] != number + 1) slot = (slot + 1) & (slots - 1);
        if (slot_number[slot] == 0) {
            slot_number[slot] = number + 1;
            slot_group[slot] = groups;
            index.lowest_cell[groups] = NO_PLACED_CELL;
            ++groups;
        }
        const int16_t group = slot_group[slot];
        index.group_of_entry[j] = group;
        // Entries are taken in index order, so the first marked one is the lowest.
        if (entries[j].attribute == ENTRY_PLACED && index.lowest_cell[group] == NO_PLACED_CELL)
            index.lowest_cell[group] = layout.offset_of(static_cast<size_t>(j));
    }
    return true;
}

}  // namespace

bool build_repeat_index(AllocationFault& fault, RepeatIndex& index, const MapEntry* entries, int16_t count,
                        const CellLayout& layout)
{
    if (count < 0) count = 0;
    const size_t n = static_cast<size_t>(count);
    uint32_t smallest = 0xFFFFFFu, largest = 0;
    unsigned marked = 0;
    for (size_t j = 0; j < n; ++j) {
        smallest = std::min(smallest, pattern_number(entries[j]));
        largest = std::max(largest, pattern_number(entries[j]));
        marked |= entries[j].attribute == ENTRY_PLACED ? 1u : 0u;
    }
    index.any_marked = marked != 0;
    const size_t span = n == 0 ? 0 : static_cast<size_t>(largest - smallest) + 1;
    if (!numbers_lie_close(span, n)) return build_hashed(fault, index, entries, count, layout);

    index.storage = allocate_unfilled(fault, BlockUse::REPEAT_INDEX, span * sizeof(uint32_t));
    if (!index.storage) return false;
    index.group_of_entry = nullptr;
    index.lowest_cell = reinterpret_cast<uint32_t*>(index.storage.get());
    index.smallest_number = smallest;
    std::fill(index.lowest_cell, index.lowest_cell + span, NO_PLACED_CELL);
    // Entries are taken in index order, so the first marked one of a group is its lowest.
    for (size_t j = 0; j < n && index.any_marked; ++j) {
        if (entries[j].attribute != ENTRY_PLACED) continue;
        uint32_t& lowest = index.lowest_cell[pattern_number(entries[j]) - smallest];
        if (lowest == NO_PLACED_CELL) lowest = layout.offset_of(j);
    }
    return true;
}
