/*
 * Lays out an 8-bit BMP file in memory: all offsets are worked out first, the buffer is made at
 * its full size in zeros, then header fields, colour table and rows are written into place. Fields
 * not written therefore stay zero, the compression field among them.
 */
#include "samples/bmp_files.h"

#include <algorithm>

namespace {

void put_le(Bytes& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

Bytes bmp_file_bytes(const Picture& picture, const Bytes& colour_table, const BmpForm& form)
{
    const bool core = form.header_bytes == 12;
    const size_t entry_bytes = core ? 3 : 4;
    const size_t table_at = 14 + form.header_bytes;
    // With a 40-byte header and 256 entries the pixels start at 14 + 40 + 1024 = 1078; with the
    // 12-byte one at 14 + 12 + 768 = 794.
    const size_t pixel_offset = table_at + form.table_entries * entry_bytes;
    // Rounds the row up to a multiple of 4: a width of 5 gives 8, a width of 36 stays 36.
    const size_t stride = (static_cast<size_t>(picture.width) + 3) & ~size_t{3};
    Bytes file(pixel_offset + stride * static_cast<size_t>(picture.height), 0);
    file[0] = 'B';
    file[1] = 'M';
    put_le(file, 2, static_cast<uint32_t>(file.size()), 4);
    put_le(file, 10, static_cast<uint32_t>(pixel_offset), 4);
    put_le(file, 14, form.header_bytes, 4);
    if (core) {
        put_le(file, 18, static_cast<uint32_t>(picture.width), 2);
        put_le(file, 20, static_cast<uint32_t>(picture.height), 2);
        put_le(file, 22, 1, 2);
        put_le(file, 24, 8, 2);
    } else {
        put_le(file, 18, static_cast<uint32_t>(picture.width), 4);
        put_le(file, 22, static_cast<uint32_t>(form.top_down ? -picture.height : picture.height), 4);
        put_le(file, 26, 1, 2);
        put_le(file, 28, 8, 2);
        put_le(file, 46, form.table_entries == 256 ? 0 : form.table_entries, 4);
    }
    // The source table has 4 bytes an entry whatever the header; three are copied, and in 4-byte
    // entries the fourth stays zero.
    for (size_t i = 0; i < form.table_entries; ++i)
        std::copy(colour_table.begin() + static_cast<long>(4 * i), colour_table.begin() + static_cast<long>(4 * i + 3),
                  file.begin() + static_cast<long>(table_at + entry_bytes * i));
    for (int row = 0; row < picture.height; ++row) {
        // Bottom-up, row 0 of a picture 10 rows high is stored as row 9.
        const int stored = form.top_down ? row : picture.height - 1 - row;
        std::copy(picture.pixels.begin() + static_cast<long>(row) * picture.width,
                  picture.pixels.begin() + static_cast<long>(row + 1) * picture.width,
                  file.begin() + static_cast<long>(pixel_offset + stride * static_cast<size_t>(stored)));
    }
    return file;
}
