#pragma once
#include <cstdint>
#include <cstdio>

// Writing an 8-bit indexed PNG file: the signature, IHDR (width, height, 8 bits,
// colour type 3, no interlace), PLTE with the colour table's 256 entries in their
// order, the pixel rows top row first as IDAT (each row one byte a pixel, the index
// the BMP would hold, filter none), IEND. No other chunk: nothing (gAMA, sRGB, iCCP,
// cHRM) that would change how a viewer shows the table's colours.

// The zlib level of the pixel data: 1, zlib's fastest level that compresses. The
// benchmark's batches come to 5 to 11 percent of their BMP size with it; levels 2 and
// 3 save another 10 to 20 percent at about the same time, level 6 takes 1.5 to 2.3
// times as long. zlib is most of the cost of a PNG (the BMP writer only copies).
constexpr int PNG_COMPRESSION_LEVEL = 1;

// Writes the whole file to the stream: a top-down buffer of width x height colour
// indices in the colour table's (1024 bytes: blue, green, red, 0 per entry) colours,
// then a flush, so that a write that fails only when the buffer is written out is seen
// too. False when a write failed, or for a picture without pixels (no PNG can hold
// one). Throws std::bad_alloc when the encoder's memory cannot be had.
bool write_png(std::FILE* stream, const uint8_t* colour_table, const uint8_t* pixels, int16_t width, int16_t height);
