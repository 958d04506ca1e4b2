#pragma once
#include <cstddef>
#include <cstdint>

// The way back from a colour table to the game's raw palette (both: format/colours.h;
// the raw palettes written have bit 15 clear). The converter scales a 5-bit component
// c to c * 255 / 31, truncated, so only 32 byte values come back exactly: 0, 8, 16,
// 24, 32, 41, ... 246, 255.

// The 5-bit component whose scaled value is nearest to `value`; on a tie (the value
// midway between two of them) the larger. `exact` tells whether `value` is the scaled
// value itself.
uint8_t component_of(uint8_t value, bool& exact);

// The raw palette value (bit 15 clear) nearest to a colour of 8-bit components (blue,
// green, red), each component as component_of gives it; `exact` tells whether it
// shows that colour itself.
uint16_t raw_colour_of(const uint8_t* bgr, bool& exact);

// Stores a raw palette value as entry i of a raw palette.
inline void put_raw_colour(uint8_t* raw_palette, size_t i, unsigned value)
{
    raw_palette[2 * i] = static_cast<uint8_t>(value >> 8);
    raw_palette[2 * i + 1] = static_cast<uint8_t>(value);
}

// Writes the raw palette of a colour table into raw_palette (512 bytes). Returns true
// when any component of any of the 256 entries was not exact and had to be rounded.
bool raw_palette_of(const uint8_t* colour_table, uint8_t* raw_palette);
