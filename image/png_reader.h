#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/decoded_picture.h"

// Reading PNG files as image editors and libraries save them, through libspng, into a
// DecodedPicture:
//
//   colour type      bits        the picture
//   3 indexed        1 2 4 8     indexed: the pixels' indices as stored, the table
//                                from PLTE (its entries in order); an index at or
//                                past PLTE's entries is an error of the file
//   0 grey           1 2 4 8     true colour: each grey level scaled to 0-255
//   4 grey + alpha   8           true colour
//   2 RGB            8           true colour
//   6 RGBA           8           true colour
//   any              16          refused (SIXTEEN_BIT)
//   (interlaced or not)
//
// Transparency: the pixels of a true-colour picture must all be fully opaque, whether
// the alpha comes from the pixels (grey + alpha, RGBA) or from a tRNS chunk (the one
// grey level or RGB colour it names is transparent); the first other pixel, in row
// order, refuses the file. An indexed picture is its indices, which mean the same
// whatever alpha tRNS gives their table entries (editors mark the layer's transparent
// index so), so its tRNS is not looked at, as a BMP's fourth table byte is not.
//
// Nothing else changes the pixels: gamma, colour profiles and significant bits are not
// applied. Ancillary chunks whose checksum fails are passed over; every other fault
// refuses the file with what is wrong, also one whose end (IEND) is missing.

// The eight bytes that every PNG file begins with.
constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Whether bytes[0, size) begin with the PNG signature.
inline bool has_png_signature(const uint8_t* bytes, size_t size)
{
    return size >= sizeof PNG_SIGNATURE && std::memcmp(bytes, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0;
}

enum class PngProblem {
    NONE,
    NOT_PNG,           // no PNG signature
    TRUNCATED,         // the file ends before the picture or its IEND chunk
    BAD_HEADER,        // IHDR missing or invalid (detail tells what)
    DAMAGED,           // a checksum, a chunk or the pixel data not as PNG has them (detail tells what)
    SIXTEEN_BIT,       // 16 bits a sample
    NOT_OPAQUE,        // a true-colour pixel not fully opaque (x, y: the first)
    INDEX_PAST_TABLE,  // an indexed pixel at or past PLTE's entries (x, y, index: the first)
    TOO_LARGE,         // a width, height or pixel count over the caller's limits
};

// What was read besides the picture: the problem, and what its message tells.
struct PngRead {
    PngProblem problem = PngProblem::NONE;
    uint8_t bit_depth = 0;  // bits a sample, as IHDR gives it
    bool interlaced = false;
    int64_t x = 0;            // NOT_OPAQUE, INDEX_PAST_TABLE: the first pixel's column, from 0 at the left
    int64_t y = 0;            // and its row, from 0 at the top
    uint8_t index = 0;        // INDEX_PAST_TABLE: its index
    const char* detail = "";  // BAD_HEADER, DAMAGED: what is wrong, in English; never null
};

// Reads the PNG file held in bytes[0, size). On NONE, `picture` holds it (width,
// height, true_colour, bits_per_pixel, the table of an indexed picture and the
// pixels); on any other result its pixels are empty and its other fields hold what
// was read so far (width and height for TOO_LARGE, the table's entries for
// INDEX_PAST_TABLE). Every size is checked against the
// limits before the pixels are allocated, and chunks and decompressed texts are held
// to 16 MiB. Throws std::bad_alloc when memory cannot be had.
PngRead read_png(const uint8_t* bytes, size_t size, const PictureLimits& limits, DecodedPicture& picture);
