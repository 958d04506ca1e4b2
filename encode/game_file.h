#pragma once
#include <cstddef>
#include <cstdint>

#include "format/mode.h"

// The pictures of one game file checked in the order the converter numbers them,
// against what the mode's layout holds: only their sizes (and mode 2's palettes) count.

// Why a picture cannot go into the game file: the converter would read something else.
enum class PictureFault {
    NONE,
    SIZE,           // a size the mode does not hold
    SIZE_DIFFERS,   // mode 1: not the size of the set's first picture
    TOO_MANY,       // more pictures (mode 4: entries) than the file holds
    ENDS_PALETTES,  // mode 2, first picture: colours 0 and 2 black read as the end
    READS_AS_ONE,   // mode 2, second picture: colour 0 black reads as the one-picture layout
    NARROW_ALONE,   // mode 4: a 48-pixel-wide picture not behind a 96 x 208 one
};

// The shapes of the pictures so far.
struct GameFileShapes {
    Mode mode = Mode::MODE_SET;
    int pictures = 0;     // pictures so far
    int first_width = 0;  // of the first picture, in pixels
    int first_height = 0;
    size_t entries = 0;       // mode 4: entries so far
    bool entry_open = false;  // mode 4: the last entry is a lone 96 x 208 picture
};

// Whether the next picture of a game file, of width x height pixels in the colours of
// raw_palette (512 bytes), can be added. `limit` receives the count that TOO_MANY
// refers to (pictures, or entries in mode 4).
PictureFault picture_fault(const GameFileShapes& so_far, int width, int height, const uint8_t* raw_palette,
                           size_t& limit);

// Notes the next picture, for which picture_fault was NONE (or that the game file
// already holds).
void note_picture(GameFileShapes& so_far, int width, int height);

// Whether a picture of width x height pixels is a tile map whose size the cell size
// table gives back: its cell count looked up gives the same width and height.
bool tile_map_size_held(int width, int height);
