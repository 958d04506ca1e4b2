#pragma once
#include <cstddef>
#include <cstdint>

#include "format/colours.h"

// Mode 4, an indexed file. Two tables of big-endian offset and size pairs point to the
// file's palettes and pictures:
//   0      96           not read
//   96     8 an entry   image table, one entry per image entry
//   496    8 an entry   palette table, one entry per image entry in the same order; it
//                       ends at the first entry whose size is not 512
// A table entry is 8 bytes: offset (unsigned 32-bit, big-endian, from the start of the
// file), then size (unsigned 32-bit, big-endian). A palette entry points to a raw
// 512-byte palette; an image entry to its pixels, one byte a pixel, rows of 96 one after
// another, top row first. The n-th image entry is coloured by the n-th palette.
// Neither table has a count; the image table has room for 50 entries before the
// palette table begins (more run on into it).

constexpr size_t INDEXED_IMAGE_TABLE_AT = 96;
constexpr size_t INDEXED_PALETTE_TABLE_AT = 496;
constexpr size_t INDEXED_TABLE_ENTRY_BYTES = 8;
constexpr size_t INDEXED_ENTRY_LIMIT = (INDEXED_PALETTE_TABLE_AT - INDEXED_IMAGE_TABLE_AT) / INDEXED_TABLE_ENTRY_BYTES;
constexpr uint32_t INDEXED_PALETTE_SIZE = RAW_PALETTE_BYTES;

constexpr int ENTRY_WIDTH = 96;
constexpr int ENTRY_HEIGHT = 208;
constexpr int TALL_ENTRY_HEIGHT = 224;
constexpr int NARROW_WIDTH = 48;
// The tallest second picture: its height is a 16-bit one.
constexpr int NARROW_TALLEST = 32766;
// 2 (224 - 208): an entry of 224 rows is one tall picture, never a pair.
constexpr int NARROW_TAKEN_BY_TALL = 2 * (TALL_ENTRY_HEIGHT - ENTRY_HEIGHT);

// The pictures that one image entry holds, worked out from the entry's size field S
// alone. The entry's rows are 96 bytes; K = S / 96 whole rows:
//   K <= 208       one 96 x 208 picture (read on past a shorter entry's end)
//   K == 224       one 96 x 224 picture
//   otherwise      96 x 208 from the first 19968 bytes, then the remaining K - 208 rows
//                  read again as 2 (K - 208) rows of 48 pixels
// The S % 96 bytes behind the last whole row are never read.
struct EntryPictures {
    // False when the second picture would be taller than a 16-bit height (K above
    // 16591): the entry cannot be converted.
    bool supported = true;
    int16_t first_width = ENTRY_WIDTH;
    int16_t first_height = ENTRY_HEIGHT;
    int16_t second_width = 0;  // 0 together with second_height: no second picture
    int16_t second_height = 0;
};
EntryPictures pictures_for_entry_size(uint32_t size_field);

// Where the table entries of image entry `index` (from 0) lie.
constexpr uint64_t image_table_entry_at(size_t index)
{
    return INDEXED_IMAGE_TABLE_AT + static_cast<uint64_t>(INDEXED_TABLE_ENTRY_BYTES) * index;
}
constexpr uint64_t palette_table_entry_at(size_t index)
{
    return INDEXED_PALETTE_TABLE_AT + static_cast<uint64_t>(INDEXED_TABLE_ENTRY_BYTES) * index;
}

// The palette entry that ends the tables: one whose size is not a palette's.
constexpr bool ends_palette_table(uint32_t size_field)
{
    return size_field != INDEXED_PALETTE_SIZE;
}

// The size field of an entry of a 96 x first_height picture and, when second_height is
// not 0, a 48 x second_height one behind it (first_height 208 then): the inverse of
// pictures_for_entry_size for the sizes it gives.
constexpr uint32_t entry_size_for(int first_height, int second_height)
{
    return static_cast<uint32_t>(ENTRY_WIDTH * first_height + NARROW_WIDTH * second_height);
}
