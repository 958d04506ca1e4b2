#pragma once
#include <cstddef>
#include <cstdint>

#include "format/colours.h"

// Mode 2, a packed file: the palettes, map blocks and patterns of one or two images of
// 40 x 28 cells (320 x 224 pixels), each kind in an area of its own. Two layouts, told
// apart by the two bytes at offset 512:
//
//   both zero (one palette)         any other value (two palettes)
//   0     512   palette 1           0      512   palette 1
//   512   4480  map block 1         512    512   palette 2
//   4992  64 n  patterns            1024   4480  map block 1
//                                   5504   4480  map block 2
//                                   9984   64 n  patterns
//
// A map block is 1120 map entries in file order. Each image's patterns follow the last
// pattern of the image before, with no alignment. Nothing counts the images: the
// palettes are taken one after another from offset 0 until one whose colours 0 and 2
// are both black (bytes 0, 1, 4 and 5 zero) ends the file; in a one-palette file that
// is the start of map block 1 read as palette 2, in a two-palette file the start of map
// block 1 read as palette 3.

constexpr int PACKED_COLUMNS = 40;
constexpr int PACKED_ROWS = 28;
constexpr size_t PACKED_MAP_BLOCK_BYTES = 4480;  // 1120 entries
constexpr size_t PACKED_IMAGE_LIMIT = 2;

constexpr size_t LAYOUT_PROBE_AT = 512;
constexpr size_t LAYOUT_PROBE_BYTES = 2;
constexpr size_t ONE_PALETTE_MAP_AT = 512;
constexpr size_t ONE_PALETTE_PATTERNS_AT = ONE_PALETTE_MAP_AT + PACKED_MAP_BLOCK_BYTES;      // 4992
constexpr size_t TWO_PALETTE_MAP_AT = 2 * RAW_PALETTE_BYTES;                                 // 1024
constexpr size_t TWO_PALETTE_PATTERNS_AT = TWO_PALETTE_MAP_AT + 2 * PACKED_MAP_BLOCK_BYTES;  // 9984

// Where palette `index` (from 0) is read, and map block `index` of a layout.
constexpr uint64_t packed_palette_at(size_t index)
{
    return static_cast<uint64_t>(RAW_PALETTE_BYTES) * index;
}
constexpr uint64_t packed_map_at(bool one_palette, size_t index)
{
    return (one_palette ? ONE_PALETTE_MAP_AT : TWO_PALETTE_MAP_AT) +
           static_cast<uint64_t>(PACKED_MAP_BLOCK_BYTES) * index;
}
// Where the first image's patterns begin.
constexpr uint64_t packed_patterns_at(bool one_palette)
{
    return one_palette ? ONE_PALETTE_PATTERNS_AT : TWO_PALETTE_PATTERNS_AT;
}

// The layout by the two probe bytes at offset 512.
constexpr bool one_palette_layout(const uint8_t* probe)
{
    return probe[0] == 0 && probe[1] == 0;
}

// The palette that ends the file.
constexpr bool ends_palettes(const uint8_t* raw_palette)
{
    return raw_entry_zero(raw_palette, 0) && raw_entry_zero(raw_palette, 2);
}
