#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/output_files.h"
#include "run/conversion_state.h"

// BMP output: the 14-byte file header, the 40-byte information header, the 1024-byte
// colour table, then the pixel rows bottom row first, width bytes each with no
// padding (every caller passes a width that is a multiple of 4). Little-endian fields:
//   0 "BM" | 2 file size = width*height+1078 | 6,8 reserved 0 | 10 pixel offset 1078
//   14 header size 40 | 18 width | 22 height (positive: bottom-up) | 26 planes 1
//   28 bits 8 | 30 compression 0 | 34 image size 0 | 38,42 resolution 0
//   46 colours used 0 | 50 important colours 0 | 54 colour table | 1078 rows

// Writes both headers, each as one write; neither write is checked. Returns 0.
int write_bmp_header(std::FILE* stream, int16_t width, int16_t height);

// Writes the rows of a top-down pixel buffer bottom row first, one write per row
// straight from the buffer. On the first row that cannot be written, prints the write
// error (counted for the exit status) and returns -1 without trying the rest;
// otherwise returns 0.
int write_bmp_rows(ConversionState& st, const uint8_t* pixels, std::FILE* stream, int16_t width, int16_t height);

// The image writers' common opening and closing of a BMP file.
//
// open_bmp_output: starts the output st.bmp_path, upper-cased in place first. A file that this run has written for another input (st.input_key) is not
// overwritten: the refusal is printed and a closed output returned. Any other failure
// reports ERR_OPEN with the path; a path that names a file open in one of the state's
// stream slots is such a failure: an input is never replaced under its reader.
OutputFile open_bmp_output(ConversionState& st);

// finish_bmp_output: header, colour table from st.palette and rows, then the file is
// closed and takes its final name, which the run notes as written for st.input_key. A
// failed write (reported) leaves no file, and an earlier one of the name as it was.
// No result: the image writers carry on as after a good image.
void finish_bmp_output(ConversionState& st, OutputFile& bmp, const uint8_t* pixels, int16_t width, int16_t height);
