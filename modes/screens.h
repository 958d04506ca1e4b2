#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/memory.h"

// Reads columns x rows patterns of 64 bytes from the stream's position and places
// pattern p in cell row p / columns, cell column p % columns (pattern row k, byte x at
// image row 8i + k, column 8j + x), into a top-down pixel buffer of columns*8 x rows*8
// pixels followed by one spare row of cells. Reads are not checked: what a short read
// does not deliver stays colour index 0. A null block when the buffer cannot be had
// (through `fault`, the tests' seam); nothing is read then.
Block read_tile_sheet(AllocationFault& fault, std::FILE* stream, int16_t columns, int16_t rows);
