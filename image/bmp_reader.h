#pragma once
#include <cstddef>
#include <cstdint>

#include "format/bmp.h"
#include "image/decoded_picture.h"

// Reading BMP files as image editors, libraries and this tool save them (their fields
// are named in format/bmp.h):
//
//   information header: the OS/2 core header (12 bytes: width and height 16-bit,
//     3-byte colour entries), or any size from 16 to 124 (the Windows headers of 40,
//     52, 56, 108 and 124 bytes and the OS/2 2 ones up to 64); a field the header is
//     too short for reads as 0
//   width > 0; height > 0: bottom row first, < 0: top row first; planes 1
//   bits per pixel 1, 2, 4, 8 (a colour table), 24 or 32 (colours)
//   compression 0 none; 1 RLE8 (8 bits); 2 RLE4 (4 bits); 3 bit fields (32 bits),
//     whose masks are the header's (52 bytes and more) or 12 bytes behind a 40-byte one
//   colours used 0 means the whole table (2 to the bits per pixel)
//   colour table, behind the header (and masks): blue, green, red (and a fourth byte
//     that is not used) per entry, at most 256 entries, all of them before the pixel
//     rows; a table that the pixel offset cuts is a broken header
//   pixel rows from the pixel offset, each padded to a multiple of 4 bytes (the last
//     row need not carry its padding); compressed rows bottom row first, as runs of
//     one index, literal runs, end of line, end of picture and a move ahead (delta),
//     pixels that no code reaches being index 0, codes that cover a row's padding
//     dropped; every index within the table (a colour count of 2 gives a 4- or 8-bit
//     file indices 0 and 1 only)
//   alpha, at 32 bits: under the alpha mask of a header that has one (56 bytes and
//     more, bit fields), else the fourth byte of each pixel where no colour mask uses
//     it. As for a PNG, every pixel must be fully opaque; alpha that is 0 in every
//     pixel is no alpha (writers that keep none leave it so)
//
// Every size is checked against the file's length and the caller's limits before the
// pixels are allocated.
enum class BmpProblem {
    NONE,
    NOT_BMP,           // no "BM", or shorter than the two headers
    TRUNCATED,         // the colour table or the rows end past the end of the file
    BAD_HEADER,        // an unknown header size, planes not 1, no width or height, a table past the rows
    DEPTH,             // a depth other than those above (bits_per_pixel tells which)
    COMPRESSION,       // a compression the depth cannot have, or an unknown one
    TOO_MANY_COLOURS,  // a colour table of more than 256 entries
    TOO_LARGE,         // a width, height or pixel count over the caller's limits
    BAD_RLE,           // compressed rows whose codes run past the picture
    INDEX_PAST_TABLE,  // a pixel's index at or past the colour table's entries (x, y: the first)
    NOT_OPAQUE,        // a 32-bit pixel whose alpha is not full, where others' is not 0 (x, y: the first)
};

// What was read besides the picture: the problem, and the pixel its message names.
struct BmpRead {
    BmpProblem problem = BmpProblem::NONE;
    int64_t x = 0;      // INDEX_PAST_TABLE, NOT_OPAQUE: the first pixel's column, from 0 at the left
    int64_t y = 0;      // and its row, from 0 at the top, whichever the order of the rows
    uint8_t index = 0;  // and its index
};

// Reads the BMP file held in bytes[0, size). On NONE, `picture` holds it: indexed for
// 1 to 8 bits a pixel, true colour (blue, green, red) for 24 and 32; on any other
// result its pixels are empty and its other fields hold what was read so far (the
// width and height also for TOO_LARGE, the depth for DEPTH, the table's entries for
// INDEX_PAST_TABLE). May throw std::bad_alloc for the pixels, whose count the limits
// bound.
BmpRead read_bmp_picture(const uint8_t* bytes, size_t size, const PictureLimits& limits, DecodedPicture& picture);

// The first bytes that starts_like_bmp looks at: the file header and the information
// header up to its planes.
constexpr size_t BMP_START_BYTES = BMP_INFO_HEADER_AT + BMP_PLANES_AT + 2;

// Whether bytes[0, size), the first bytes of a file (BMP_START_BYTES, or all of a
// shorter file), begin a BMP file as read_bmp_picture reads one: "BM", an information
// header of a size it reads, one plane, the pixel rows behind the headers. Exactly the
// checks with which read_bmp_picture begins: a file it refuses here it refuses as no
// BMP or a broken header.
bool starts_like_bmp(const uint8_t* bytes, size_t size);
