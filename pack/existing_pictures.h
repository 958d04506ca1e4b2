#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "format/colours.h"
#include "run/run_state.h"
#include "walk/game_walk.h"

// A picture of an existing game file exactly as vormex2 writes it: read through the
// drivers' own readers (the tile-map renderer, the screen record's and the indexed
// file's bitmap readers) from the places its walk found.

// A picture's colour indices (top row first, width * height) and its raw palette.
struct ExistingPicture {
    std::vector<uint8_t> indices;
    uint8_t raw_palette[RAW_PALETTE_BYTES] = {};
};

// Picture `index` of `walk`, whose members `source` reads (no plan). None, after the
// allocation error, when its memory cannot be had.
std::optional<ExistingPicture> read_existing_picture(RunState& st, const GameSource& source, const GameWalk& walk,
                                                     size_t index);
