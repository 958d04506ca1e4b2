/*
 * Checks the conversion of 256 two-byte colours, high byte first with five bits each of blue,
 * green and red, into four-byte blue, green, red, zero entries. The conversion works in place: the
 * raw colours fill the first 512 bytes of a 1024-byte buffer and the result fills all of it. The
 * tests therefore write raw bytes at 2 * i, call convert_palette once and read the result at 4 *
 * i.
 */
#include <gtest/gtest.h>

#include "image/palette.h"

namespace {

struct ColourCase {
    uint8_t high, low;  // raw entry bytes
    uint8_t blue, green, red;
};

TEST(ConvertPalette, RawEntriesBecomeBlueGreenRedZero)
{
    const ColourCase cases[] = {
        {0x7C, 0x00, 255, 0, 0},      // pure blue
        {0x03, 0xE0, 0, 255, 0},      // pure green
        {0x00, 0x1F, 0, 0, 255},      // pure red
        {0xFF, 0xFF, 255, 255, 255},  // bit 15 set as well
        {0x80, 0x00, 0, 0, 0},        // bit 15 alone is ignored
    };
    for (const ColourCase& c : cases) {
        uint8_t palette[1024];
        // The filler is not zero, so the fourth byte of entry 0 can only be 0 afterwards if the
        // conversion writes it.
        std::fill(std::begin(palette), std::end(palette), 0xAA);
        palette[0] = c.high;
        palette[1] = c.low;
        convert_palette(palette);
        EXPECT_EQ(palette[0], c.blue);
        EXPECT_EQ(palette[1], c.green);
        EXPECT_EQ(palette[2], c.red);
        EXPECT_EQ(palette[3], 0);
    }
}

TEST(ConvertPalette, ScalesEveryComponentByTruncatingDivision)
{
    // c * 255 / 31 truncated; 16 gives 131 (rounding would give 132).
    const std::pair<unsigned, uint8_t> pinned[] = {{0, 0},    {1, 8},    {2, 16},   {15, 123},
                                                   {16, 131}, {17, 139}, {30, 246}, {31, 255}};
    for (const auto& [component, scaled] : pinned) {
        uint8_t palette[1024] = {};
        // Entry 7 carries the component in red, entry 8 in green, entry 9 in blue.
        const unsigned red = component, green = component << 5, blue = component << 10;
        palette[14] = static_cast<uint8_t>(red >> 8), palette[15] = static_cast<uint8_t>(red);
        palette[16] = static_cast<uint8_t>(green >> 8), palette[17] = static_cast<uint8_t>(green);
        palette[18] = static_cast<uint8_t>(blue >> 8), palette[19] = static_cast<uint8_t>(blue);
        convert_palette(palette);
        EXPECT_EQ(palette[4 * 7 + 2], scaled) << component;
        EXPECT_EQ(palette[4 * 8 + 1], scaled) << component;
        EXPECT_EQ(palette[4 * 9 + 0], scaled) << component;
    }
    for (unsigned c = 0; c < 32; ++c) {
        uint8_t palette[1024] = {};
        palette[1] = static_cast<uint8_t>(c);
        convert_palette(palette);
        EXPECT_EQ(palette[2], c * 255 / 31);
    }
}

TEST(ConvertPalette, EveryRawValueAtEveryEntryMatchesTheFormula)
{
    // 256 palettes hold all 65,536 raw values, each value once, every entry position
    // taking 256 different ones.
    for (unsigned p = 0; p < 256; ++p) {
        uint8_t palette[1024];
        for (unsigned i = 0; i < 256; ++i) {
            // 97 is odd, so i * 97 gives each low byte once over the 256 entries, and p then steps
            // the high byte. In palette 0, entry 3 holds 291, or 0x0123.
            const unsigned value = (p * 256 + i * 97) & 0xFFFF;
            palette[2 * i] = static_cast<uint8_t>(value >> 8);
            palette[2 * i + 1] = static_cast<uint8_t>(value);
        }
        convert_palette(palette);
        for (unsigned i = 0; i < 256; ++i) {
            // The value is computed again because the conversion has overwritten the raw bytes.
            const unsigned value = (p * 256 + i * 97) & 0xFFFF;
            ASSERT_EQ(palette[4 * i + 0], ((value >> 10) & 31) * 255 / 31) << value;
            ASSERT_EQ(palette[4 * i + 1], ((value >> 5) & 31) * 255 / 31) << value;
            ASSERT_EQ(palette[4 * i + 2], (value & 31) * 255 / 31) << value;
            ASSERT_EQ(palette[4 * i + 3], 0) << value;
        }
    }
}

TEST(ConvertPalette, LastEntryReadsFromTheRawHalfBeforeItIsOverwritten)
{
    // Entry 127 is written to bytes 508 to 511, over raw entry 255, and entry 0 over raw entry 1.
    // Converting upwards from entry 0 would lose both colours set here.
    uint8_t palette[1024] = {};
    palette[510] = 0x00;
    palette[511] = 0x1F;  // entry 255 red
    palette[2] = 0x7C;    // entry 1 blue
    convert_palette(palette);
    EXPECT_EQ(palette[4 * 255 + 2], 255);
    EXPECT_EQ(palette[4 * 1 + 0], 255);
    EXPECT_EQ(palette[4 * 1 + 2], 0);
}

}  // namespace
