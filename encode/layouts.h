#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "encode/tile_map.h"
#include "format/indexed.h"
#include "format/screens.h"
#include "format/sets.h"

// Each mode's file layout, put together from the parts of its pictures: the inverse of
// what the mode's driver reads. `filler` is the byte of everything the driver skips
// unread (padding, blocks no picture uses); the pack tool writes 0.

// One picture of a map-based layout (modes 0 to 2).
struct TileMapImage {
    FileBytes raw_palette;  // 512 bytes
    FileBytes map;          // its map in file order (map_in_file_order)
    FileBytes patterns;     // its pattern stream, a skipped pattern in front included
};

// The three members of a set: palettes, maps, patterns.
struct SetMembers {
    FileBytes palettes;
    FileBytes maps;
    FileBytes patterns;
};

// Mode 0, the .CL, .A and .CG members of one picture: the raw palette; the map entries
// (their count gives the size through the cell size table); the pattern stream.
SetMembers single_set_layout(const TileMapImage& image);

// Mode 1: every part of a picture on a 2048-byte boundary of its member.
//   palettes  a 2048-byte record a picture (512 palette bytes, then filler); the last
//             record stops after its palette
//   maps      a block of S bytes a picture (S is the length of every map), each
//             padded to the next 2048-byte boundary, a whole 2048 when S is a multiple;
//             then filler blocks up to the member length that the map block table
//             gives S (the smallest that holds the pictures)
//   patterns  per picture its pattern stream, then filler up to the next multiple of
//             32 patterns, a further 32 when it is one already
// The pictures' maps must all be of one length that the table knows, and at most
// multi_set_capacity of them.
SetMembers multi_set_layout(const std::vector<TileMapImage>& images, uint8_t filler);

// Mode 2, one or two 40 x 28-cell pictures:
//   one    palette 1 | map 1 at 512 | patterns from 4992
//   two    palette 1 | palette 2 at 512 | map 1 at 1024 | map 2 at 5504 | patterns of
//          1, then of 2, from 9984
// The driver tells the layouts apart by bytes 512 and 513 (the first map entry, zero,
// or colour 0 of palette 2, which must not be black) and ends at the palette whose
// colours 0 and 2 are both black (pack_picture_fault keeps those out).
FileBytes packed_layout(const std::vector<TileMapImage>& images);

// Mode 3, one screen record of 73728 bytes: the raw palette, the 1120 patterns of a
// 40 x 28-cell picture in row order (patterns: 71680 bytes), filler to the end.
void append_screen_record(FileBytes& file, const FileBytes& raw_palette, const uint8_t* patterns, uint8_t filler);

// Mode 4, an indexed file:
//   0    96         filler (never read)
//   96   8 an entry image table: offset, size (both big-endian 32-bit)
//   ...  zero to 496
//   496  8 an entry palette table: offset, size 512; then an entry of zeros that
//                   ends the table
//   then per entry its raw palette (512 bytes) and its pixel bytes
// At most 50 entries: the image table ends where the palette table begins.
struct IndexedLayoutEntry {
    FileBytes raw_palette;  // 512 bytes
    FileBytes pixels;       // the entry's data
    uint32_t size_field = 0;
};
FileBytes indexed_layout(const std::vector<IndexedLayoutEntry>& entries, uint8_t header_filler);
