#pragma once
#include <cstdint>
#include <cstdio>

#include "format/tile_layout.h"
#include "platform/memory.h"

// How the walk finds the cell that a repeated number copies: by the plain search from
// the first entry, as the algorithm states it, or through an index that gives the
// same entry at once. Both give the same image and read the same patterns; the index
// is the everyday one, the plain search is the reference it is tested against (and
// what the walk falls back to when the index's memory cannot be had).
enum class RepeatSearch { LINEAR, INDEXED };

enum class RenderOutcome {
    RENDERED,
    NO_MEMORY,     // the work buffer could not be had; nothing was read
    UNKNOWN_SIZE,  // a width or height no size table gives; nothing was allocated or read
};

// Builds the image of a row-order map of width x height cells (`count` entries) from
// the pattern stream into `image`: a block of width x 8 by height x 8 pixels, one
// colour index a byte, top row first, followed by at least one spare row of cells that
// is never part of the picture. A pattern number above every number placed so far
// reads the next 64-byte pattern from the stream; any other number copies the cell of
// the first placed entry with that number. Every entry placed is marked ENTRY_PLACED.
// pattern_counter: in, the patterns the driver already took for this image; out, when
// RENDERED, that plus the patterns read here.
//
// The walk never looks past the `count` entries: entries already marked take no cell,
// and when they use the entries up the cells left over stay colour index 0. Any
// attribute other than ENTRY_PLACED places its pattern as stored. A width or height
// below 1 or above 4095 cells, or a negative count (no size table gives one), is an
// unknown size. Allocation goes through `fault`, the tests' seam.
RenderOutcome render_tile_map(AllocationFault& fault, MapEntry* entries, std::FILE* pattern_stream, int16_t width,
                              int16_t height, int16_t count, int16_t& pattern_counter, Block& image,
                              RepeatSearch search = RepeatSearch::INDEXED);
