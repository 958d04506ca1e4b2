// Reordering maps from file order (two strips above 64 cells) into row order.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/in_process.h"
#include "tilemap/reorder.h"

namespace {

// Entry k of the file carries pattern number k and an attribute of its own, so that
// every destination entry tells where it came from.
std::vector<MapEntry> numbered_map(int entries)
{
    std::vector<MapEntry> map(static_cast<size_t>(entries));
    for (int k = 0; k < entries; ++k)
        map[k] = map_entry(static_cast<uint32_t>(k), static_cast<uint8_t>((k % 4) * 0x40));
    return map;
}

// The file index of cell (x, y), as the map files store it.
int file_index(int x, int y, int width, int height)
{
    if (width <= 64 || x < 64) return y * (width <= 64 ? width : 64) + x;
    return 64 * height + y * (width - 64) + (x - 64);
}

TEST(ReorderMap, EveryCellComesFromItsFileEntryAndEverySourceIsMarked)
{
    const std::pair<int16_t, int16_t> sizes[] = {{80, 56}, {80, 32}, {65, 3}, {65, 1}, {100, 7},
                                                 {64, 2},  {40, 28}, {8, 8},  {1, 5},  {11, 13}};
    for (const auto& [width, height] : sizes) {
        const int n = width * height;
        // Spare entries behind the map must be neither read into dest nor marked.
        std::vector<MapEntry> source = numbered_map(n + 16);
        const std::vector<MapEntry> original = source;
        std::vector<MapEntry> dest(static_cast<size_t>(n) + 1, MapEntry{0x11, {0x22, 0x33, 0x44}});
        EXPECT_EQ(reorder_map(dest.data(), source.data(), width, height, static_cast<int16_t>(n)), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const MapEntry& got = dest[y * width + x];
                const MapEntry& want = original[file_index(x, y, width, height)];
                ASSERT_EQ(pattern_number(got), pattern_number(want))
                    << width << "x" << height << " cell " << x << "," << y;
                ASSERT_EQ(got.attribute, want.attribute);
            }
        EXPECT_EQ(dest[n].attribute, 0x11) << "nothing written past W x H";
        for (int k = 0; k < n; ++k) {
            ASSERT_EQ(source[k].attribute, ENTRY_PLACED) << k;
            ASSERT_EQ(pattern_number(source[k]), static_cast<uint32_t>(k));
        }
        for (int k = n; k < n + 16; ++k) EXPECT_EQ(source[k].attribute, original[k].attribute);
    }
}

TEST(ReorderMap, StripsOfTheLargestMapsAtTheirSeams)
{
    // 80 x 56: the left strip is entries 0-3583, the right strip 3584-4479.
    struct Seam {
        int16_t width, height;
        int dest, source;
    };
    const Seam seams[] = {
        {80, 56, 0, 0},       {80, 56, 63, 63},     {80, 56, 64, 3584},   {80, 56, 79, 3599},
        {80, 56, 80, 64},     {80, 56, 144, 3600},  {80, 56, 4400, 3520}, {80, 56, 4463, 3583},
        {80, 56, 4464, 4464}, {80, 56, 4479, 4479},  // the last row's right part keeps its indices
        {80, 32, 64, 2048},   {80, 32, 2559, 2559}, {80, 32, 2495, 1999}, {65, 4, 64, 256},
        {65, 4, 129, 257},    {65, 4, 259, 259},  // one column: 64 x H + y
    };
    for (const Seam& s : seams) {
        const int n = s.width * s.height;
        std::vector<MapEntry> source = numbered_map(n);
        std::vector<MapEntry> dest(static_cast<size_t>(n));
        reorder_map(dest.data(), source.data(), s.width, s.height, static_cast<int16_t>(n));
        EXPECT_EQ(pattern_number(dest[s.dest]), static_cast<uint32_t>(s.source))
            << s.width << "x" << s.height << " dest " << s.dest;
    }
}

TEST(ReorderMap, CopyDoesNotDependOnTheCount)
{
    std::vector<MapEntry> source = numbered_map(6);
    std::vector<MapEntry> dest(6);
    EXPECT_EQ(reorder_map(dest.data(), source.data(), 3, 2, -5), 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(pattern_number(dest[k]), static_cast<uint32_t>(k));
}

}  // namespace
