#pragma once
#include <cstdint>

// Raw palette, 512 bytes: 256 big-endian 16-bit values, entry i at byte 2i.
//   bit 15 unused, bits 14-10 blue, 9-5 green, 4-0 red (0 to 31 each).
// Colour table, 1024 bytes: 256 entries of blue, green, red, 0 (a BMP colour table),
// each component scaled as c * 255 / 31 with the quotient truncated.

// Turns the raw palette in the first 512 bytes of `palette` into the colour table that
// fills all 1024 bytes, in place. Always returns 0.
int convert_palette(uint8_t* palette);
