#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Reading 8-bit indexed BMP files, as this tool writes them and as image editors and
// libraries save them. Every multi-byte field is little-endian:
//
//   file header, 14 bytes
//     0   2  "BM"
//     2   4  file size (not trusted: writers disagree on it)
//     10  4  offset of the pixel rows
//   information header, from 14; its size field tells which:
//     12           OS/2 core header: width and height 16-bit, 3-byte colour entries
//     40 52 56 64  Windows (and OS/2 2) headers: width, height 32-bit signed
//     108 124      the same with colour-space fields behind, not used here
//     14+4  width              > 0
//     14+8  height             > 0: bottom row first; < 0: top row first
//     14+12 planes             1
//     14+14 bits per pixel     8
//     14+16 compression        0 (none)
//     14+32 colours used       0 means 256
//   colour table, right behind the information header: blue, green, red (and a
//     fourth byte that is not used) per entry, at most 256 entries, ending at or
//     before the pixel rows; a table cut short by the pixel offset holds the entries
//     that fit
//   pixel rows from the pixel offset: one byte a pixel, each row padded to a
//     multiple of 4 bytes; the last row need not carry its padding
//
// Every size is checked against the file's length and the caller's limits before the
// pixels are allocated.

enum class BmpProblem {
    NONE,
    NOT_BMP,           // no "BM", or shorter than the two headers
    TRUNCATED,         // the colour table or the rows end past the end of the file
    BAD_HEADER,        // an unknown header size, planes not 1, no width or height, a table past the rows
    NOT_8_BIT,         // another depth (bits_per_pixel tells which)
    COMPRESSED,        // a compression other than none
    TOO_MANY_COLOURS,  // a colour table of more than 256 entries
    TOO_LARGE,         // a width, height or pixel count over the caller's limits
};

struct BmpLimits {
    int32_t max_width = 0;
    int32_t max_height = 0;
    int64_t max_pixels = 0;
};

struct IndexedBmp {
    int64_t width = 0;            // in pixels; also set for TOO_LARGE
    int64_t height = 0;           // in pixels, whichever the order of the rows
    uint16_t bits_per_pixel = 0;  // as the header gives it, also when it is not 8
    bool top_down = false;        // the file stored its top row first
    uint32_t table_entries = 0;   // entries of the file's colour table, 0 to 256
    // 256 entries of blue, green, red, 0, as a BMP colour table holds them; entries
    // past the file's table are black.
    uint8_t colour_table[1024] = {};
    std::vector<uint8_t> pixels;  // width * height colour indices, top row first
};

// Reads the BMP file held in bytes[0, size). On NONE, `bmp` holds the picture; on any
// other result its pixels are empty and its other fields hold what was read so far.
// May throw std::bad_alloc for the pixels, whose count the limits bound.
BmpProblem read_indexed_bmp(const uint8_t* bytes, size_t size, const BmpLimits& limits, IndexedBmp& bmp);
