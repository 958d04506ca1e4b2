// The index of placed entries against the plain search it stands in for.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "tilemap/repeat_search.h"

namespace {

MapEntry entry(uint32_t number, uint8_t attribute)
{
    return MapEntry{attribute,
                    {static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)}};
}

TEST(FindPlacedEntry, LowestMarkedEntryWithAllTwentyFourBitsEqual)
{
    const std::vector<MapEntry> entries = {entry(7, 0x00), entry(0x010007, 0xFF), entry(7, 0xFF), entry(7, 0xFF)};
    EXPECT_EQ(find_placed_entry(entries.data(), 4, 7), 2);
    EXPECT_EQ(find_placed_entry(entries.data(), 4, 0x010007), 1);
    EXPECT_EQ(find_placed_entry(entries.data(), 4, 8), 4);  // none: the count
    EXPECT_EQ(find_placed_entry(entries.data(), 2, 7), 2);  // only the first count entries
}

// Walks random maps as the renderer does (entries marked before the walk are passed
// over, every other one is marked after it is handled) and asks both ways at every
// repeat; at the start and the end every entry's number is asked as well.
TEST(PlacedEntryIndex, GivesThePlainSearchsEntryThroughoutRandomWalks)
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
            entries.push_back(entry(number, random() % 100 < premarked_percent ? 0xFF : 0x40));
        }
        PlacedEntryIndex index;
        ASSERT_TRUE(build_placed_entry_index(index, entries.data(), static_cast<int16_t>(n)));
        const auto ask_everyone = [&] {
            for (int32_t q = 0; q < n && n <= 600; ++q)
                ASSERT_EQ(lowest_placed_like(index, q, pattern_number(entries[q])),
                          find_placed_entry(entries.data(), n, pattern_number(entries[q])))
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
                ASSERT_EQ(lowest_placed_like(index, p, pattern_number(entries[p])),
                          find_placed_entry(entries.data(), n, pattern_number(entries[p])))
                    << "round " << round << " entry " << p;
            }
            entries[p].attribute = ENTRY_PLACED;
            note_placed(index, p, pattern_number(entries[p]));
        }
        ask_everyone();
    }
}

// The survey against the walk it stands in for: the renderer's walk over the unmarked
// entries, reading for a number above every one before it. Marked entries count for
// the range of numbers but never as new, also where they hold the largest number.
TEST(MapSurvey, CountsTheWalksNewPatternsAndTheRangeOfAllEntries)
{
    std::mt19937 random(1120);
    for (int round = 0; round < 200; ++round) {
        const int32_t n = round < 4 ? round : static_cast<int32_t>(1 + random() % 600);
        const unsigned premarked_percent = round % 3 == 0 ? 0 : random() % 60;
        std::vector<MapEntry> entries;
        for (int32_t k = 0; k < n; ++k)
            entries.push_back(entry(random() % (round % 2 == 0 ? 50 : 0x1000000u),
                                    random() % 100 < premarked_percent ? 0xFF : 0x80));
        uint32_t smallest = 0xFFFFFF, largest = 0;
        size_t new_patterns = 0;
        bool any_marked = false;
        int32_t last_new = -1;
        for (const MapEntry& e : entries) {
            smallest = std::min(smallest, pattern_number(e));
            largest = std::max(largest, pattern_number(e));
            if (e.attribute == ENTRY_PLACED) {
                any_marked = true;
            } else if (static_cast<int32_t>(pattern_number(e)) > last_new) {
                ++new_patterns;
                last_new = static_cast<int32_t>(pattern_number(e));
            }
        }
        const MapSurvey survey = survey_map(entries.data(), static_cast<int16_t>(n));
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(survey.new_patterns, new_patterns);
        EXPECT_EQ(survey.any_marked, any_marked);
        if (n > 0) {
            EXPECT_EQ(survey.smallest_number, smallest);
            EXPECT_EQ(survey.largest_number, largest);
        }
    }
}

TEST(PlacedEntryIndex, ReportsWhenItsMemoryCannotBeHad)
{
    const std::vector<MapEntry> entries = {entry(1, 0)};
    PlacedEntryIndex index;
    fail_allocation_after(1);
    EXPECT_FALSE(build_placed_entry_index(index, entries.data(), 1));
    fail_allocation_after(0);
}

}  // namespace
