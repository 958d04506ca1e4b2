#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "encode/layouts.h"
#include "format/mode.h"

// The pictures of one game file, checked and encoded one at a time in the order the
// converter numbers them, then laid out as the mode's files.

// Why a picture cannot go into the game file: the converter would read something else.
enum class PictureFault {
    NONE,
    SIZE,           // a size the mode does not hold
    SIZE_DIFFERS,   // mode 1: not the size of the set's first picture
    TOO_MANY,       // more pictures (mode 4: entries) than the file holds
    ENDS_PALETTES,  // mode 2, first picture: colours 0 and 2 black read as the end
    READS_AS_ONE,   // mode 2, second picture: colour 0 black reads as the one-picture layout
    NARROW_ALONE,   // mode 4: a 48-pixel-wide picture not behind a 96 x 208 one
    PAIR_PALETTE,   // mode 4: a 48-pixel-wide picture coloured otherwise than the one before it
};

// The pictures so far, encoded.
struct GameFilePictures {
    Mode mode = Mode::MODE_SET;
    int pictures = 0;     // pictures added
    int first_width = 0;  // of the first picture, in pixels
    int first_height = 0;
    std::vector<TileMapImage> tile_maps;      // modes 0 to 2
    FileBytes screens;                        // mode 3: the records so far
    std::vector<IndexedLayoutEntry> entries;  // mode 4
    bool entry_open = false;                  // mode 4: the last entry is a lone 96 x 208 picture
};

// Whether the next picture of a game file, of width x height pixels in the colours of
// raw_palette (512 bytes), can be added. `limit` receives the count that TOO_MANY
// refers to (pictures, or entries in mode 4).
PictureFault picture_fault(const GameFilePictures& so_far, int width, int height, const uint8_t* raw_palette,
                           size_t& limit);

// Encodes the next picture (its pixels top row first, width bytes a row) and adds it.
// picture_fault must have been NONE for it.
void add_picture(GameFilePictures& so_far, const uint8_t* pixels, int width, int height, const uint8_t* raw_palette);

// The game file's members: three (palettes, maps, patterns) for the sets of modes 0
// and 1, one for the other modes.
std::vector<FileBytes> lay_out_game_file(GameFilePictures& pictures);

// Whether a picture of width x height pixels is a tile map whose size the cell size
// table gives back: its cell count looked up gives the same width and height.
bool tile_map_size_held(int width, int height);
