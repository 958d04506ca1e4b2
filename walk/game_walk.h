#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "format/mode.h"
#include "format/tile_layout.h"

// A game file as the converter reads it: which bytes of which member make each of its
// pictures, and which other bytes the reading looks at (tables, the layout probe, the
// palette that ends a packed file), and the fault that ends the reading, where one
// does. Found by walking the file by each mode's rules (format/), from its members on
// the host's streams or in memory, or from the members as a plan of the pack tool
// would write them (member_pieces.h). The walk writes nothing and keeps no run state.

using FileBytes = std::vector<uint8_t>;

// Bytes of one member: [at, at + length). The member's bytes past its end read as 0.
struct Span {
    uint8_t member = 0;  // 0 to 2: palettes, maps, patterns of a set; 0 for a one-file mode
    uint64_t at = 0;
    uint64_t length = 0;
    uint64_t end() const { return at + length; }
};

inline bool overlap(const Span& a, const Span& b)
{
    return a.member == b.member && a.length > 0 && b.length > 0 && a.at < b.end() && b.at < a.end();
}

// One picture of the file, in the converter's order.
struct WalkedPicture {
    int width = 0;  // in pixels
    int height = 0;
    Span palette;  // its raw palette, 512 bytes
    // Modes 0 to 2: its map (mode 0: the whole map member); the other modes: empty.
    Span map;
    // What its pixels are read from: modes 0 to 2 the patterns that its map's walk
    // takes, behind a skipped one; mode 3 the record's 1120 patterns; mode 4 its rows.
    Span pixels;
    // Modes 0 to 2: where its pattern stream starts (at the skipped pattern, if any);
    // mode 1 to where the next image's starts, padding included.
    Span area;
    bool skips_pattern = false;   // modes 0 to 2: its map's first entry skips one pattern
    uint32_t patterns_taken = 0;  // modes 0 to 2: the patterns passed, the skipped one included
    int entry = -1;               // mode 4: its entry, from 0
    bool second = false;          // mode 4: the 48-pixel-wide picture of its entry
};

// How a mode 4 file's tables end.
enum class TableEnd {
    PALETTE_SIZE,   // a palette entry whose size is not 512
    NO_ENTRY,       // a table entry cut by the end of the file
    SHORT_PALETTE,  // a palette entry whose palette the file cuts short
};

// The faults that end a walk where the converter reports an error.
enum class WalkFault {
    NONE,
    NO_MEMBER,          // a member (or the file) is not there
    UNKNOWN_SIZE,       // a map's entry count that the cell size table does not give
    UNSUPPORTED_ENTRY,  // a mode 4 image entry of a size no picture pair has
};

struct GameWalk {
    Mode mode = Mode::MODE_SET;
    std::vector<WalkedPicture> pictures;
    std::vector<Span> reads;  // the other bytes the walk reads, each a span
    uint64_t lengths[3] = {};
    // The reading that the converter reports an error for, where the walk ends in one
    // (NO_MEMBER with `failed_member` for a member that is not there).
    WalkFault fault = WalkFault::NONE;
    int failed_member = -1;
    // Mode 1: the map member's block size. Mode 2: the layout. Mode 4: how the tables
    // end, at entry `entries`.
    int32_t block_size = 0;
    bool one_palette = true;
    bool end_palette = false;  // mode 2: the walk ended at the palette that ends the file
    size_t entries = 0;
    std::vector<uint32_t> entry_sizes;  // mode 4: each entry's size field
    TableEnd table_end = TableEnd::NO_ENTRY;
};

// The members of a game file as a walk reads them.
struct MemberPlan;  // member_pieces.h
struct MemberSource {
    bool present = false;              // there is such a file (or the plan writes one)
    std::FILE* file = nullptr;         // the existing member, when there is one
    uint64_t file_length = 0;          // its length
    const uint8_t* bytes = nullptr;    // all of its bytes, when they are held in memory
    const MemberPlan* plan = nullptr;  // set: read the member as the plan writes it
};

// The length of the member that a walk reads.
uint64_t member_length(const MemberSource& member);
struct GameSource {
    MemberSource members[3];
    const FileBytes* store = nullptr;  // the bytes a plan holds
    // Set when a walk came upon bytes of a plan that are only made while writing.
    mutable bool unknown_bytes = false;
};

// The bytes of a member at [at, at + count) into `out`; the count delivered, fewer at
// its end. The existing member's bytes at [at, at + count), the same without a plan.
size_t read_member(const GameSource& source, int member, uint64_t at, uint8_t* out, size_t count);
size_t read_existing(const MemberSource& member, uint64_t at, uint8_t* out, size_t count);

// The map of `columns` x `rows` cells at `at` of a member, read in file order and put
// in row order as the drivers give it to the renderer.
std::vector<MapEntry> row_order_map(const GameSource& source, int member, uint64_t at, int columns, int rows);

// The members a mode's game file has: 3 for the sets, else 1.
int member_count(Mode mode);

// Walks the game file as the converter of `mode` reads it.
GameWalk walk_game_file(Mode mode, const GameSource& source);
