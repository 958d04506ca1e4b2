// The index of placed entries against the plain search it stands in for.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "tests/support/in_process.h"
#include "tilemap/repeat_index.h"

namespace {

TEST(FindPlacedEntry, LowestMarkedEntryWithAllTwentyFourBitsEqual)
{
    const std::vector<MapEntry> entries = {map_entry(7, 0x00), map_entry(0x010007, 0xFF), map_entry(7, 0xFF),
                                           map_entry(7, 0xFF)};
    EXPECT_EQ(find_placed_entry(entries.data(), 4, 7), 2);
    EXPECT_EQ(find_placed_entry(entries.data(), 4, 0x010007), 1);
    EXPECT_EQ(find_placed_entry(entries.data(), 4, 8), 4);  // none: the count
    EXPECT_EQ(find_placed_entry(entries.data(), 2, 7), 2);  // only the first count entries
}

// Walks random maps as the renderer does (entries marked before the walk are passed
// over, every other one is marked after it is handled) and asks both ways at every
// repeat; at the start and the end every entry's number is asked as well.
TEST(RepeatIndex, GivesThePlainSearchsEntryThroughoutRandomWalks)
{
    std::mt19937 random(4480);
    for (int round = 0; round < 300; ++round) {
        const int32_t n = round < 10 ? round : static_cast<int32_t>(1 + random() % (round % 10 == 0 ? 4480 : 300));
        const uint32_t spread = 1 + random() % 200;
        const unsigned premarked_percent = random() % 60;
        // Maps without far numbers keep their numbers close together; the others
        // spread them over the whole 24 bits.
        const bool far_numbers = (round / 10) % 2 == 1;
        const uint32_t base = far_numbers ? 0 : random() % 0xFF0000u;
        std::vector<MapEntry> entries;
        for (int32_t k = 0; k < n; ++k) {
            uint32_t number = base + random() % spread;
            if (far_numbers && random() % 40 == 0) number |= 0xFF0000u;  // far numbers share the low bytes
            entries.push_back(map_entry(number, random() % 100 < premarked_percent ? 0xFF : 0x40));
        }
        // Cells as an image of a random width lays them out; the search's "none" (the
        // count) is the index's NO_PLACED_CELL.
        const size_t columns = 1 + random() % 100;
        const CellLayout cells{columns, columns * 8};
        const auto searched_cell = [&](int32_t position) {
            const int32_t found = find_placed_entry(entries.data(), n, pattern_number(entries[position]));
            return found == n ? NO_PLACED_CELL : cells.offset_of(static_cast<size_t>(found));
        };
        RepeatIndex index;
        AllocationFault no_fault;
        ASSERT_TRUE(build_repeat_index(no_fault, index, entries.data(), static_cast<int16_t>(n), cells));
        const auto ask_everyone = [&] {
            for (int32_t q = 0; q < n && n <= 600; ++q)
                ASSERT_EQ(lowest_placed_cell(index, q, pattern_number(entries[q])), searched_cell(q))
                    << "round " << round << " entry " << q;
        };
        ask_everyone();
        int32_t last_new = -1;
        for (int32_t p = 0; p < n; ++p) {
            if (entries[p].attribute == ENTRY_PLACED) continue;
            const int32_t number = static_cast<int32_t>(pattern_number(entries[p]));
            if (number > last_new) {
                last_new = number;
            } else {
                ASSERT_EQ(lowest_placed_cell(index, p, pattern_number(entries[p])), searched_cell(p))
                    << "round " << round << " entry " << p;
            }
            entries[p].attribute = ENTRY_PLACED;
            note_placed(lowest_placed_cell(index, p, pattern_number(entries[p])),
                        cells.offset_of(static_cast<size_t>(p)));
        }
        ask_everyone();
    }
}

TEST(RepeatIndex, ReportsWhenItsMemoryCannotBeHad)
{
    for (uint32_t far : {2u, 0xFF0000u}) {  // close numbers, then far ones
        const std::vector<MapEntry> entries = {map_entry(1, 0), map_entry(far, 0)};
        RepeatIndex index;
        AllocationFault fault{BlockUse::REPEAT_INDEX, 1, 0};
        EXPECT_FALSE(build_repeat_index(fault, index, entries.data(), 2, CellLayout{2, 16})) << far;
    }
}

}  // namespace
