// The pack tool's match of a picture's colours to the game's palette: the existing
// indices kept where they show the pixel's colour, the palette's first entry of a
// colour elsewhere, and the picture's own colours where the palette lacks one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "encode/colour_match.h"
#include "samples/pictures.h"
#include "tests/support/bmp_files.h"

namespace {

// A game palette whose entries 1 and 2 are one colour (red), entry 3 green, 4 blue.
Bytes game_palette()
{
    std::vector<uint16_t> colours(256, rgb15(1, 1, 1));
    colours[0] = rgb15(0, 0, 0);
    colours[1] = colours[2] = rgb15(31, 0, 0);
    colours[3] = rgb15(0, 31, 0);
    colours[4] = rgb15(0, 0, 31);
    return raw_palette(colours);
}

PictureColours indexed(const Bytes& pixels, const Bytes& table, uint32_t entries)
{
    return PictureColours{pixels.size(), 1, false, pixels.data(), table.data(), entries};
}

// A colour table of entries (blue, green, red), 256 of them, the rest black.
Bytes table_of(const std::vector<std::array<uint8_t, 3>>& entries)
{
    Bytes table(1024, 0);
    for (size_t i = 0; i < entries.size(); ++i) std::copy(entries[i].begin(), entries[i].end(), table.begin() + 4 * i);
    return table;
}

TEST(ColourMatch, ATableReSortedAndTrimmedKeepsTheExistingIndices)
{
    const Bytes raw = game_palette();
    // The existing picture uses both red entries; an editor merged them into its entry
    // 0 and sorted its table: red, blue, green.
    const Bytes old = {1, 2, 3, 4, 2, 1};
    const Bytes table = table_of({{0, 0, 255}, {255, 0, 0}, {0, 255, 0}});
    const Bytes pixels = {0, 0, 2, 1, 0, 0};
    const ColourMatch kept = match_colours(indexed(pixels, table, 3), GamePalette{raw.data(), old.data(), true});
    EXPECT_EQ(kept.outcome, ColourOutcome::KEPT);
    EXPECT_EQ(kept.indices, old);
    EXPECT_TRUE(Bytes(kept.raw_palette, kept.raw_palette + 512) == raw);
    // A pixel painted another colour takes the palette's first entry of it: red is 1.
    const Bytes repainted = {0, 0, 2, 1, 0, 2};
    EXPECT_EQ(match_colours(indexed(repainted, table, 3), GamePalette{raw.data(), old.data(), true}).indices,
              (Bytes{1, 2, 3, 4, 2, 3}));
}

TEST(ColourMatch, AColourThePaletteLacksMakesTheOwnTableThePaletteOrIsRefused)
{
    const Bytes raw = game_palette();
    const Bytes old = {1, 2, 3, 4};
    // Entry 3 of the picture's table: a colour the game's palette does not have, at the
    // third pixel first.
    Bytes table = colour_table_of(raw);
    table[4 * 3] = 8;
    const Bytes pixels = {1, 2, 3, 3};
    const ColourMatch refused = match_colours(indexed(pixels, table, 256), GamePalette{raw.data(), old.data(), false});
    EXPECT_EQ(refused.outcome, ColourOutcome::MISSING);
    EXPECT_EQ(refused.missing_x, 2u);
    EXPECT_EQ(refused.missing_colour[0], 8);
    // Saved with the game's palette, entry 3 repainted: that table is the palette, one
    // entry changed, every index the painter's.
    const ColourMatch own = match_colours(indexed(pixels, table, 256), GamePalette{raw.data(), old.data(), true});
    EXPECT_EQ(own.outcome, ColourOutcome::OWN_COLOURS);
    EXPECT_EQ(own.indices, pixels);
    EXPECT_EQ(own.entries_changed, 1u);
}

// The palette's colours as a true-colour picture's pixels (blue, green, red), one
// pixel an entry, as the existing picture `old` has them, then one more pixel of a
// colour the palette lacks at the place of entry 5's.
struct Repainted {
    Bytes pixels;
    Bytes old;
};
Repainted every_entry_and_a_new_colour(const Bytes& raw)
{
    const Bytes table = colour_table_of(raw);
    Repainted picture;
    for (size_t e = 0; e < 256; ++e) {
        picture.pixels.insert(picture.pixels.end(), table.begin() + 4 * e, table.begin() + 4 * e + 3);
        picture.old.push_back(static_cast<uint8_t>(e));
    }
    picture.pixels.insert(picture.pixels.end(), {0, 132, 132});
    picture.old.push_back(5);
    return picture;
}

// A palette of 256 different colours.
Bytes distinct_palette()
{
    std::vector<uint16_t> colours(256);
    for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint16_t>(i * 97 % 32768);
    return raw_palette(colours);
}

TEST(ColourMatch, NewColoursTakeEntriesNoPixelNeedsBeforeThePaletteIsReplaced)
{
    const Bytes repeated = game_palette();  // 1 and 2 are red; 5 to 255 one grey
    // Red, a colour the palette lacks, green: red is entry 1, green 3, and the first
    // entry that no pixel uses, 0, takes the new colour.
    const Bytes few = {0, 0, 255, 0, 132, 132, 0, 255, 0};
    const ColourMatch free =
        match_colours(PictureColours{3, 1, true, few.data(), nullptr, 0}, GamePalette{repeated.data(), nullptr, true});
    EXPECT_EQ(free.outcome, ColourOutcome::NEW_ENTRIES);
    EXPECT_EQ(free.indices, (Bytes{1, 0, 3}));
    EXPECT_EQ(free.new_entries, Bytes{0});
    // Entry 0 used by another picture of the palette (a mode 4 entry's narrow one): the
    // next free entry, 2, takes the colour.
    Bytes shared(256, 0);
    shared[0] = 1;
    const ColourMatch beside = match_colours(PictureColours{3, 1, true, few.data(), nullptr, 0},
                                             GamePalette{repeated.data(), nullptr, true, shared.data()});
    EXPECT_EQ(beside.indices, (Bytes{1, 2, 3}));
    EXPECT_EQ(beside.new_entries, Bytes{2});
    // Every entry in use: entry 1's red is also entry 2's, so 1 takes the new colour and
    // its pixel moves to 2; nothing else changes.
    const Repainted all = every_entry_and_a_new_colour(repeated);
    const ColourMatch twin = match_colours(PictureColours{257, 1, true, all.pixels.data(), nullptr, 0},
                                           GamePalette{repeated.data(), all.old.data(), true});
    EXPECT_EQ(twin.outcome, ColourOutcome::NEW_ENTRIES);
    EXPECT_EQ(twin.new_entries, Bytes{1});
    Bytes moved = all.old;
    moved[1] = 2;
    moved[256] = 1;
    EXPECT_EQ(twin.indices, moved);
    for (size_t e = 0; e < 256; ++e) {
        const bool same =
            twin.raw_palette[2 * e] == repeated[2 * e] && twin.raw_palette[2 * e + 1] == repeated[2 * e + 1];
        EXPECT_EQ(same, e != 1) << e;
    }
    // 256 different colours, all in use, and one more: no palette holds them. (While the
    // picture has at most 256 colours an entry is always found.)
    const Bytes distinct = distinct_palette();
    const Repainted full = every_entry_and_a_new_colour(distinct);
    const ColourMatch own = match_colours(PictureColours{257, 1, true, full.pixels.data(), nullptr, 0},
                                          GamePalette{distinct.data(), full.old.data(), true});
    EXPECT_EQ(own.outcome, ColourOutcome::TOO_MANY);  // 257 colours
}

TEST(ColourMatch, ThePaintersIndexOfARepeatedColourIsKept)
{
    // Entries 1 and 2 are both red; the picture, saved with the game's palette, paints
    // index 2 where the existing picture has 1: the game may tell them apart.
    const Bytes raw = game_palette();
    const Bytes old = {1, 1, 3, 4};
    const Bytes pixels = {1, 2, 3, 4};
    const ColourMatch match =
        match_colours(indexed(pixels, colour_table_of(raw), 256), GamePalette{raw.data(), old.data(), true});
    EXPECT_EQ(match.outcome, ColourOutcome::KEPT);
    EXPECT_EQ(match.indices, pixels);
}

TEST(ColourMatch, TrueColourTakesItsColoursInTheOrderTheyAppear)
{
    // Green, red, green, blue: entries 0, 1, 0, 2.
    const Bytes pixels = {0, 255, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0};
    const PictureColours picture{4, 1, true, pixels.data(), nullptr, 0};
    const ColourMatch match = match_colours(picture, GamePalette{});
    EXPECT_EQ(match.outcome, ColourOutcome::OWN_COLOURS);
    EXPECT_EQ(match.indices, (Bytes{0, 1, 0, 2}));
    EXPECT_TRUE(Bytes(match.raw_palette, match.raw_palette + 6) == (Bytes{0x03, 0xE0, 0x00, 0x1F, 0x7C, 0x00}));
    // 257 colours do not fit a palette.
    Bytes many;
    for (int i = 0; i < 257; ++i)
        many.insert(many.end(), {static_cast<uint8_t>(i % 32 * 255 / 31), static_cast<uint8_t>(i / 32 * 255 / 31), 0});
    const ColourMatch too_many = match_colours(PictureColours{257, 1, true, many.data(), nullptr, 0}, GamePalette{});
    EXPECT_EQ(too_many.outcome, ColourOutcome::TOO_MANY);
    EXPECT_EQ(too_many.colours, 257u);
}

}  // namespace
