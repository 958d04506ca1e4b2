#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pack/member_plan.h"
#include "walk/game_walk.h"

// The plan of a game file's members: what each picture changes, put into the layout
// that the existing file has (an empty one when there is none).
//
// Every byte stays where it is unless a change needs its place:
// - a picture that did not change keeps its bytes, and a palette or pixels that did
//   change are written over their own bytes where the new ones fit there (a record, a
//   block, a map, a pattern count that fits the old room: the tile maps are numbered
//   so that they read exactly the old count of patterns, or of pattern sectors);
// - where they do not fit (more distinct cells than the room holds), the pattern
//   stream behind them moves back as a whole (the pictures behind it, and what lies
//   past them), and the picture's note says by how much; in an indexed file the
//   entry's data (or its palette, when another entry shares it) goes to the end of the
//   file instead, and its table entry points there;
// - pictures past the existing ones are laid out behind them as the mode lays out a
//   new file, the indexed file's tables grown by their entries (data that the tables
//   then reach moves to the end);
// - bytes that nothing reads stay, unless a part of a picture takes their place.
// Without an existing file the layout is the mode's own from the first byte.

// What becomes of one picture of the game file, in the converter's order.
struct PictureChange {
    int width = 0;  // in pixels
    int height = 0;
    bool palette_new = false;  // its palette bytes are `palette` (always for a picture the file lacks)
    bool pixels_new = false;   // its pixels change (always for a picture the file lacks)
    uint8_t palette[512] = {};
    // Modes 0 to 2, new pixels: the map in file order and the pattern stream (without
    // the skipped pattern, which stays where it is), numbered to fit (tile_map.h).
    FileBytes map;
    FileBytes patterns;
    bool skips_pattern = false;
    // Modes 3 and 4, new pixels: the pixel bytes, made again while the member is
    // written, and the hash they must have then.
    uint64_t pixel_bytes = 0;
    uint64_t pixel_hash = 0;
};

// What the lines of the pictures say about their place.
struct PlanNotes {
    std::vector<uint64_t> moved_behind;  // per picture: bytes that everything behind it moved
    std::vector<int> moved_member;       // the member it moved in
    std::vector<bool> moved_to_end;      // per picture (mode 4): its data or palette now at the end
    // Set when the pictures' new bytes would take each other's place: the first one.
    int clash = -1;
};

// Plans the members. `walk` is the existing file's walk (pictures 0 to N - 1, with
// changes[i] for each) or an empty one; changes past N are the pictures to add.
// `expected` receives each picture's parts where the plan puts them. False when two
// parts would need the same bytes (notes.clash names the picture).
bool plan_game_file(const GameWalk& walk, const std::vector<PictureChange>& changes, GamePlan& plan,
                    std::vector<WalkedPicture>& expected, PlanNotes& notes);

// Whether the plan writes the existing members as they are, each at the length its walk
// found: then they read as they did.
bool keeps_every_byte(const GameWalk& walk, const GamePlan& plan);

// The check of a plan: `walked` is the walk of the members as the plan writes them.
// Every picture must be where `expected` puts it, of its size, each part that did not
// change read from its own existing bytes and each that did from the plan's. Returns
// the first picture that would not read as planned (a picture past the expected ones
// included), or -1 when all do.
int check_plan(const GameWalk& walk, const std::vector<PictureChange>& changes, const GamePlan& plan,
               const std::vector<WalkedPicture>& expected, const GameWalk& walked);
