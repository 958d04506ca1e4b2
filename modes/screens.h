#pragma once
#include <cstdint>
#include <cstdio>

#include "run/conversion_state.h"

// Reads columns x rows patterns of 64 bytes from the stream's position and places
// pattern p in cell row p / columns, cell column p % columns (pattern row k, byte x
// at image row 8i + k, column 8j + x), then writes the image as a BMP of
// columns*8 x rows*8 pixels to st.bmp_path with the colour table in st.palette. Reads are not checked: what a short read does not deliver
// stays colour index 0. Returns 0 when the BMP was written (a failed row included),
// -1 when the buffer cannot be had or the BMP file cannot be opened.
int read_tile_sheet(ConversionState& st, std::FILE* stream, int16_t columns, int16_t rows);
