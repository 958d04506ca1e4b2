#pragma once
// Multi-image file sets (mode 1): a palette member, a map member and a pattern member
// that hold a sequence of tile-map images, each part on 2048-byte boundaries.
#include <cstdint>
#include <string>
#include <vector>

#include "samples/pictures.h"
#include "samples/tile_sets.h"

// What fills every skipped byte of the sample files: padding, unused blocks and the
// pattern skipped in front of an image. Read by mistake it shows as colour 0xEE.
constexpr uint8_t FILLER = 0xEE;

// One image of a set. A first pattern number whose low byte is 2 puts one skipped
// pattern in front of the image's own in the pattern member.
struct SetImage {
    Bytes raw_palette;
    Picture picture;
    uint32_t first_number = 0;
};

// The image's map in file order and its pattern stream, the skipped pattern included.
Bytes map_of(const SetImage& image);
Bytes patterns_of(const SetImage& image);

struct MultiSet {
    Bytes palettes;  // the palette member
    Bytes maps;      // the map member
    Bytes patterns;  // the pattern member
};

// The three members for the images, all of one size (40 x 28 or 36 x 18 cells). The
// map member holds map_blocks blocks, the images' own and filler ones after them; 0
// takes the fewest blocks of a length that the map block table knows (9 or 73 of 40 x
// 28, 10 or 67 of 36 x 18). The last palette record stops after its palette.
MultiSet multi_set(const std::vector<SetImage>& images, size_t map_blocks = 0);

// Writes the members into dir as base + "CL" + ext, base + "A" + ext, base + "CG" +
// ext.
void write_multi_set(const std::string& dir, const std::string& base, const std::string& ext, const MultiSet& set);
