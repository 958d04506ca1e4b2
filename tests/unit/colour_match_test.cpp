// The pack tool's match of a picture's colours to the game's palette: the existing
// indices kept where they show the pixel's colour, the palette's first entry of a
// colour elsewhere, and the picture's own colours where the palette lacks one.
#include <gtest/gtest.h>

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
    const ColourMatch own = match_colours(indexed(pixels, table, 256), GamePalette{raw.data(), old.data(), true});
    EXPECT_EQ(own.outcome, ColourOutcome::OWN_COLOURS);
    EXPECT_EQ(own.indices, pixels);
    EXPECT_EQ(own.entries_changed, 1u);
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
