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
//      at least one picture; every map number to place inside the pattern area, whose
//      patterns the file holds
//   3  a whole number of 73,728-byte records, the last possibly without its padding
//   4  tables that end at a palette entry whose size is not 512, at most 50 entries,
//      every palette and image inside the file
// Beside the checks, a score of what no layout fixes but the game's files show: palette
// entries with bit 15 clear, map entries whose attribute is one of 0x00, 0x40, 0x80,
// 0xC0 and 0xFF and whose numbers lie within the patterns of the pattern member. Each
// is a share of the entries, the score the least of them, in thousandths. A file whose
// checks hold but whose score is low is taken for none: random bytes of a record's
// length are not a screen file. A mode that scores clearly more than another that fits
// is the file's; two that score alike are both named, never one guessed.
constexpr int PLAUSIBLE_SCORE = 900;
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
