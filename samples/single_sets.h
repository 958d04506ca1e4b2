#pragma once
// Single file sets (mode 0): one tile-map image in three files of one base name, the
// palette member (.CL), the map member (.A) and the pattern member (.CG).
#include <string>
#include <vector>

#include "format/size_tables.h"
#include "samples/tile_sets.h"

struct SingleSet {
    Bytes palette;   // .CL: the raw palette
    Bytes map;       // .A: the map entries in file order, two strips above 64 cells
    Bytes patterns;  // .CG: the pattern stream
};

// The set of one picture. A first pattern number whose low byte is 2 puts one
// skipped pattern (0xEE bytes) in front of the picture's own.
SingleSet single_set(const Bytes& raw_palette, const TiledPicture& tiles);
SingleSet single_set(const Bytes& raw_palette, const Picture& picture, uint32_t first_number = 0);

// Writes dir/base.CL, dir/base.A and dir/base.CG.
void write_single_set(const std::string& dir, const std::string& base, const SingleSet& set);

// Every image size that the cell size table gives (a row whose count an earlier row
// already takes never comes out of a lookup, so it is left out), largest first.
std::vector<CellSizeRow> cell_sizes_a_lookup_gives();
