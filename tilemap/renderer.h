#pragma once
#include <cstdint>
#include <cstdio>

#include "tilemap/map_entry.h"

// Builds the image of a row-order map of width x height cells (`count` entries) from
// the pattern stream and writes it as a BMP to conversion_state.bmp_path, with the
// colour table in conversion_state.palette. A pattern number above every number
// placed so far reads the next 64-byte pattern from the stream; any other number
// copies the cell of the first placed entry with that number. Every entry placed is
// marked ENTRY_PLACED. pattern_counter: in, the patterns the driver already took for
// this image; out, on success, that plus the patterns read here. Returns 0 when the
// BMP was written (a failed row included), -1 after an allocation or open failure.
//
// The walk never looks past the `count` entries: entries already marked take no cell,
// and when they use the entries up the cells left over stay colour index 0. Any
// attribute other than ENTRY_PLACED places its pattern as stored. A width or height
// below 1 or above 4095 cells, or a negative count (no size table gives one), is
// reported as ERR_XYSIZE with result -1 before anything is allocated or read.
int16_t render_tile_map(MapEntry* entries, std::FILE* pattern_stream, int16_t width, int16_t height,
                        int16_t count, int16_t& pattern_counter);

// Cell index -> map row, for cell indices below 2^17 (N + W, both from 16 bits) and
// widths of 1 to 4095 cells, by a multiplication with the rounded-up reciprocal of
// the width instead of a division on every repeated pattern. Exact in that range: the
// reciprocal's excess over 2^32 / W is below 1, so the product's excess over cell / W
// stays below cell / 2^32 < 1 / W, too little to carry past the next whole number.
struct CellRowDivider {
    uint64_t reciprocal;
    explicit CellRowDivider(uint32_t width) : reciprocal(uint64_t{0xFFFFFFFFu} / width + 1) {}
    uint32_t row_of(uint32_t cell) const { return static_cast<uint32_t>((cell * reciprocal) >> 32); }
};
