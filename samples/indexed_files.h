#pragma once
// Indexed files (mode 4): an image table at 96 and a palette table at 496, both of
// big-endian offset and size pairs, pointing to raw palettes and to pixel data stored
// row by row.
#include <cstdint>
#include <optional>
#include <vector>

#include "encode/layouts.h"
#include "samples/pictures.h"

// One image entry with its palette.
struct IndexedEntry {
    Bytes raw_palette;                         // stored at the palette offset (512 bytes for a whole one)
    Bytes pixels;                              // stored at the image offset, as the entry's data
    uint32_t image_size = 0;                   // the image table's size field
    uint32_t palette_size = 512;               // the palette table's size field
    std::optional<uint32_t> image_offset{};    // where the pixels go; default: appended
    std::optional<uint32_t> palette_offset{};  // where the palette goes; default: appended
};

// The whole file: the 96 header bytes (0x55, never read), the image table, the
// palette table closed by an entry of size 0 when `close_palette_table` is set, then
// the data. Data without an offset of its own is appended after the tables in entry
// order (each palette before its pixels); data with one is written there, the file
// growing as needed (the bytes in between 0xCC). Empty data is not written, so an
// offset of its own may point anywhere, past the end of the file included. Throws when the image table would
// run into the palette table (more than 50 entries).
Bytes indexed_file(const std::vector<IndexedEntry>& entries, bool close_palette_table = true);

// Writes a big-endian 32-bit field into a buffer at `at` (which must lie inside it).
void put_be32(Bytes& bytes, size_t at, uint32_t value);
