// The tile-map renderer: new patterns against repeats, entries marked before the walk,
// the pattern counter, short streams, and the failures it gives back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dos/path.h"
#include "platform/host_path.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/in_process.h"
#include "tilemap/renderer.h"

namespace {

// Pattern k of a stream: every byte different within the pattern and from the other
// patterns of a small stream, none of them 0.
Bytes stream_pattern(int k)
{
    Bytes pattern(64);
    for (int b = 0; b < 64; ++b) pattern[b] = static_cast<uint8_t>(1 + (k * 64 + b) % 255);
    return pattern;
}

Bytes pattern_stream(int patterns)
{
    Bytes stream;
    for (int k = 0; k < patterns; ++k) append(stream, stream_pattern(k));
    return stream;
}

// The picture the renderer should build: cell i shows pattern cell_source[i] of the
// stream, or colour index 0 where it holds -1.
Picture expected_picture(int width, int height, const std::vector<int>& cell_source)
{
    Picture picture{width * 8, height * 8, Bytes(static_cast<size_t>(width * height) * 64, 0)};
    for (size_t i = 0; i < cell_source.size(); ++i) {
        if (cell_source[i] < 0) continue;
        const Bytes pattern = stream_pattern(cell_source[i]);
        const int cx = static_cast<int>(i) % width, cy = static_cast<int>(i) / width;
        for (int r = 0; r < 8; ++r)
            std::memcpy(&picture.pixels[static_cast<size_t>(cy * 8 + r) * picture.width + cx * 8], &pattern[8 * r], 8);
    }
    return picture;
}

struct Rendered {
    RenderOutcome result = RenderOutcome::RENDERED;
    int16_t counter = 0;
    long stream_position = 0;  // where the pattern stream stood afterwards
    std::vector<MapEntry> entries;
    std::optional<Picture> picture;  // the image built, without its spare row
};

// How a render is set up beyond its map and stream.
struct RenderSetup {
    int16_t counter = 0;
    RepeatSearch search = RepeatSearch::INDEXED;
    BlockUse failing = BlockUse::NONE;
};

// Renders `entries` (exactly N of them, so that a read past the end shows in the
// sanitizer build) with `stream` as the pattern stream.
Rendered render(const ScratchDir& dir, std::vector<MapEntry> entries, const Bytes& stream, int16_t width,
                int16_t height, const RenderSetup& setup = {})
{
    dir.put("patterns", stream);
    std::FILE* patterns = std::fopen((dir / "patterns").c_str(), "rb");
    EXPECT_NE(patterns, nullptr);
    AllocationFault fault;
    fault.failing = setup.failing;
    Rendered r;
    const RenderedMap rendered = render_tile_map(
        fault, TileMapPicture{entries.data(), width, height, static_cast<int16_t>(entries.size()), patterns},
        setup.search);
    r.result = rendered.outcome;
    r.counter = static_cast<int16_t>(setup.counter + rendered.patterns_read);
    const Block& image = rendered.image;
    r.stream_position = std::ftell(patterns);
    std::fclose(patterns);
    r.entries = std::move(entries);
    if (r.result == RenderOutcome::RENDERED) {
        const size_t bytes = static_cast<size_t>(width) * 8 * static_cast<size_t>(height) * 8;
        r.picture = Picture{width * 8, height * 8, Bytes(image.get(), image.get() + bytes)};
    }
    return r;
}

bool all_placed(const std::vector<MapEntry>& entries)
{
    for (const MapEntry& e : entries)
        if (e.attribute != ENTRY_PLACED) return false;
    return true;
}

struct WalkCase {
    const char* what;
    int16_t width, height;
    std::vector<MapEntry> entries;
    int stream_patterns;
    std::vector<int> cell_source;  // pattern of the stream shown by each cell, -1 for index 0
    int16_t patterns_read;
};

TEST(RenderTileMap, NewNumbersReadAndRepeatsCopyTheirFirstCell)
{
    const WalkCase cases[] = {
        {"worked example 1", 3, 1, {map_entry(1), map_entry(2), map_entry(1, 0x40)}, 2, {0, 1, 0}, 2},
        {"worked example 2", 2, 2, {map_entry(5), map_entry(6), map_entry(5), map_entry(9)}, 3, {0, 1, 0, 2}, 3},
        {"worked example 3: a smaller number never placed copies the spare row",
         3,
         1,
         {map_entry(1), map_entry(5), map_entry(3)},
         3,
         {0, 1, -1},
         2},
        {"number 0 is new first, a repeat after", 2, 1, {map_entry(0), map_entry(0, 0xC0)}, 2, {0, 0}, 1},
        {"an equal number after a gap is a repeat of the later cell",
         4,
         1,
         {map_entry(1), map_entry(7), map_entry(7, 0x80), map_entry(1)},
         4,
         {0, 1, 1, 0},
         2},
        // Right after an image of the same size whose every cell held a pattern: a
        // repeat of a marked entry whose cell the walk has not filled yet, or that sits
        // at the very cell being filled, copies index 0.
        {"a repeat of a cell not filled yet copies index 0",
         4,
         1,
         {map_entry(3), map_entry(2), map_entry(2, 0xFF), map_entry(1)},
         1,
         {0, -1, -1, -1},
         1},
        {"a repeat of the cell being filled copies index 0",
         4,
         1,
         {map_entry(3), map_entry(2, 0xFF), map_entry(2), map_entry(3)},
         1,
         {0, -1, 0, -1},
         1},
        {"other attribute values are placed like the four",
         3,
         1,
         {map_entry(1, 0x13), map_entry(2, 0x7F), map_entry(1, 0x01)},
         2,
         {0, 1, 0},
         2},
        // An entry marked before the walk takes no cell: later entries fill the cell one
        // lower, the cells left over when the entries run out stay index 0, and a repeat
        // copies the cell whose index is the matched entry's array position.
        {"a marked entry takes no cell; repeats use array positions",
         3,
         2,
         {map_entry(1), map_entry(0, 0xFF), map_entry(2), map_entry(3), map_entry(2), map_entry(0)},
         3,
         {0, 1, 2, 2, 1, -1},
         3},
        {"an entry marked before the walk is matched by a repeat",
         2,
         2,
         {map_entry(4, 0xFF), map_entry(2), map_entry(5), map_entry(4)},
         2,
         {0, 1, 0, -1},
         2},
        {"every entry marked: nothing placed, nothing read",
         2,
         1,
         {map_entry(1, 0xFF), map_entry(2, 0xFF)},
         2,
         {-1, -1},
         0},
    };
    for (const WalkCase& c : cases)
        for (RepeatSearch search : {RepeatSearch::LINEAR, RepeatSearch::INDEXED}) {
            SCOPED_TRACE(search == RepeatSearch::LINEAR ? "searching" : "indexed");
            ScratchDir dir;
            RenderSetup setup;
            setup.search = search;
            const Rendered r = render(dir, c.entries, pattern_stream(c.stream_patterns), c.width, c.height, setup);
            EXPECT_EQ(r.result, RenderOutcome::RENDERED) << c.what;
            EXPECT_EQ(r.counter, c.patterns_read) << c.what;
            EXPECT_EQ(r.stream_position, 64L * c.patterns_read) << c.what;
            EXPECT_TRUE(all_placed(r.entries)) << c.what;
            ASSERT_TRUE(r.picture) << c.what;
            EXPECT_EQ(r.picture->width, c.width * 8) << c.what;
            EXPECT_EQ(r.picture->height, c.height * 8) << c.what;
            EXPECT_EQ(r.picture->pixels, expected_picture(c.width, c.height, c.cell_source).pixels) << c.what;
        }
}

TEST(RenderTileMap, CounterAddsThePatternsReadAndTheLargestMapKeepsItsSize)
{
    // 80 x 56 cells: 700 new numbers, then repeats of them from the last backwards.
    std::vector<MapEntry> entries;
    std::vector<int> cell_source;
    for (int i = 0; i < 4480; ++i) {
        const int pattern = i < 700 ? i : 699 - (i - 700) % 700;
        entries.push_back(map_entry(static_cast<uint32_t>(pattern) * 3 + 1, static_cast<uint8_t>((i % 4) * 0x40)));
        cell_source.push_back(pattern);
    }
    ScratchDir dir;
    RenderSetup setup;
    setup.counter = 1;
    const Rendered r = render(dir, entries, pattern_stream(800), 80, 56, setup);
    EXPECT_EQ(r.result, RenderOutcome::RENDERED);
    EXPECT_EQ(r.counter, 701);
    EXPECT_EQ(r.stream_position, 64L * 700);
    ASSERT_TRUE(r.picture);
    EXPECT_EQ(r.picture->width, 640);
    EXPECT_EQ(r.picture->height, 448);
    EXPECT_EQ(r.picture->pixels, expected_picture(80, 56, cell_source).pixels);
}

TEST(RenderTileMap, ShortStreamLeavesIndexZeroAndStillCountsEveryPattern)
{
    ScratchDir dir;
    Bytes stream = pattern_stream(2);
    stream.resize(64 + 29);  // the second pattern stops inside its fourth row
    RenderSetup setup;
    setup.counter = 3;
    const Rendered r = render(dir, {map_entry(0), map_entry(1), map_entry(2), map_entry(0)}, stream, 4, 1, setup);
    EXPECT_EQ(r.result, RenderOutcome::RENDERED);
    EXPECT_EQ(r.counter, 6);
    ASSERT_TRUE(r.picture);
    Picture expected = expected_picture(4, 1, {0, 1, -1, 0});
    for (int b = 29; b < 64; ++b) expected.pixels[static_cast<size_t>(b / 8) * 32 + 8 + b % 8] = 0;
    EXPECT_EQ(r.picture->pixels, expected.pixels);
}

TEST(RenderTileMap, PatternsReadInBulkStopWhereTheWalkStops)
{
    // 200 new numbers, more than one bulk read holds: a long stream must be left just
    // behind the 200th pattern, a short one must fill what it has in order and leave
    // the rest at index 0, its cut falling inside a pattern of the third read.
    struct Case {
        const char* what;
        size_t stream_bytes;
        size_t patterns_shown;  // whole patterns of the stream in the image
    };
    const Case cases[] = {
        {"longer stream", 250 * 64, 200},
        {"stream cut inside pattern 150", 150 * 64 + 30, 150},
    };
    std::vector<MapEntry> entries;
    for (uint32_t k = 0; k < 200; ++k) entries.push_back(map_entry(k));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        Bytes stream = pattern_stream(250);
        stream.resize(c.stream_bytes);
        const Rendered r = render(dir, entries, stream, 20, 10);
        EXPECT_EQ(r.counter, 200);
        EXPECT_EQ(r.stream_position, static_cast<long>(std::min<size_t>(c.stream_bytes, 200 * 64)));
        std::vector<int> cell_source(200, -1);
        for (size_t i = 0; i < c.patterns_shown; ++i) cell_source[i] = static_cast<int>(i);
        Picture expected = expected_picture(20, 10, cell_source);
        if (c.patterns_shown < 200) {  // the cut pattern's first 30 bytes
            const Bytes cut = stream_pattern(static_cast<int>(c.patterns_shown));
            for (int b = 0; b < 30; ++b)
                expected.pixels[static_cast<size_t>(7 * 8 + b / 8) * 160 + 10 * 8 + b % 8] = cut[b];
        }
        ASSERT_TRUE(r.picture);
        EXPECT_EQ(r.picture->pixels, expected.pixels);
    }
}

TEST(RenderTileMap, TheSmallestTableSizeGives64By64Pixels)
{
    std::vector<MapEntry> entries;
    for (uint32_t i = 0; i < 64; ++i) entries.push_back(map_entry(i % 5 == 4 ? 0 : i));
    ScratchDir dir;
    const Rendered r = render(dir, entries, pattern_stream(64), 8, 8);
    ASSERT_TRUE(r.picture);
    EXPECT_EQ(r.picture->width, 64);
    EXPECT_EQ(r.picture->height, 64);
    EXPECT_EQ(r.counter, 52);  // 64 cells, 12 of them repeat number 0
}

TEST(RenderTileMap, FailuresTakeNothingFromTheStream)
{
    const std::vector<MapEntry> entries = {map_entry(1), map_entry(2)};
    RenderSetup setup;
    setup.counter = 5;
    ScratchDir dir;
    setup.failing = BlockUse::RENDER_WORK;
    const Rendered no_memory = render(dir, entries, pattern_stream(2), 2, 1, setup);
    EXPECT_EQ(no_memory.result, RenderOutcome::NO_MEMORY);
    setup.failing = BlockUse::NONE;
    const Rendered too_wide = render(dir, entries, pattern_stream(2), 4096, 1, setup);
    EXPECT_EQ(too_wide.result, RenderOutcome::UNKNOWN_SIZE);
    for (const Rendered& r : {no_memory, too_wide}) {
        EXPECT_EQ(r.counter, 5);
        EXPECT_EQ(r.stream_position, 0);
        EXPECT_EQ(r.entries[0].attribute, 0x00);
    }
}

// A random map numbered in walk order as real ones are: gaps, repeats of numbers
// placed and of numbers never placed (below the first or in a gap), and more new
// patterns than one bulk read holds; entries marked before the walk and far-spread
// numbers (which the index hashes) in some of them.
std::vector<MapEntry> random_map(std::mt19937& random, int n, bool premarked, bool far_numbers)
{
    const uint32_t base = random() % 2 == 0 ? 32 : 32 + random() % 0xFFFF00u;
    const unsigned new_percent = 5 + random() % 90;
    const uint8_t attributes[] = {0x00, 0x40, 0x80, 0xC0, 0x17};
    std::vector<MapEntry> entries;
    std::vector<uint32_t> placed;
    uint32_t last = 0;
    for (int k = 0; k < n; ++k) {
        uint32_t number;
        if (placed.empty() || random() % 100 < new_percent) {
            number = placed.empty() ? base : last + 1 + (random() % 4 == 0 ? random() % 3 : 0);
            last = number;
            placed.push_back(number);
        } else if (random() % 10 == 0) {
            number = base - 1 - random() % 32 + random() % (last - base + 33);  // maybe never placed
        } else {
            number = placed[random() % placed.size()];
        }
        if (far_numbers && random() % 40 == 0) number ^= 0xFF0000u;
        const bool marked = premarked && random() % 5 == 0;
        entries.push_back(map_entry(number & 0xFFFFFFu, marked ? ENTRY_PLACED : attributes[random() % 5]));
    }
    return entries;
}

TEST(RenderTileMap, TheIndexedWalkGivesTheSearchingWalksImageOnRandomMaps)
{
    // Both walks must build the same image, read the same patterns and leave the same
    // entries; some maps are the largest the table holds, some wider than any table row
    // (so that every cell row's division is put to the test), some with a short stream.
    std::mt19937 random(20261220);
    for (int round = 0; round < 120; ++round) {
        int16_t width = static_cast<int16_t>(1 + random() % 64);
        int16_t height = static_cast<int16_t>(1 + random() % 30);
        if (round % 10 == 0) width = 80, height = 56;
        if (round % 10 == 5)
            width = static_cast<int16_t>(300 + random() % 3796), height = static_cast<int16_t>(1 + random() % 4);
        const int n = width * height;
        const std::vector<MapEntry> entries = random_map(random, n, round % 2 == 1, round / 2 % 2 == 1);
        ScratchDir dir;
        Bytes stream = pattern_stream(n);
        if (round % 7 == 3) stream.resize(stream.size() / 3 + 17);  // short: the rest stays 0
        SCOPED_TRACE("round " + std::to_string(round));
        RenderSetup setup;
        const Rendered indexed = render(dir, entries, stream, width, height, setup);
        setup.search = RepeatSearch::LINEAR;
        const Rendered searched = render(dir, entries, stream, width, height, setup);
        ASSERT_TRUE(indexed.picture && searched.picture);
        EXPECT_EQ(indexed.picture->pixels, searched.picture->pixels);
        EXPECT_EQ(indexed.counter, searched.counter);
        EXPECT_EQ(indexed.stream_position, searched.stream_position);
        EXPECT_TRUE(all_placed(indexed.entries));
    }
}

TEST(RenderTileMap, WithoutMemoryForTheIndexTheWalkSearches)
{
    std::mt19937 random(44800);
    const std::vector<MapEntry> entries = random_map(random, 40 * 28, true, false);
    ScratchDir dir;
    const Bytes stream = pattern_stream(40 * 28);
    RenderSetup setup;
    setup.search = RepeatSearch::LINEAR;
    const Rendered searched = render(dir, entries, stream, 40, 28, setup);
    setup.search = RepeatSearch::INDEXED;
    setup.failing = BlockUse::REPEAT_INDEX;
    const Rendered fallen_back = render(dir, entries, stream, 40, 28, setup);
    ASSERT_TRUE(searched.picture && fallen_back.picture);
    EXPECT_EQ(fallen_back.picture->pixels, searched.picture->pixels);
    EXPECT_EQ(fallen_back.counter, searched.counter);
}

}  // namespace
