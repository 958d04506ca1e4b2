#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A picture as an editor or a tool saved it, decoded from its file (BMP or PNG), before
// its colours are matched to the game's palette.
//
// An indexed picture (a file of 1, 2, 4 or 8 bits a pixel with a colour table) keeps its
// pixels as indices into the file's table, as the file gave them. A true-colour picture
// (24- or 32-bit BMP, RGB or RGBA PNG, grey PNG) keeps its pixels as colours.
struct DecodedPicture {
    int64_t width = 0;   // in pixels
    int64_t height = 0;  // in pixels, whichever the order of the rows in the file
    bool true_colour = false;
    uint16_t bits_per_pixel = 0;  // as the file stores a pixel, also when it is refused
    uint32_t table_entries = 0;   // entries of the file's colour table, 0 to 256 (indexed only)
    // 256 entries of blue, green, red, 0, as a BMP colour table holds them; entries past
    // the file's table are black.
    uint8_t colour_table[1024] = {};
    // Top row first: width * height indices (indexed), or width * height colours of three
    // bytes each, blue, green, red, in the colour table's order (true colour).
    std::vector<uint8_t> pixels;
};

// The bytes of one true-colour pixel.
constexpr size_t TRUE_COLOUR_BYTES = 3;

// Where an indexed picture's pixels first point past its colour table: the offset of
// the first pixel, in row order from the top left, whose index is at or past the
// table's entries, or npos when every index has its entry. A file whose table is
// shorter than its depth could address (a colour count below 2 to the bits) may hold
// such indices, which would show colours that the file never gave.
constexpr size_t NO_PIXEL = static_cast<size_t>(-1);
inline size_t first_index_past_table(const DecodedPicture& picture)
{
    if (picture.true_colour || picture.bits_per_pixel > 8) return NO_PIXEL;
    if (picture.table_entries >= (uint32_t{1} << picture.bits_per_pixel)) return NO_PIXEL;
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        if (picture.pixels[i] >= picture.table_entries) return i;
    return NO_PIXEL;
}

// The largest picture a reader takes: one whose header gives more is refused before its
// pixels are allocated.
struct PictureLimits {
    int32_t max_width = 0;
    int32_t max_height = 0;
    int64_t max_pixels = 0;
};

// Whether a picture of width x height pixels, as its header gives them, stays within
// the limits.
constexpr bool within_limits(const PictureLimits& limits, int64_t width, int64_t height)
{
    return width <= limits.max_width && height <= limits.max_height && width * height <= limits.max_pixels;
}
