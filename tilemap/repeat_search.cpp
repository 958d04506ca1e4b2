#include "tilemap/repeat_search.h"

#include <algorithm>
#include <cstddef>

int32_t find_placed_entry(const MapEntry* entries, int32_t count, uint32_t number)
{
    for (int32_t j = 0; j < count; ++j)
        if (entries[j].attribute == ENTRY_PLACED && pattern_number(entries[j]) == number) return j;
    return count;
}

bool build_placed_entry_index(PlacedEntryIndex& index, const MapEntry* entries, int32_t count)
{
    if (count < 0) count = 0;
    const size_t n = static_cast<size_t>(count);
    // Three arrays of count values: the entries sorted by (number, index), the group
    // of each entry, the lowest marked index of each group (at most count groups).
    index.storage = allocate_zeroed(3 * n * sizeof(int32_t));
    if (!index.storage) return false;
    int32_t* by_number = reinterpret_cast<int32_t*>(index.storage.get());
    index.group_of_entry = by_number + n;
    index.lowest_placed = by_number + 2 * n;
    index.count = count;

    for (int32_t j = 0; j < count; ++j) by_number[j] = j;
    std::sort(by_number, by_number + n, [entries](int32_t a, int32_t b) {
        const uint32_t na = pattern_number(entries[a]), nb = pattern_number(entries[b]);
        return na != nb ? na < nb : a < b;
    });
    int32_t group = -1;
    uint32_t group_number = 0;
    for (size_t k = 0; k < n; ++k) {
        const int32_t j = by_number[k];
        const uint32_t number = pattern_number(entries[j]);
        if (group < 0 || number != group_number) {
            ++group;
            group_number = number;
            index.lowest_placed[group] = count;
        }
        index.group_of_entry[j] = group;
        // Within a group the indices ascend, so the first marked one is the lowest.
        if (entries[j].attribute == ENTRY_PLACED && index.lowest_placed[group] == count)
            index.lowest_placed[group] = j;
    }
    return true;
}
