#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A picture's colours matched to the game's palette (format/colours.h), after each
// colour is rounded to the 32 levels a component has (raw_palette.h).
//
// With a palette of the game's for the picture, each pixel of a picture saved with the
// game's palette (its table the game's but for entries of colours the palette lacks)
// keeps the index it has in the picture file where its colour is the game's there: it
// comes back index for index, repeated colours too. Any other pixel keeps the index the
// existing picture has at its position when that index shows its colour, and else
// takes the palette's first entry of its colour: an editor that re-sorts, trims or
// rebuilds the colour table then changes no index the user did not change.
//
// A colour the palette does not have refuses the picture, or, where that is allowed:
// - in a picture saved with the game's palette, its table becomes the palette (the
//   entries its painter changed are the only ones that change);
// - in any other, it takes an entry that no pixel uses (the first), else an entry whose
//   colour another entry also holds (its pixels moved to that one), every other entry
//   and index staying; only where no such entry is left do the picture's own colours
//   become the palette.
// Without a palette of the game's the picture's own colours are the palette: an indexed
// picture's table as it stands (its indices kept), a true-colour picture's colours in
// the order they first appear, row by row from the top.

// The picture as its reader gave it.
struct PictureColours {
    size_t width = 0;
    size_t height = 0;
    bool true_colour = false;
    // Top row first: an index a pixel, or three bytes (blue, green, red).
    const uint8_t* pixels = nullptr;
    // Indexed: 256 entries of blue, green, red, 0; those past table_entries are black.
    const uint8_t* colour_table = nullptr;
    uint32_t table_entries = 0;
};

// The game's side: its palette for the picture and the picture as the file holds it.
struct GamePalette {
    const uint8_t* raw_palette = nullptr;  // 512 bytes, or null: none
    const uint8_t* indices = nullptr;      // width * height, top row first, or null
    bool own_colours_allowed = true;       // a colour it lacks makes the picture's own the palette
    // 256 flags: the entries that other pictures sharing the palette use, never taken
    // for a new colour (null: no other picture shares it).
    const uint8_t* shared_entries = nullptr;
};

enum class ColourOutcome {
    KEPT,         // every colour is the palette's: the palette stays as it is
    NEW_ENTRIES,  // the colours the palette lacked took entries that no pixel needed
    OWN_COLOURS,  // the picture's own colours are the palette (a game's palette replaced, or none)
    MISSING,      // a colour the palette lacks, and its own were not allowed
    TOO_MANY,     // more colours than a palette holds (true colour)
};

struct ColourMatch {
    ColourOutcome outcome = ColourOutcome::KEPT;
    std::vector<uint8_t> indices;      // width * height, top row first (KEPT, NEW_ENTRIES, OWN_COLOURS)
    uint8_t raw_palette[512] = {};     // the palette they index (KEPT: the game's bytes)
    size_t entries_changed = 0;        // OWN_COLOURS: entries whose colour differs from the game palette's
    std::vector<uint8_t> new_entries;  // NEW_ENTRIES: the entries that took a new colour, in ascending order
    // MISSING: the first pixel (from the top left, row by row) whose colour the palette
    // lacks, and its colour as the picture has it (blue, green, red).
    size_t missing_x = 0, missing_y = 0;
    uint8_t missing_colour[3] = {};
    size_t colours = 0;  // TOO_MANY: the distinct colours
    // Of the picture's distinct colours (an indexed picture's: its table's), those not
    // on the 32 levels, and how many were lost by two of them becoming one.
    size_t rounded = 0;
    size_t merged = 0;
};

ColourMatch match_colours(const PictureColours& picture, const GamePalette& game);
