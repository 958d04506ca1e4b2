#pragma once
#include <cstdint>
#include <cstdio>

#include "run/conversion_state.h"

// The pictures that one image entry of an indexed file holds, worked out from the
// entry's size field S alone. The entry's rows are 96 bytes; K = S / 96 whole rows:
//   K <= 208       one 96 x 208 picture (read on past a shorter entry's end)
//   K == 224       one 96 x 224 picture
//   otherwise      96 x 208 from the first 19968 bytes, then the remaining K - 208
//                  rows read again as 2 (K - 208) rows of 48 pixels
// The S % 96 bytes behind the last whole row are never read.
struct EntryPictures {
    // False when the second picture would be taller than the 16-bit height that the
    // image writers take (K above 16591): the entry cannot be converted.
    bool supported = true;
    int16_t first_width = 96;
    int16_t first_height = 208;
    int16_t second_width = 0;  // 0 together with second_height: no second picture
    int16_t second_height = 0;
};
EntryPictures pictures_for_entry_size(uint32_t size_field);

// Reads `height` rows of `width` bytes from the stream's position (top row first, no
// bytes between rows) into a pixel buffer whose rows are padded to a multiple of 4
// bytes with 0xFF, and writes it as a BMP of the padded width by height pixels to
// st.bmp_path with the colour table in st.palette. The
// stream is left behind the last row read. Reads are not checked: what a short read
// does not deliver stays colour index 0. width and height are positive; the padded
// width must fit 16 bits. Returns 0 when the BMP was written (a failed row included),
// -1 when the buffer cannot be had or the BMP file cannot be opened.
int read_linear_bitmap(ConversionState& st, std::FILE* stream, int16_t width, int16_t height);
