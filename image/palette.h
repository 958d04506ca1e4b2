#pragma once
#include <cstdint>

// The raw palette and the colour table: format/colours.h.

// Turns the raw palette in the first 512 bytes of `palette` into the colour table that
// fills all 1024 bytes, in place. Always returns 0.
int convert_palette(uint8_t* palette);
