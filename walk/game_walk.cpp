// The walks of the five layouts, step by step as the converter takes them, in offsets
// where the converter moves streams: a member read past its end delivers nothing,
// and a picture's bytes there read as 0. Each walk ends where its driver ends, and a
// reading its driver reports an error for is marked as one.
#include "walk/game_walk.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "format/big_endian.h"
#include "format/colours.h"
#include "format/indexed.h"
#include "format/packed.h"
#include "format/screens.h"
#include "format/sets.h"
#include "format/size_tables.h"
#include "format/tile_layout.h"
#include "platform/stream_io.h"
#include "tilemap/reorder.h"
#include "walk/member_pieces.h"

uint64_t member_length(const MemberSource& member)
{
    // A plan, when there is one, decides the length: every bounds check of the walks then goes by
    // the planned member and not by the file as it stands.
    return member.plan != nullptr ? member.plan->length : member.file_length;
}

// Reads the member's own file content and ignores any plan. It may return fewer bytes than asked,
// 0 at or past the end, and leaves the rest of `out` untouched, so callers must look at the count.
size_t read_existing(const MemberSource& member, uint64_t at, uint8_t* out, size_t count)
{
    if (at >= member.file_length) return 0;
    // The subtraction cannot go below 0 after the check above, and it avoids forming at + count,
    // which could overflow.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(count, member.file_length - at));
    if (member.bytes != nullptr) {
        std::memcpy(out, member.bytes + at, wanted);
        return wanted;
    }
    // Seeking before every read lets callers ask for offsets in any order, with no stream position
    // to keep between calls.
    if (member.file == nullptr || !seek_to(member.file, at)) return 0;
    return std::fread(out, 1, wanted, member.file);
}

// Reads the member as its plan lays it out, or straight from the file without a plan. The planned
// read goes piece by piece until `delivered` bytes are filled, so the pieces must follow each
// other without gaps up to plan.length, or the loop would step past the last one.
size_t read_member(const GameSource& source, int member, uint64_t at, uint8_t* out, size_t count)
{
    const MemberSource& m = source.members[member];
    if (m.plan == nullptr) return read_existing(m, at, out, count);
    const MemberPlan& plan = *m.plan;
    if (at >= plan.length) return 0;
    const size_t delivered = static_cast<size_t>(std::min<uint64_t>(count, plan.length - at));
    auto piece = piece_at(plan, at);
    for (size_t done = 0; done < delivered; ++piece) {
        // Only the first piece can be entered in its middle. For a read of 60 bytes at 120, a
        // piece at 100 of length 50 gives within = 20 and n = 30; the next piece, at 150, gives
        // within = 0 and the other 30.
        const uint64_t within = at + done - piece->at;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(delivered - done, piece->length - within));
        uint8_t* const to = out + done;
        switch (piece->kind) {
            case PieceKind::COPY: {
                const size_t got = read_existing(m, piece->from + within, to, n);
                // A copied piece may reach past what the file gives. Those bytes become 0 and
                // still count as delivered, because the planned length holds, not the file's.
                std::memset(to + got, 0, n - got);
                break;
            }
            case PieceKind::ZEROS: std::memset(to, 0, n); break;
            case PieceKind::HELD: std::memcpy(to, source.store->data() + piece->from + within, n); break;
            case PieceKind::PICTURE:
                // The content of such a piece is not at hand here, so zeros stand in for it. The
                // flag tells the caller that something read was not the real data; nothing here
                // clears it again.
                std::memset(to, 0, n);
                source.unknown_bytes = true;
                break;
        }
        done += n;
    }
    return delivered;
}

int member_count(Mode mode)
{
    return mode == Mode::MODE_SET || mode == Mode::MODE_MULTISET ? 3 : 1;
}

namespace {

// What the steps of one walk share: the members they read and the result they fill in. `found` is
// a reference, so pictures gathered before a fault stay in the result.
struct Walk {
    const GameSource& source;
    GameWalk& found;

    uint64_t length(int member) const { return member_length(source.members[member]); }

    // Whether `count` bytes at `at` can be read whole, as a driver's checked read.
    bool whole(int member, uint64_t at, uint64_t count) const { return at + count <= length(member); }

    // A member the driver opens: false, with the open error, when there is none.
    bool opens(int member)
    {
        if (source.members[member].present) return true;
        found.fault = WalkFault::NO_MEMBER;
        found.failed_member = member;
        return false;
    }

    // Returns nothing, so that a void walk can record its fault and stop in one statement, `return
    // walk.fails(...)`.
    void fails(WalkFault kind) { found.fault = kind; }
};

}  // namespace

// Gives the map at `at` in row order, whatever its width. Columns, rows and their product are
// narrowed to int16_t for reorder_map, so callers pass sizes that a size table or a fixed layout
// gives.
std::vector<MapEntry> row_order_map(const GameSource& source, int member, uint64_t at, int columns, int rows)
{
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::vector<MapEntry> file_order(cells), row_order(cells);
    const size_t got =
        read_member(source, member, at, reinterpret_cast<uint8_t*>(file_order.data()), cells * sizeof(MapEntry));
    // A map cut short by the member's end is filled up with zero bytes, so that its missing
    // entries have pattern number 0.
    std::memset(reinterpret_cast<uint8_t*>(file_order.data()) + got, 0, cells * sizeof(MapEntry) - got);
    // reorder_map marks its source entries as placed after copying them. Only the scratch copy
    // gets those marks; row_order keeps the attributes as stored, which the pattern count
    // afterwards relies on.
    reorder_map(row_order.data(), file_order.data(), static_cast<int16_t>(columns), static_cast<int16_t>(rows),
                static_cast<int16_t>(cells));
    return row_order;
}

namespace {

// A tile map's pattern stream, from `stream_at` of the pattern member: one pattern
// skipped when its first entry says so, then those its walk takes. Where the stream
// stands afterwards is where the renderer leaves it: behind the last pattern taken, or
// at the member's end when that comes first.
uint64_t take_patterns(const Walk& walk, int member, uint64_t stream_at, const std::vector<MapEntry>& entries,
                       WalkedPicture& picture)
{
    picture.skips_pattern = skips_first_pattern(entries.data());
    const uint64_t start = stream_at + (picture.skips_pattern ? PATTERN_BYTES : 0);
    const size_t taken = patterns_taken_by_walk(entries.data(), entries.size());
    // The skipped pattern counts here but lies outside `pixels`. With 20 taken after a skip,
    // patterns_taken is 21 while `pixels` covers 20 patterns and starts one pattern later.
    picture.patterns_taken = static_cast<uint32_t>(taken + (picture.skips_pattern ? 1 : 0));
    picture.pixels = Span{static_cast<uint8_t>(member), start, PATTERN_BYTES * taken};
    const uint64_t length = walk.length(member);
    // `pixels` keeps its full length even past the member's end; only the stream position is cut.
    // With 64-byte patterns, start 64, 20 taken and a length of 1000, 1280 bytes are wanted, 936
    // delivered, and the stream stands at 1000.
    const uint64_t delivered = length > start ? std::min<uint64_t>(PATTERN_BYTES * taken, length - start) : 0;
    return start + delivered;
}

// One picture from three members: palette, map, patterns. Each member is opened only when its turn
// comes, so the order of the checks decides which fault is reported, and a short palette ends the
// walk before a missing map is noticed.
void walk_set(Walk& walk)
{
    if (!walk.opens(0)) return;
    if (!walk.whole(0, 0, RAW_PALETTE_BYTES)) return;  // no palette: no picture, no message
    if (!walk.opens(1)) return;
    const uint64_t map_length = walk.length(1);
    // This must come before the cast to int16_t below, which could turn a far too long map into a
    // small entry count: 262148 / 4 = 65537 would become 1.
    if (map_length > static_cast<uint64_t>(LARGEST_MAP_MEMBER)) return walk.fails(WalkFault::UNKNOWN_SIZE);
    int16_t columns = 0, rows = 0;
    lookup_cell_size(static_cast<int16_t>(map_length / 4), columns, rows);
    if (columns < 1 || rows < 1) return walk.fails(WalkFault::UNKNOWN_SIZE);
    if (!walk.opens(2)) return;
    WalkedPicture picture;
    picture.width = columns * CELL_PIXELS;
    picture.height = rows * CELL_PIXELS;
    picture.palette = Span{0, 0, RAW_PALETTE_BYTES};
    picture.map = Span{1, 0, map_length};
    const uint64_t after = take_patterns(walk, 2, 0, row_order_map(walk.source, 1, 0, columns, rows), picture);
    // The area starts at the member's first byte, so unlike `pixels` it includes a skipped
    // pattern.
    picture.area = Span{2, 0, after};
    walk.found.pictures.push_back(picture);
}

// Here all three members must be present before anything is read. Palettes and map blocks are
// found by the picture's number k, but patterns run on from one picture to the next, so the
// pictures must be walked in order.
void walk_multi_set(Walk& walk)
{
    for (int member = 0; member < 3; ++member)
        if (!walk.opens(member)) return;
    const uint64_t map_length = walk.length(1);
    int32_t block_size = 0;
    // A length that does not fit 32 bits is passed as -1 instead of being cut to some other length
    // that might look valid.
    lookup_map_block_size(
        map_length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? -1 : static_cast<int32_t>(map_length),
        block_size);
    walk.found.block_size = block_size;
    // Keeps a negative block size from becoming a huge size_t. The size is not refused here but by
    // the cell size check in the loop, so only once a whole palette and map block are found.
    const size_t block_bytes = static_cast<size_t>(std::max<int32_t>(block_size, 0));
    uint64_t stream_at = 0;
    for (size_t k = 0;; ++k) {
        if (!walk.whole(0, palette_record_at(k), RAW_PALETTE_BYTES)) return;  // the end
        const uint64_t map_at = map_block_at(block_bytes, k);
        if (!walk.whole(1, map_at, block_bytes)) return;  // the map member has no further block
        int16_t columns = 0, rows = 0;
        lookup_cell_size(static_cast<int16_t>(block_bytes / 4), columns, rows);
        if (columns < 1 || rows < 1) return walk.fails(WalkFault::UNKNOWN_SIZE);
        WalkedPicture picture;
        picture.width = columns * CELL_PIXELS;
        picture.height = rows * CELL_PIXELS;
        picture.palette = Span{0, palette_record_at(k), RAW_PALETTE_BYTES};
        picture.map = Span{1, map_at, block_bytes};
        const uint64_t after =
            take_patterns(walk, 2, stream_at, row_order_map(walk.source, 1, map_at, columns, rows), picture);
        // The padding depends on every pattern read, the skipped one included. It belongs to this
        // picture's area, and the next picture's patterns start behind it; a wrong count would
        // shift all later pictures.
        const uint64_t next = after + pattern_area_padding(picture.patterns_taken);
        picture.area = Span{2, stream_at, next - stream_at};
        walk.found.pictures.push_back(picture);
        stream_at = next;
    }
}

void walk_packed(Walk& walk)
{
    if (!walk.opens(0)) return;
    // Zeroed first, since a short file may fill only part of the probe and the layout is decided
    // from all of it.
    uint8_t probe[LAYOUT_PROBE_BYTES] = {};
    read_member(walk.source, 0, LAYOUT_PROBE_AT, probe, sizeof probe);
    walk.found.reads.push_back(Span{0, LAYOUT_PROBE_AT, LAYOUT_PROBE_BYTES});
    const bool one_palette = one_palette_layout(probe);
    walk.found.one_palette = one_palette;
    uint64_t stream_at = packed_patterns_at(one_palette);
    for (size_t k = 0;; ++k) {
        const uint64_t palette_at = packed_palette_at(k);
        if (!walk.whole(0, palette_at, RAW_PALETTE_BYTES)) return;
        uint8_t palette[RAW_PALETTE_BYTES];
        read_member(walk.source, 0, palette_at, palette, sizeof palette);
        // The end mark takes the place of a palette, so it is tested before the map is looked for.
        // Its bytes belong to no picture and are therefore noted as a separate read.
        if (ends_palettes(palette)) {
            walk.found.end_palette = true;
            walk.found.reads.push_back(Span{0, palette_at, RAW_PALETTE_BYTES});
            return;
        }
        const uint64_t map_at = packed_map_at(one_palette, k);
        if (!walk.whole(0, map_at, PACKED_MAP_BLOCK_BYTES)) return;
        WalkedPicture picture;
        picture.width = PACKED_COLUMNS * CELL_PIXELS;
        picture.height = PACKED_ROWS * CELL_PIXELS;
        picture.palette = Span{0, palette_at, RAW_PALETTE_BYTES};
        picture.map = Span{0, map_at, PACKED_MAP_BLOCK_BYTES};
        const uint64_t after = take_patterns(
            walk, 0, stream_at, row_order_map(walk.source, 0, map_at, PACKED_COLUMNS, PACKED_ROWS), picture);
        picture.area = Span{0, stream_at, after - stream_at};
        walk.found.pictures.push_back(picture);
        // No padding is added here: the next picture's patterns follow directly on the last one
        // taken.
        stream_at = after;
    }
}

void walk_screens(Walk& walk)
{
    if (!walk.opens(0)) return;
    // The number of records comes from the length alone, so no record needs a check of its own. A
    // screen has no map: its patterns follow its palette directly.
    const size_t records = screen_records_in(walk.length(0));
    for (size_t k = 0; k < records; ++k) {
        WalkedPicture picture;
        picture.width = SCREEN_COLUMNS * CELL_PIXELS;
        picture.height = SCREEN_ROWS * CELL_PIXELS;
        picture.palette = Span{0, screen_record_at(k), RAW_PALETTE_BYTES};
        picture.pixels = Span{0, screen_record_at(k) + RAW_PALETTE_BYTES, SCREEN_PATTERN_BYTES};
        walk.found.pictures.push_back(picture);
    }
}

// Reads the table entry at `at` (two big-endian words) and notes it read; false, the
// table ended, where the file holds no whole entry there.
bool read_table_entry(Walk& walk, uint64_t at, uint8_t (&fields)[INDEXED_TABLE_ENTRY_BYTES])
{
    if (!walk.whole(0, at, INDEXED_TABLE_ENTRY_BYTES)) {
        walk.found.table_end = TableEnd::NO_ENTRY;
        return false;
    }
    read_member(walk.source, 0, at, fields, INDEXED_TABLE_ENTRY_BYTES);
    walk.found.reads.push_back(Span{0, at, INDEXED_TABLE_ENTRY_BYTES});
    return true;
}

// Follows two tables in step, entry e of the palettes with entry e of the images. An end of either
// table or a short palette ends the walk without a fault, with the cause in table_end; only an
// unsupported image size is a fault.
void walk_indexed(Walk& walk)
{
    if (!walk.opens(0)) return;
    GameWalk& found = walk.found;
    for (size_t e = 0;; ++e) {
        // Set before anything can return, so it counts the entries completed: a walk that stops
        // within the third entry (e = 2) leaves 2.
        found.entries = e;
        const uint64_t palette_entry = palette_table_entry_at(e);
        uint8_t fields[INDEXED_TABLE_ENTRY_BYTES];
        if (!read_table_entry(walk, palette_entry, fields)) return;
        const uint32_t palette_at = be32_at(fields), palette_size = be32_at(fields + 4);
        if (ends_palette_table(palette_size)) {
            found.table_end = TableEnd::PALETTE_SIZE;
            return;
        }
        if (!walk.whole(0, palette_at, RAW_PALETTE_BYTES)) {
            // The driver ends the file here without a message.
            found.table_end = TableEnd::SHORT_PALETTE;
            const uint64_t length = walk.length(0);
            // The part of the palette that exists was still read, so it is noted; a palette
            // starting at or past the end leaves nothing to note.
            if (palette_at < length) found.reads.push_back(Span{0, palette_at, length - palette_at});
            return;
        }
        // Reuses `fields`, which is why the palette's offset and size were taken out before.
        if (!read_table_entry(walk, image_table_entry_at(e), fields)) return;
        const uint32_t image_at = be32_at(fields), image_size = be32_at(fields + 4);
        const EntryPictures sizes = pictures_for_entry_size(image_size);
        if (!sizes.supported) return walk.fails(WalkFault::UNSUPPORTED_ENTRY);
        found.entry_sizes.push_back(image_size);
        WalkedPicture first;
        first.width = sizes.first_width;
        first.height = sizes.first_height;
        first.palette = Span{0, palette_at, RAW_PALETTE_BYTES};
        // One byte a pixel. The range is not checked against the file's length, so a picture may
        // reach past the end.
        first.pixels = Span{0, image_at, static_cast<uint64_t>(first.width) * static_cast<uint64_t>(first.height)};
        first.entry = static_cast<int>(e);
        found.pictures.push_back(first);
        if (sizes.second_height > 0) {
            WalkedPicture second = first;
            second.width = sizes.second_width;
            second.height = sizes.second_height;
            // The second picture's pixels follow the first's without a gap: a first picture of 16
            // x 8 at offset 1000 takes 128 bytes, so the second starts at 1128. It shares the
            // palette and entry number copied from the first.
            second.pixels =
                Span{0, first.pixels.end(), static_cast<uint64_t>(second.width) * static_cast<uint64_t>(second.height)};
            second.second = true;
            found.pictures.push_back(second);
        }
    }
}

}  // namespace

GameWalk walk_game_file(Mode mode, const GameSource& source)
{
    GameWalk found;
    found.mode = mode;
    // Lengths are noted before the walk, so they are there even when it stops at its first step.
    for (int member = 0; member < member_count(mode); ++member)
        found.lengths[member] = member_length(source.members[member]);
    Walk walk{source, found};
    switch (mode) {
        case Mode::MODE_SET: walk_set(walk); break;
        case Mode::MODE_MULTISET: walk_multi_set(walk); break;
        case Mode::MODE_PACKED: walk_packed(walk); break;
        case Mode::MODE_SCREENS: walk_screens(walk); break;
        case Mode::MODE_INDEXED: walk_indexed(walk); break;
        default: break;
    }
    return found;
}
