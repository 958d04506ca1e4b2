#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A picture made into a tile map as the converter's renderer reads one back: the
// picture cut into 8 x 8 cells in row order; a cell equal byte for byte to an earlier
// one repeats that cell's pattern number; every new cell takes the next number from 0
// and its 64 bytes join the pattern stream. The renderer's walk meets the numbers in
// the same order: each new number is greater than every number before it, so it reads
// the next pattern of the stream, and a repeat finds the first cell that carries its
// number, which holds the same pixels.

using FileBytes = std::vector<uint8_t>;

struct TileMap {
    int columns = 0;                // width in cells
    int rows = 0;                   // height in cells
    std::vector<uint32_t> numbers;  // the pattern number of each cell, row order
    FileBytes patterns;             // each distinct cell once (and any stored again), 64 bytes, in order of first use
};

// How the numbers are given, when a map must fit a place in a game file:
// - first_number: the number of the first new cell, each new cell then the next one
//   (2 makes the walk skip the pattern in front of the stream, 0 does not);
// - least_patterns: when the distinct cells are fewer, the first repeats in walk order
//   are stored again as new cells (each with the next number and its pattern in the
//   stream) until the stream holds that many; the map reads the same picture.
struct TileMapNumbering {
    uint32_t first_number = 0;
    size_t least_patterns = 0;
};

// The tile map of a picture of columns x rows cells, its pixels top row first, one
// byte a pixel, columns * 8 bytes a row.
TileMap encode_tile_map(const uint8_t* pixels, int columns, int rows, const TileMapNumbering& numbering = {});

// The picture's cells in row order, 64 bytes each (a cell's rows top first): the
// patterns of a screen record.
FileBytes cells_in_row_order(const uint8_t* pixels, int columns, int rows);

// The map as a map file stores it: one 4-byte entry a cell in file order
// (file_index_of_cell, format/tile_layout.h), its
// attribute byte (attributes[cell] in row order, or 0x00 for every cell when null)
// and its pattern number, 24 bits big-endian.
FileBytes map_in_file_order(int columns, int rows, const uint32_t* numbers, const uint8_t* attributes = nullptr);
