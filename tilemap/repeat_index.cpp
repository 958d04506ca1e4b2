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
bool numbers_lie_close(const NumberRange& range, size_t count)
{
    const size_t span = count == 0 ? 0 : static_cast<size_t>(range.largest - range.smallest) + 1;
    return span <= 2 * count + 64 && span <= 32767;
}

// Groups by an open-addressed table of the distinct numbers with at least half as
// many slots again as entries, so that probes stay short. A slot holds the number
// plus 1 (0 = empty) and its group.
bool build_hashed(AllocationFault& fault, RepeatIndex& index, const MapEntry* entries, int16_t count)
{
    const size_t n = static_cast<size_t>(count);
    size_t slots = 16;
    unsigned slot_bits = 4;
    while (slots < n + n / 2) {
        slots *= 2;
        ++slot_bits;
    }
    index.storage = allocate_zeroed(fault, BlockUse::REPEAT_INDEX,
                                    slots * (sizeof(uint32_t) + sizeof(int16_t)) + 2 * n * sizeof(int16_t));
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

bool build_repeat_index(AllocationFault& fault, RepeatIndex& index, const MapEntry* entries, int16_t count,
                        const NumberRange& range)
{
    if (count < 0) count = 0;
    const size_t n = static_cast<size_t>(count);
    if (!numbers_lie_close(range, n)) return build_hashed(fault, index, entries, count);

    const size_t span = n == 0 ? 0 : static_cast<size_t>(range.largest - range.smallest) + 1;
    index.storage = allocate_unfilled(fault, BlockUse::REPEAT_INDEX, span * sizeof(int16_t));
    if (!index.storage) return false;
    index.group_of_entry = nullptr;
    index.lowest_placed = reinterpret_cast<int16_t*>(index.storage.get());
    index.smallest_number = range.smallest;
    std::fill(index.lowest_placed, index.lowest_placed + span, count);
    // Entries are taken in index order, so the first marked one of a group is its lowest.
    for (int16_t j = 0; j < count; ++j) {
        if (entries[j].attribute != ENTRY_PLACED) continue;
        int16_t& lowest = index.lowest_placed[pattern_number(entries[j]) - range.smallest];
        if (lowest == count) lowest = j;
    }
    return true;
}
