#pragma once
#include <cstdint>

// The way back from a BMP colour table to the game's raw palette.
//
// Colour table, 1024 bytes: 256 entries of blue, green, red and a byte not used.
// Raw palette, 512 bytes: 256 big-endian 16-bit values, entry i at byte 2i:
//   bit 15 clear, bits 14-10 blue, 9-5 green, 4-0 red (0 to 31 each).
// The converter scales a 5-bit component c to c * 255 / 31, truncated, so only 32
// byte values come back exactly: 0, 8, 16, 24, 32, 41, ... 246, 255.

// The 5-bit component whose scaled value is nearest to `value`; on a tie (the value
// midway between two of them) the larger. `exact` tells whether `value` is the scaled
// value itself.
uint8_t component_of(uint8_t value, bool& exact);

// Writes the raw palette of a colour table into raw_palette (512 bytes). Returns true
// when any component of any of the 256 entries was not exact and had to be rounded.
bool raw_palette_of(const uint8_t* colour_table, uint8_t* raw_palette);
