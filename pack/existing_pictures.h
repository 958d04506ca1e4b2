#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "run/run_state.h"
#include "walk/game_walk.h"

// A picture of an existing game file exactly as vormex2 writes it: read through the
// drivers' own readers (the tile-map renderer, the screen record's and the indexed
// file's bitmap readers) from the places its walk found.

// The colour indices (top row first, width * height) and the raw palette (512 bytes) of
// picture `index` of `walk`, whose members `source` reads (no plan). False, after the
// allocation error, when its memory cannot be had.
bool read_existing_picture(RunState& st, const GameSource& source, const GameWalk& walk, size_t index,
                           std::vector<uint8_t>& indices, uint8_t* raw_palette);
