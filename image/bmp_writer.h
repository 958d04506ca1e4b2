#pragma once
#include <cstdint>
#include <cstdio>

// Writing an 8-bit BMP file (the layout: format/bmp.h): both headers, the 1024-byte
// colour table, then the pixel rows bottom row first, width bytes each with no padding
// (every caller passes a width that is a multiple of 4).

// Writes both headers, each as one write; neither write is checked. Returns 0.
int write_bmp_header(std::FILE* stream, int16_t width, int16_t height);

// Writes the rows of a top-down pixel buffer bottom row first, one write per row
// straight from the buffer. Returns -1 on the first row that cannot be written, without
// trying the rest (the caller tells of the write error); otherwise 0.
int write_bmp_rows(const uint8_t* pixels, std::FILE* stream, int16_t width, int16_t height);

// The whole file: headers, the colour table (1024 bytes) as one write, the rows, and a
// flush of the stream, so that a row that fails only when the buffer is written out is
// seen too. False when a row could not be written.
bool write_bmp(std::FILE* stream, const uint8_t* colour_table, const uint8_t* pixels, int16_t width, int16_t height);
