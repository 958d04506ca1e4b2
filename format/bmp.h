#pragma once
#include <cstddef>
#include <cstdint>

#include "format/colours.h"

// BMP files: the 14-byte file header, an information header, a colour table and the
// pixel rows. Every multi-byte field is little-endian. The pictures this tool writes
// have the 40-byte information header, 8 bits a pixel, no compression, a whole
// 256-entry colour table and their rows bottom row first:
//   0 "BM" | 2 file size = width*height+1078 | 6,8 reserved 0 | 10 pixel offset 1078
//   14 header size 40 | 18 width | 22 height (positive: bottom-up) | 26 planes 1
//   28 bits 8 | 30 compression 0 | 34 image size 0 | 38,42 resolution 0
//   46 colours used 0 | 50 important colours 0 | 54 colour table | 1078 rows

constexpr size_t BMP_FILE_HEADER_BYTES = 14;
constexpr size_t BMP_INFO_HEADER_BYTES = 40;
constexpr size_t BMP_PIXEL_OFFSET = BMP_FILE_HEADER_BYTES + BMP_INFO_HEADER_BYTES + COLOUR_TABLE_BYTES;  // 1078
constexpr size_t BMP_PIXEL_OFFSET_AT = 10;

constexpr uint16_t le16_at(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

constexpr uint32_t le32_at(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

constexpr void put_le16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

constexpr void put_le32(uint8_t* at, uint32_t value)
{
    put_le16(at, value & 0xFFFFu);
    put_le16(at + 2, value >> 16);
}
