#include "image/bmp_reader.h"

#include <cstring>

#include "format/bmp.h"

namespace {

constexpr size_t FILE_HEADER_BYTES = BMP_FILE_HEADER_BYTES;
constexpr uint32_t CORE_HEADER_BYTES = 12;

bool known_header_size(uint32_t size)
{
    switch (size) {
        case 12:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124: return true;
        default: return false;
    }
}

}  // namespace

BmpProblem read_indexed_bmp(const uint8_t* bytes, size_t size, const BmpLimits& limits, IndexedBmp& bmp)
{
    bmp.pixels.clear();
    if (size < FILE_HEADER_BYTES + 4 || bytes[0] != 'B' || bytes[1] != 'M') return BmpProblem::NOT_BMP;
    const uint32_t pixel_offset = le32_at(bytes + BMP_PIXEL_OFFSET_AT);
    const uint32_t header_bytes = le32_at(bytes + 14);
    if (!known_header_size(header_bytes)) return BmpProblem::BAD_HEADER;
    if (size < FILE_HEADER_BYTES + header_bytes) return BmpProblem::NOT_BMP;
    const uint8_t* info = bytes + FILE_HEADER_BYTES;

    // Width and height, and from them the order of the rows.
    int64_t width = 0;
    int64_t height = 0;
    uint16_t planes = 0;
    uint32_t compression = 0;
    uint32_t colours_used = 0;
    size_t entry_bytes = 4;
    if (header_bytes == CORE_HEADER_BYTES) {
        width = le16_at(info + 4);
        height = le16_at(info + 6);
        planes = le16_at(info + 8);
        bmp.bits_per_pixel = le16_at(info + 10);
        entry_bytes = 3;
    } else {
        width = static_cast<int32_t>(le32_at(info + 4));
        height = static_cast<int32_t>(le32_at(info + 8));
        planes = le16_at(info + 12);
        bmp.bits_per_pixel = le16_at(info + 14);
        compression = le32_at(info + 16);
        colours_used = le32_at(info + 32);
    }
    if (planes != 1 || width <= 0 || height == 0) return BmpProblem::BAD_HEADER;
    if (bmp.bits_per_pixel != 8) return BmpProblem::NOT_8_BIT;
    if (compression != 0) return BmpProblem::COMPRESSED;
    bmp.top_down = height < 0;
    if (height < 0) height = -height;
    bmp.width = width;
    bmp.height = height;
    if (width > limits.max_width || height > limits.max_height || width * height > limits.max_pixels)
        return BmpProblem::TOO_LARGE;

    // The colour table lies between the information header and the rows.
    if (colours_used > 256) return BmpProblem::TOO_MANY_COLOURS;
    const size_t table_at = FILE_HEADER_BYTES + header_bytes;
    if (pixel_offset < table_at) return BmpProblem::BAD_HEADER;
    size_t entries = colours_used == 0 ? 256 : colours_used;
    const size_t room = (pixel_offset - table_at) / entry_bytes;
    if (colours_used == 0 && entries > room) entries = room;  // a default table cut short by the rows
    if (entries > room) return BmpProblem::BAD_HEADER;
    if (table_at + entries * entry_bytes > size) return BmpProblem::TRUNCATED;
    bmp.table_entries = static_cast<uint32_t>(entries);
    std::memset(bmp.colour_table, 0, sizeof bmp.colour_table);
    for (size_t i = 0; i < entries; ++i) std::memcpy(bmp.colour_table + 4 * i, bytes + table_at + i * entry_bytes, 3);

    // The rows, each padded to 4 bytes; the last one may stop at its last pixel.
    const size_t row_bytes = static_cast<size_t>(width);
    const size_t stride = (row_bytes + 3) & ~size_t{3};
    const size_t rows = static_cast<size_t>(height);
    if (pixel_offset > size || (size - pixel_offset) < stride * (rows - 1) + row_bytes) return BmpProblem::TRUNCATED;

    bmp.pixels.resize(row_bytes * rows);
    for (size_t r = 0; r < rows; ++r) {
        const size_t stored = bmp.top_down ? r : rows - 1 - r;
        std::memcpy(bmp.pixels.data() + r * row_bytes, bytes + pixel_offset + stored * stride, row_bytes);
    }
    return BmpProblem::NONE;
}
