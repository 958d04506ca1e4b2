#pragma once
#include <cstddef>
#include <cstdint>

#include "format/colours.h"
#include "format/tile_layout.h"

// The file sets of modes 0 and 1: a palette member, a map member and a pattern member.
//
// Mode 0, one image, the members told apart by their extensions:
//   .CL  palette member  bytes 0-511: raw palette; anything behind is ignored
//   .A   map member      the whole file: map entries in file order; its length / 4 is the
//                        cell count that gives the size (1 to 3 trailing bytes unused)
//   .CG  pattern member  the patterns from offset 0 (a skipped first pattern included)
//
// Mode 1, a sequence of images, the members told apart by the end of their base names
// (CL, A, CG); every part of an image starts on a 2048-byte sector boundary:
//   palette member  a 2048-byte record an image: 512 palette bytes, 1536 skipped (the
//                   last record may end behind its palette)
//   map member      a block of S bytes an image, S from the map block table by the
//                   member's length, each block padded to the next boundary (a whole
//                   sector more when it ends on one)
//   pattern member  per image a skipped first pattern (if marked) and the patterns its
//                   map reads, padded to the next multiple of 32 patterns, 32 more when
//                   it is one already
// All three are read forward only; the set ends when no further palette can be read
// whole, or when the map member has no further block.

constexpr size_t SECTOR_BYTES = 2048;
constexpr size_t PALETTE_RECORD_BYTES = SECTOR_BYTES;
constexpr size_t PATTERNS_PER_SECTOR = SECTOR_BYTES / PATTERN_BYTES;  // 32

// A mode 0 map member is held in blocks of its length and 64 spare bytes, a 16-bit
// size: no longer member has a cell count that the size table knows.
constexpr int64_t LARGEST_MAP_MEMBER = 65535 - static_cast<int64_t>(MAP_SPARE_BYTES);

// A part of a mode 1 member padded as the reader skips: to the next sector boundary, a
// whole sector further when it ends on one.
constexpr size_t sector_padded(size_t bytes)
{
    return bytes + SECTOR_BYTES - bytes % SECTOR_BYTES;
}

// The bytes skipped behind an image's pattern area, once `patterns_passed` patterns of
// it were read or skipped.
constexpr size_t pattern_area_padding(size_t patterns_passed)
{
    return PATTERN_BYTES * (PATTERNS_PER_SECTOR - patterns_passed % PATTERNS_PER_SECTOR);
}

// The pattern area of an image: its `patterns_passed` patterns (a skipped one included)
// and the padding behind them; the next image's area begins behind it.
constexpr size_t pattern_area_bytes(size_t patterns_passed)
{
    return PATTERN_BYTES * patterns_passed + pattern_area_padding(patterns_passed);
}

// Where the palette record and the map block of image `index` (from 0) begin.
constexpr uint64_t palette_record_at(size_t index)
{
    return static_cast<uint64_t>(PALETTE_RECORD_BYTES) * index;
}
constexpr uint64_t map_block_at(size_t block_size, size_t index)
{
    return static_cast<uint64_t>(sector_padded(block_size)) * index;
}

// The most images that a mode 1 set of map blocks of `block_size` bytes holds (the
// longest member length that the map block table has for it), 0 when it has none.
size_t multi_set_capacity(int32_t block_size);

// The shortest map member length of the table for `block_size` that holds `images`
// blocks, 0 when none does.
size_t multi_set_map_length(int32_t block_size, size_t images);
