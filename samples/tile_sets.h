#pragma once
// Tile-map sample data for the map-based modes: a picture cut into 8 x 8 cells, its
// repeated cells folded into one pattern stream in the order the renderer's walk
// meets them, and its map in the order the map files store it.
#include <cstdint>
#include <vector>

#include "encode/tile_map.h"
#include "samples/pictures.h"

// A picture as the game stores it.
struct TiledPicture {
    int columns = 0;                  // width in cells
    int rows = 0;                     // height in cells
    std::vector<uint32_t> numbers;    // pattern number of each cell, row order
    std::vector<uint8_t> attributes;  // attribute byte of each cell, row order
    std::vector<Bytes> patterns;      // each distinct cell once, in row order of first use
};

// Cuts the picture (width and height multiples of 8) into cells in row order, as the
// pack tool does (encode_tile_map): a cell equal to an earlier one takes that cell's
// number; every other cell takes the next number from first_number on and its
// pattern joins the stream. Every attribute is
// 0x00, or cycles through 0x00, 0x40, 0x80, 0xC0 (cell i gets the (i mod 4)-th) when
// cycle_attributes is set: the four are placed alike.
TiledPicture tile_picture(const Picture& picture, uint32_t first_number = 0, bool cycle_attributes = false);

// One map entry's 4 bytes: the attribute, then the 24-bit pattern number big-endian.
Bytes map_entry_bytes(uint8_t attribute, uint32_t number);

// The map of the tiled picture as a map file stores it: row order up to 64 cells
// across, two strips above (file_index_of_cell).
Bytes map_in_file_order(const TiledPicture& tiles);

// The pattern stream: skipped_patterns patterns of `filler` first (nothing refers to
// them), then the picture's patterns.
Bytes pattern_stream_of(const TiledPicture& tiles, int skipped_patterns = 0, uint8_t filler = 0xEE);

// A palette member: each raw palette (512 bytes) padded with `filler` to record_bytes.
Bytes palette_member(const std::vector<Bytes>& raw_palettes, size_t record_bytes = 512, uint8_t filler = 0xEE);

// A picture of columns x rows cells built like game scenery, with many repeated
// cells: a background of four small motifs in a fixed 2 x 2 rhythm, a frame of one
// repeated border cell, and a panel of rings in the middle whose cells are mostly
// distinct. `variant` changes the colours.
Picture tile_scene(int columns, int rows, int variant);
