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

// The tile map being drawn: its entries in row order (the walk marks each placed), its
// size in cells, and the stream of its patterns, at the first one its walk takes.
struct TileMapPicture {
    MapEntry* entries = nullptr;
    int16_t width = 0;
    int16_t height = 0;
    int16_t count = 0;  // the entries; width * height by the size table
    std::FILE* patterns = nullptr;
};

// What a render gave: the image when RENDERED, and the patterns it read.
struct RenderedMap {
    RenderOutcome outcome = RenderOutcome::NO_MEMORY;
    Block image;
    int16_t patterns_read = 0;  // 0 unless RENDERED
};

// Builds the image of a row-order map of width x height cells (`count` entries) from
// the pattern stream: a block of width x 8 by height x 8 pixels, one colour index a
// byte, top row first, followed by at least one spare row of cells that is never part
// of the picture. A pattern number above every number placed so far reads the next
// 64-byte pattern from the stream (NewPatternRule); any other number copies the cell of
// the first placed entry with that number. Every entry placed is marked ENTRY_PLACED.
//
// The walk never looks past the `count` entries: entries already marked take no cell,
// and when they use the entries up the cells left over stay colour index 0. Any
// attribute other than ENTRY_PLACED places its pattern as stored. A width or height
// below 1 or above 4095 cells, or a negative count (no size table gives one), is an
// unknown size. Allocation goes through `fault`, the tests' seam.
RenderedMap render_tile_map(AllocationFault& fault, const TileMapPicture& map,
                            RepeatSearch search = RepeatSearch::INDEXED);
