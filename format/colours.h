#pragma once
#include <cstddef>
#include <cstdint>

// The game's colours and the colour table that a picture file carries.
//
// Raw palette, 512 bytes: 256 big-endian 16-bit values, entry i at byte 2i:
//   bit 15 unused, bits 14-10 blue, 9-5 green, 4-0 red (0 to 31 each).
// Colour table, 1024 bytes: 256 entries of blue, green, red and a 0 byte, as a BMP
// stores it; each component c of the raw palette is shown as c * 255 / 31.

constexpr size_t PALETTE_COLOURS = 256;
constexpr size_t RAW_PALETTE_BYTES = 512;
constexpr size_t COLOUR_TABLE_BYTES = 1024;
constexpr unsigned COMPONENT_LEVELS = 32;

// Multiply first, then divide, truncating: 16 gives 131, not 132. Rounding or bit
// replication would change colours that users compare against the game.
constexpr uint8_t scaled_component(unsigned component)
{
    return static_cast<uint8_t>(component * 255u / 31u);
}

// Raw palette entry i as its 15-bit value (bit 15 dropped).
constexpr unsigned raw_colour(const uint8_t* raw_palette, size_t i)
{
    return (raw_palette[2 * i] * 256u + raw_palette[2 * i + 1]) & 0x7FFFu;
}

// A raw palette entry's colour is black: both its bytes are zero (bit 15 included, as
// the game's own tests of a palette read them).
constexpr bool raw_entry_zero(const uint8_t* raw_palette, size_t i)
{
    return raw_palette[2 * i] == 0 && raw_palette[2 * i + 1] == 0;
}
