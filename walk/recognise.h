#pragma once
#include <vector>

#include "format/mode.h"
#include "walk/game_walk.h"

// Which layout a game file holds, from what each layout fixes. A file of one layout
// read by another mode's rules breaks them at once, nearly always: a length no record
// or size table has, tables that point outside the file, a map that refers to
// patterns the file does not hold, a pattern area that runs on to no palette end.
//
// Each mode's checks, on the members as that mode names them:
//   0  the three members there; the map member's cell count one the cell size table
//      knows; a whole palette; the pattern member holding every pattern the map takes
//   1  the three members there; the map member's length one the map block table
//      knows; a map block for every palette record; the pattern member holding every
//      pattern the maps take
//   2  the walk after the layout probe ending at the palette that ends the file, with
//      at least one picture; every picture's patterns inside the file; at least half
//      of the file read
//   3  a whole number of 73,728-byte records, the last possibly without its padding
//   4  tables that end at a palette entry whose size is not 512, at most 50 entries,
//      every palette and image inside the file
// A map of modes 0 to 2 must be a map as well: nearly all of its entries with one of
// the attributes 0x00, 0x40, 0x80, 0xC0 and 0xFF (random bytes have them one time in
// fifty, a slice of an executable's zeros some nine in ten).
constexpr int MAP_ATTRIBUTES_SHARE = 950;  // in thousandths
// A packed or indexed file's walk reads at least half of it (its palettes, maps and
// patterns; its tables and entries): a slice of an executable whose bytes happen to
// read as a map or as tables ends early and leaves the rest unread.
constexpr int AREAS_COVERAGE = 500;  // in thousandths
// Most of a packed file's map numbers lie within its own patterns, which start right
// behind its maps: bytes of another kind that pass for maps number anywhere.
constexpr int PACKED_NUMBERS_SHARE = 500;  // in thousandths

// Where the checks of two modes hold, a score tells them apart: the least of the share
// of palette entries with bit 15 clear, of map entries whose number lies within the
// patterns of the pattern member, and of the members' bytes that the walk reads or
// skips as padding (a file of another layout read by a mode's rules leaves most of
// itself unread), in thousandths. A mode that scores more than DECISIVE_MARGIN above
// every other is the file's; modes that score alike are all named, never one guessed.
// The score decides nothing alone: the game's own palettes may set bit 15, and its
// maps may number patterns from anywhere.
constexpr int DECISIVE_MARGIN = 50;

struct LayoutFit {
    bool layout = false;  // the checks of the mode hold
    int score = 0;        // 0 to 1000, where they hold
    int palettes = 0;     // the shares that make the score
    int attributes = 1000;
    int numbers = 1000;
    int coverage = 0;
    bool fits() const { return layout; }
};

// How the file of `source` fits the layout of `mode` (its members as that mode names
// them; a member not there fails modes 0 and 1).
LayoutFit layout_fit(Mode mode, const GameSource& source);

// The modes whose layouts a file fits, from the fit of each mode (indexed by mode
// number; a mode whose members could not be named is given no fit).
struct Recognition {
    std::vector<Mode> candidates;  // the one mode, or those that fit alike, in mode order
    bool none() const { return candidates.empty(); }
    bool one() const { return candidates.size() == 1; }
};
Recognition recognise(const LayoutFit (&fits)[5]);

// What a listing tells of a walked file: its palettes (each place once: entries may
// share one) and the bytes of its members that no picture, table or test reads.
struct WalkSummary {
    size_t palettes = 0;
    uint64_t unread = 0;
};
WalkSummary summarise(const GameSource& source, const GameWalk& walk);
