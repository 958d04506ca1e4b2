#pragma once
#include <cstddef>
#include <cstdint>

#include "format/colours.h"

// BMP files: the 14-byte file header, an information header whose first field is its
// own size, the colour masks of bit-field pixels (behind a 40-byte header), a colour
// table and the pixel rows. Every multi-byte field is little-endian.
//
// File header, from byte 0 of the file:
//   0  2  "BM"
//   2  4  file size (writers disagree on it: not to be trusted)
//   6  2  reserved       8  2  reserved
//   10 4  offset of the pixel rows
//
// Information header, from byte 14; the offsets below count from its start:
//   OS/2 core header, 12 bytes:
//     0 size | 4 width (2) | 6 height (2) | 8 planes (2) | 10 bits per pixel (2)
//   Windows headers (40, 52, 56, 108, 124 bytes) and OS/2 2 headers (16 to 64):
//     0  4  size                  20 4  size of the pixel data
//     4  4  width                 24 4  horizontal resolution
//     8  4  height (< 0: top row  28 4  vertical resolution
//           first)                32 4  colours used (0: 2 to the bits)
//     12 2  planes                36 4  important colours        (40 bytes)
//     14 2  bits per pixel        40 4  red mask, 44 green mask, 48 blue mask (52)
//     16 4  compression           52 4  alpha mask               (56)
//     56 4  colour space | 60 36 end points | 96, 100, 104 gamma  (108, version 4)
//     108 4 intent | 112 4 profile offset | 116 4 profile size | 120 4 reserved
//                                                                (124, version 5)
//     An OS/2 2 header holds fields of its own from 40 to 64 (units, rendering, its
//     colour encoding): no masks.
//
// The pictures this tool writes have the 40-byte information header, 8 bits a pixel,
// no compression, a whole 256-entry colour table and their rows bottom row first:
//   0 "BM" | 2 file size = width*height+1078 | 6,8 reserved 0 | 10 pixel offset 1078
//   14 header size 40 | 18 width | 22 height (positive: bottom-up) | 26 planes 1
//   28 bits 8 | 30 compression 0 | 34 image size 0 | 38,42 resolution 0
//   46 colours used 0 | 50 important colours 0 | 54 colour table | 1078 rows

// The file header.
constexpr uint8_t BMP_SIGNATURE[2] = {'B', 'M'};
constexpr size_t BMP_SIGNATURE_AT = 0;
constexpr size_t BMP_FILE_SIZE_AT = 2;
constexpr size_t BMP_RESERVED_AT = 6;  // two 16-bit fields
constexpr size_t BMP_PIXEL_OFFSET_AT = 10;
constexpr size_t BMP_FILE_HEADER_BYTES = 14;
constexpr size_t BMP_INFO_HEADER_AT = BMP_FILE_HEADER_BYTES;

// The sizes of the information headers.
constexpr uint32_t BMP_CORE_HEADER_BYTES = 12;          // OS/2 1
constexpr uint32_t BMP_SHORTEST_OS2_HEADER_BYTES = 16;  // OS/2 2: the fields up to the depth
constexpr uint32_t BMP_INFO_HEADER_BYTES = 40;          // Windows 3
constexpr uint32_t BMP_V2_HEADER_BYTES = 52;            // with the colour masks
constexpr uint32_t BMP_V3_HEADER_BYTES = 56;            // with the alpha mask
constexpr uint32_t BMP_OS2_HEADER_BYTES = 64;           // the whole OS/2 2 header
constexpr uint32_t BMP_V4_HEADER_BYTES = 108;
constexpr uint32_t BMP_V5_HEADER_BYTES = 124;

// Fields of the information header, from its start. Its size, in every version:
constexpr size_t BMP_HEADER_SIZE_AT = 0;
// The core header's 16-bit fields.
constexpr size_t BMP_CORE_WIDTH_AT = 4;
constexpr size_t BMP_CORE_HEIGHT_AT = 6;
constexpr size_t BMP_CORE_PLANES_AT = 8;
constexpr size_t BMP_CORE_BITS_AT = 10;
// Every other header's, as far as the header reaches.
constexpr size_t BMP_WIDTH_AT = 4;
constexpr size_t BMP_HEIGHT_AT = 8;
constexpr size_t BMP_PLANES_AT = 12;  // 16 bits
constexpr size_t BMP_BITS_AT = 14;    // 16 bits
constexpr size_t BMP_COMPRESSION_AT = 16;
constexpr size_t BMP_IMAGE_SIZE_AT = 20;
constexpr size_t BMP_X_RESOLUTION_AT = 24;
constexpr size_t BMP_Y_RESOLUTION_AT = 28;
constexpr size_t BMP_COLOURS_USED_AT = 32;
constexpr size_t BMP_IMPORTANT_COLOURS_AT = 36;
constexpr size_t BMP_RED_MASK_AT = 40;
constexpr size_t BMP_GREEN_MASK_AT = 44;
constexpr size_t BMP_BLUE_MASK_AT = 48;
constexpr size_t BMP_ALPHA_MASK_AT = 52;
constexpr size_t BMP_COLOUR_SPACE_AT = 56;
constexpr size_t BMP_END_POINTS_AT = 60;  // 36 bytes
constexpr size_t BMP_GAMMA_RED_AT = 96;
constexpr size_t BMP_GAMMA_GREEN_AT = 100;
constexpr size_t BMP_GAMMA_BLUE_AT = 104;
constexpr size_t BMP_INTENT_AT = 108;
constexpr size_t BMP_PROFILE_OFFSET_AT = 112;
constexpr size_t BMP_PROFILE_SIZE_AT = 116;
constexpr size_t BMP_V5_RESERVED_AT = 120;

// Behind a header too short to hold them (40 bytes), the red, green and blue masks of
// bit-field pixels, 4 bytes each in that order.
constexpr size_t BMP_MASK_BYTES = 12;

// The compression field.
enum BmpCompression : uint32_t { BMP_UNCOMPRESSED = 0, BMP_RLE8 = 1, BMP_RLE4 = 2, BMP_BIT_FIELDS = 3 };

// The bytes of a colour table entry: blue, green, red, and a fourth byte that is not
// used, except behind the core header, which has no fourth byte.
constexpr size_t BMP_ENTRY_BYTES = 4;
constexpr size_t BMP_CORE_ENTRY_BYTES = 3;

// The header sizes that BMP files are read with: the core header, and every size from
// the shortest OS/2 2 header to version 5 (a field that a header is too short for
// reads as 0).
constexpr bool bmp_header_size_read(uint32_t header_bytes)
{
    return header_bytes == BMP_CORE_HEADER_BYTES ||
           (header_bytes >= BMP_SHORTEST_OS2_HEADER_BYTES && header_bytes <= BMP_V5_HEADER_BYTES);
}

// Whether a header of this size holds the colour masks, and the alpha mask: the
// Windows headers from version 2 and version 3 on (an OS/2 2 header of 64 bytes holds
// other fields there).
constexpr bool bmp_header_holds_masks(uint32_t header_bytes)
{
    return header_bytes >= BMP_V2_HEADER_BYTES && header_bytes != BMP_OS2_HEADER_BYTES;
}
constexpr bool bmp_header_holds_alpha_mask(uint32_t header_bytes)
{
    return header_bytes >= BMP_V3_HEADER_BYTES && header_bytes != BMP_OS2_HEADER_BYTES;
}

// The pictures this tool writes.
constexpr size_t BMP_PIXEL_OFFSET = BMP_FILE_HEADER_BYTES + BMP_INFO_HEADER_BYTES + COLOUR_TABLE_BYTES;  // 1078
constexpr uint16_t BMP_WRITTEN_BITS = 8;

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
