#pragma once
#include <cstdint>
#include <cstdio>

// Writing an 8-bit indexed PNG file: the signature, IHDR (width, height, 8 bits,
// colour type 3, no interlace), PLTE with the colour table's 256 entries in their
// order, the pixel rows top row first as IDAT (each row one byte a pixel, the index
// the BMP would hold, filter none), IEND. No other chunk: nothing (gAMA, sRGB, iCCP,
// cHRM) that would change how a viewer shows the table's colours.

// The compression level of the pixel data: libdeflate's level 4, one zlib stream for
// the whole IDAT. It is the fastest level that made no picture larger than zlib's
// level 1, which earlier versions wrote: libdeflate's levels 1 to 3 make a picture of
// few long runs, or a narrow one, up to 2.3 times as large, while level 4 makes each
// picture of the benchmark's batches and of the sample data at least a fifth smaller,
// at about zlib's speed (levels 5 and 6 take 1.1 and 1.4 times as long). The
// compression is most of the cost of a PNG (the BMP writer only copies).
constexpr int PNG_COMPRESSION_LEVEL = 4;

// Writes the whole file to the stream: a top-down buffer of width x height colour
// indices in the colour table's (1024 bytes: blue, green, red, 0 per entry) colours,
// then a flush, so that a write that fails only when the buffer is written out is seen
// too. False when a write failed, or for a picture without pixels (no PNG can hold
// one; nothing is written then). Throws std::bad_alloc when the memory of the file or
// of the compressor cannot be had.
bool write_png(std::FILE* stream, const uint8_t* colour_table, const uint8_t* pixels, int16_t width, int16_t height);
