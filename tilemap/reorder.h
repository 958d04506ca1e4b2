#pragma once
#include <cstdint>

#include "format/tile_layout.h"

// Puts a map of width x height cells from file order into row order. A map more than
// 64 cells wide is stored as two strips: the left 64 columns of every row, then the
// remaining columns of every row. Each source entry is copied once and then marked
// ENTRY_PLACED. `count` is the drivers' entry count (equal to width * height); the
// copy does not depend on it. Always returns 0.
int16_t reorder_map(MapEntry* dest, MapEntry* source, int16_t width, int16_t height, int16_t count);
