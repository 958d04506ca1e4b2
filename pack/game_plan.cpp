#include "pack/game_plan.h"

#include <algorithm>

#include "format/big_endian.h"
#include "format/colours.h"
#include "format/indexed.h"
#include "format/packed.h"
#include "format/screens.h"
#include "format/sets.h"
#include "format/tile_layout.h"

namespace {

// The bytes a member's plan puts somewhere, the existing bytes being kept everywhere
// else.
struct Claim {
    uint64_t at = 0;
    uint64_t length = 0;
    PieceKind kind = PieceKind::ZEROS;
    uint64_t from = 0;
    int picture = -1;
    PartKind part = PartKind::OTHER;
    uint64_t end() const { return at + length; }
};

struct Planner {
    const GameWalk& walk;
    const std::vector<PictureChange>& changes;
    GamePlan& plan;
    std::vector<WalkedPicture>& expected;
    PlanNotes& notes;
    std::vector<Claim> claims[3];

    size_t existing() const { return walk.pictures.size(); }
    uint64_t old_length(int member) const { return walk.lengths[member]; }

    uint64_t hold(const uint8_t* bytes, size_t count)
    {
        const uint64_t at = plan.store.size();
        plan.store.insert(plan.store.end(), bytes, bytes + count);
        return at;
    }

    void claim_held(int member, uint64_t at, const uint8_t* bytes, size_t count, int picture, PartKind part)
    {
        claims[member].push_back(Claim{at, count, PieceKind::HELD, hold(bytes, count), picture, part});
    }
    void claim_copy(int member, uint64_t at, uint64_t length, uint64_t from)
    {
        claims[member].push_back(Claim{at, length, PieceKind::COPY, from, -1, PartKind::OTHER});
    }
    void claim_zeros(int member, uint64_t at, uint64_t length)
    {
        claims[member].push_back(Claim{at, length, PieceKind::ZEROS, 0, -1, PartKind::OTHER});
    }
    void claim_picture(int member, uint64_t at, uint64_t length, uint64_t from, int picture)
    {
        claims[member].push_back(Claim{at, length, PieceKind::PICTURE, from, picture, PartKind::PIXELS});
    }
};

// The existing bytes of [from, to) in their place: past the existing member's end,
// zeros.
void keep_existing(MemberPlan& out, uint64_t from, uint64_t to, uint64_t old_length)
{
    if (from >= to) return;
    if (from < old_length) {
        const uint64_t end = std::min(to, old_length);
        out.pieces.push_back(Piece{PieceKind::COPY, from, end - from, from});
        from = end;
    }
    if (from < to) out.pieces.push_back(Piece{PieceKind::ZEROS, from, to - from});
}

// The pieces of a member of `length` bytes: the claims, in order, and the existing
// bytes between them. False when two claims overlap.
bool emit_member(std::vector<Claim>& claims, uint64_t length, uint64_t old_length, MemberPlan& out)
{
    claims.erase(std::remove_if(claims.begin(), claims.end(), [](const Claim& c) { return c.length == 0; }),
                 claims.end());
    std::stable_sort(claims.begin(), claims.end(), [](const Claim& a, const Claim& b) { return a.at < b.at; });
    out.pieces.clear();
    uint64_t at = 0;
    for (const Claim& claim : claims) {
        if (claim.at < at) return false;
        if (claim.at >= length) break;
        keep_existing(out, at, claim.at, old_length);
        const uint64_t end = std::min(claim.end(), length);
        out.pieces.push_back(Piece{claim.kind, claim.at, end - claim.at, claim.from, claim.picture, claim.part});
        at = end;
    }
    keep_existing(out, at, length, old_length);
    out.length = length;
    return true;
}

uint64_t claims_end(const std::vector<Claim>& claims)
{
    uint64_t end = 0;
    for (const Claim& claim : claims) end = std::max(end, claim.end());
    return end;
}

// Mode 3: every record in its place, the records to add behind the last one.
void plan_screens(Planner& p)
{
    for (size_t i = 0; i < p.changes.size(); ++i) {
        const PictureChange& change = p.changes[i];
        WalkedPicture picture;
        if (i < p.existing()) {
            picture = p.walk.pictures[i];
        } else {
            picture.width = change.width;
            picture.height = change.height;
            picture.palette = Span{0, screen_record_at(i), RAW_PALETTE_BYTES};
            picture.pixels = Span{0, picture.palette.end(), SCREEN_PATTERN_BYTES};
            p.claim_zeros(0, picture.pixels.end(), SCREEN_RECORD_PADDING);
        }
        if (change.palette_new)
            p.claim_held(0, picture.palette.at, change.palette, RAW_PALETTE_BYTES, static_cast<int>(i),
                         PartKind::PALETTE);
        if (change.pixels_new) p.claim_picture(0, picture.pixels.at, picture.pixels.length, 0, static_cast<int>(i));
        p.expected.push_back(picture);
    }
    p.plan.member[0].length = std::max(p.old_length(0), claims_end(p.claims[0]));
}

// A tile map's pattern stream placed at `stream_at`: the skipped pattern (the existing
// one, moved with it when `from` differs), then its new patterns.
void place_new_patterns(Planner& p, int member, size_t i, uint64_t stream_at, uint64_t from, WalkedPicture& picture)
{
    const PictureChange& change = p.changes[i];
    const uint64_t skipped = change.skips_pattern ? PATTERN_BYTES : 0;
    if (skipped > 0 && stream_at != from) p.claim_copy(member, stream_at, skipped, from);
    p.claim_held(member, stream_at + skipped, change.patterns.data(), change.patterns.size(), static_cast<int>(i),
                 PartKind::PIXELS);
    picture.pixels = Span{static_cast<uint8_t>(member), stream_at + skipped, change.patterns.size()};
    picture.skips_pattern = change.skips_pattern;
    picture.patterns_taken = static_cast<uint32_t>(change.patterns.size() / PATTERN_BYTES + (skipped > 0 ? 1 : 0));
}

// The pattern streams of the existing pictures of modes 1 and 2, one behind the other
// from the first one's start, each area (mode 1: its patterns and its padding to the
// next sector; mode 2: its patterns) where it was until one before it changes its
// length: from there on each is moved back as a whole, and what lies behind the last
// one with them. `realize` lays the areas out at their whole length also where the
// existing member ends inside them, as the converter reads them once the member is
// longer. Returns where the stream stands behind the last one, and sets `moved`.
uint64_t plan_pattern_streams(Planner& p, int member, bool padded, bool realize, bool& moved)
{
    const size_t n = p.existing();
    uint64_t at = n > 0 ? p.walk.pictures[0].area.at : 0;
    moved = false;
    for (size_t i = 0; i < n; ++i) {
        const WalkedPicture& old = p.walk.pictures[i];
        const PictureChange& change = p.changes[i];
        WalkedPicture& picture = p.expected[i];
        const uint64_t old_next = old.area.end();
        const uint64_t old_whole =
            padded ? pattern_area_bytes(old.patterns_taken) : PATTERN_BYTES * static_cast<uint64_t>(old.patterns_taken);
        uint64_t next = 0;
        if (!change.pixels_new) {
            if (moved) {
                p.claim_copy(member, at, old_whole, old.area.at);
                picture.pixels.at = at + (old.skips_pattern ? PATTERN_BYTES : 0);
                next = at + old_whole;
            } else {
                next = realize ? at + old_whole : old_next;
            }
        } else {
            place_new_patterns(p, member, i, at, old.area.at, picture);
            const uint64_t taken = picture.patterns_taken;
            const uint64_t whole = padded ? pattern_area_bytes(taken) : PATTERN_BYTES * taken;
            if (whole > old_whole) {
                p.notes.moved_behind[i] = whole - old_whole;
                p.notes.moved_member[i] = member;
                if (padded) p.claim_zeros(member, at + PATTERN_BYTES * taken, whole - PATTERN_BYTES * taken);
            } else if (padded && moved) {
                // The rest of the area, the padding and what the patterns no longer need,
                // comes with it.
                p.claim_copy(member, at + PATTERN_BYTES * taken, whole - PATTERN_BYTES * taken,
                             old.area.at + PATTERN_BYTES * taken);
            }
            next = at + whole;
        }
        picture.area = Span{static_cast<uint8_t>(member), at, next - at};
        if (!moved && next != old_next) moved = true;
        at = next;
    }
    return at;
}

// The tile-map pictures added behind the existing ones, laid out as a new file lays
// them out from `at`: each pattern stream, padded to the next sector in mode 1.
uint64_t plan_added_pattern_streams(Planner& p, int member, bool padded, uint64_t at)
{
    for (size_t i = p.existing(); i < p.changes.size(); ++i) {
        WalkedPicture& picture = p.expected[i];
        place_new_patterns(p, member, i, at, at, picture);
        const uint64_t taken = picture.patterns_taken;
        const uint64_t whole = padded ? pattern_area_bytes(taken) : PATTERN_BYTES * taken;
        if (padded) p.claim_zeros(member, at + PATTERN_BYTES * taken, whole - PATTERN_BYTES * taken);
        picture.area = Span{static_cast<uint8_t>(member), at, whole};
        at += whole;
    }
    return at;
}

// Ends a member of pattern streams (the existing ones up to streams_end, the added ones
// up to added_end): what lay behind the last existing stream moves back with them,
// behind the added ones where those take its first bytes, or stays. Returns the
// member's length: that, the added streams, and new patterns that run past the
// existing end; the padding of a grown stream that nothing follows is not written.
uint64_t finish_pattern_member(Planner& p, int member, uint64_t streams_end, uint64_t added_end, bool moved)
{
    const uint64_t old_end = p.existing() > 0 ? p.walk.pictures.back().area.end() : 0;
    const uint64_t length = p.old_length(member);
    const uint64_t added = added_end - streams_end;
    if (moved && length > old_end + added) p.claim_copy(member, added_end, length - old_end - added, old_end + added);
    uint64_t end = moved ? streams_end + (length > old_end ? length - old_end : 0) : length;
    if (added > 0) end = std::max(end, added_end);
    for (const Claim& claim : p.claims[member])
        if (claim.kind != PieceKind::ZEROS) end = std::max(end, claim.end());
    return end;
}

void plan_single_set(Planner& p)
{
    const PictureChange& change = p.changes[0];
    WalkedPicture picture;
    if (p.existing() > 0) {
        picture = p.walk.pictures[0];
    } else {
        picture.width = change.width;
        picture.height = change.height;
        picture.palette = Span{0, 0, RAW_PALETTE_BYTES};
    }
    if (change.palette_new) p.claim_held(0, 0, change.palette, RAW_PALETTE_BYTES, 0, PartKind::PALETTE);
    p.plan.member[0].length = std::max(p.old_length(0), claims_end(p.claims[0]));

    // The map member is the map: its length gives the size. The same size keeps the
    // existing member's few bytes behind its entries.
    uint64_t map_length = p.old_length(1);
    if (change.pixels_new) {
        const bool same_size = p.existing() > 0 && picture.width == change.width && picture.height == change.height;
        if (!same_size) map_length = change.map.size();
        p.claim_held(1, 0, change.map.data(), change.map.size(), 0, PartKind::MAP);
        picture.width = change.width;
        picture.height = change.height;
    }
    picture.map = Span{1, 0, map_length};
    p.plan.member[1].length = map_length;

    uint64_t length = p.old_length(2);
    if (change.pixels_new) {
        const uint64_t old_end = p.existing() > 0 ? PATTERN_BYTES * p.walk.pictures[0].patterns_taken : 0;
        place_new_patterns(p, 2, 0, 0, 0, picture);
        const uint64_t new_end = PATTERN_BYTES * picture.patterns_taken;
        if (p.existing() > 0 && new_end > old_end) {
            p.notes.moved_behind[0] = new_end - old_end;
            p.notes.moved_member[0] = 2;
            if (length > old_end) {
                p.claim_copy(2, new_end, length - old_end, old_end);
                length += new_end - old_end;
            }
        }
        length = std::max(length, new_end);
        picture.area = Span{2, 0, new_end};
    }
    p.plan.member[2].length = length;
    p.expected.push_back(picture);
}

void plan_multi_set(Planner& p, bool realize)
{
    const size_t count = p.changes.size();
    const PictureChange& first = p.changes[0];
    const size_t block_size = p.existing() > 0 ? static_cast<size_t>(p.walk.block_size)
                                               : static_cast<size_t>(first.width / CELL_PIXELS) *
                                                     static_cast<size_t>(first.height / CELL_PIXELS) * sizeof(MapEntry);
    const size_t stride = sector_padded(block_size);
    for (size_t i = 0; i < count; ++i) {
        const PictureChange& change = p.changes[i];
        WalkedPicture picture = i < p.existing() ? p.walk.pictures[i] : WalkedPicture{};
        picture.width = change.width;
        picture.height = change.height;
        picture.palette = Span{0, palette_record_at(i), RAW_PALETTE_BYTES};
        picture.map = Span{1, map_block_at(block_size, i), block_size};
        if (change.palette_new)
            p.claim_held(0, picture.palette.at, change.palette, RAW_PALETTE_BYTES, static_cast<int>(i),
                         PartKind::PALETTE);
        if (change.pixels_new)
            p.claim_held(1, picture.map.at, change.map.data(), change.map.size(), static_cast<int>(i), PartKind::MAP);
        p.expected.push_back(picture);
    }
    // Each record, the last one up to its palette; the map member at a length the map
    // block table knows for the blocks, the existing one while it holds them.
    p.plan.member[0].length = std::max(p.old_length(0), palette_record_at(count - 1) + RAW_PALETTE_BYTES);
    const uint64_t map_length = p.old_length(1);
    p.plan.member[1].length = p.existing() > 0 && count <= map_length / stride
                                  ? map_length
                                  : multi_set_map_length(static_cast<int32_t>(block_size), count);

    bool moved = false;
    const uint64_t streams_end = plan_pattern_streams(p, 2, true, realize, moved);
    const uint64_t added_end = plan_added_pattern_streams(p, 2, true, streams_end);
    p.plan.member[2].length = finish_pattern_member(p, 2, streams_end, added_end, moved);
}

void plan_packed(Planner& p, bool realize)
{
    const size_t count = p.changes.size();
    const bool fresh = p.existing() == 0;
    const bool one_palette = fresh ? count == 1 : p.walk.one_palette;
    for (size_t i = 0; i < count; ++i) {
        const PictureChange& change = p.changes[i];
        WalkedPicture picture = fresh ? WalkedPicture{} : p.walk.pictures[i];
        picture.width = change.width;
        picture.height = change.height;
        if (fresh) {
            picture.palette = Span{0, packed_palette_at(i), RAW_PALETTE_BYTES};
            picture.map = Span{0, packed_map_at(one_palette, i), PACKED_MAP_BLOCK_BYTES};
        }
        if (change.palette_new)
            p.claim_held(0, picture.palette.at, change.palette, RAW_PALETTE_BYTES, static_cast<int>(i),
                         PartKind::PALETTE);
        if (change.pixels_new)
            p.claim_held(0, picture.map.at, change.map.data(), change.map.size(), static_cast<int>(i), PartKind::MAP);
        p.expected.push_back(picture);
    }
    bool moved = false;
    uint64_t streams_end = plan_pattern_streams(p, 0, false, realize, moved);
    if (fresh) streams_end = packed_patterns_at(one_palette);
    const uint64_t added_end = plan_added_pattern_streams(p, 0, false, streams_end);
    p.plan.member[0].length = finish_pattern_member(p, 0, streams_end, added_end, moved);
}

// Mode 4.
struct EntryPlan {
    std::vector<size_t> pictures;
    bool existed = false;
    uint32_t size_field = 0;
    bool move_data = false;
    bool move_palette = false;
};

void put_table_entry(Planner& p, uint64_t at, uint64_t offset, uint32_t size)
{
    uint8_t fields[INDEXED_TABLE_ENTRY_BYTES];
    put_be32(fields, static_cast<uint32_t>(offset));
    put_be32(fields + 4, size);
    p.claim_held(0, at, fields, sizeof fields, -1, PartKind::OTHER);
}

void plan_indexed(Planner& p)
{
    const GameWalk& walk = p.walk;
    const size_t n = p.existing();
    std::vector<EntryPlan> entries(walk.entries);
    for (size_t i = 0; i < n; ++i) entries[static_cast<size_t>(walk.pictures[i].entry)].pictures.push_back(i);
    for (size_t e = 0; e < entries.size(); ++e) {
        entries[e].existed = true;
        entries[e].size_field = walk.entry_sizes[e];
    }
    for (size_t i = n; i < p.changes.size(); ++i) {
        if (p.changes[i].width == NARROW_WIDTH && !entries.empty())
            entries.back().pictures.push_back(i);
        else
            entries.push_back(EntryPlan{{i}});
    }
    const size_t old_entries = walk.entries, new_entries = entries.size();

    // The tables' new entries and the entry that closes them: their bytes must be free.
    std::vector<Span> growth;
    if (new_entries > old_entries) {
        growth.push_back(Span{0, image_table_entry_at(old_entries),
                              INDEXED_TABLE_ENTRY_BYTES * static_cast<uint64_t>(new_entries - old_entries)});
        growth.push_back(Span{0, palette_table_entry_at(old_entries),
                              INDEXED_TABLE_ENTRY_BYTES * static_cast<uint64_t>(new_entries - old_entries + 1)});
    }
    const auto stays_free = [&](const Span& span) {
        for (const Span& grown : growth)
            if (overlap(span, grown)) return false;
        return true;
    };
    // Whether a part of entry e lies where nothing else is read: no table entry, no
    // other entry's palette or pixels, no other part of its own (its pictures share the
    // palette).
    const auto alone = [&](const Span& span, size_t e, size_t self, bool is_palette) {
        if (!stays_free(span)) return false;
        for (const Span& read : walk.reads)
            if (overlap(span, read)) return false;
        for (size_t j = 0; j < n; ++j) {
            const WalkedPicture& other = walk.pictures[j];
            const bool same_entry = static_cast<size_t>(other.entry) == e;
            if ((!same_entry || !is_palette) && overlap(span, other.palette)) return false;
            if ((is_palette || j != self) && overlap(span, other.pixels)) return false;
        }
        return true;
    };

    uint64_t append_at = p.old_length(0);
    for (const Span& read : walk.reads) append_at = std::max(append_at, read.end());
    for (const Span& grown : growth) append_at = std::max(append_at, grown.end());
    append_at = std::max(append_at, palette_table_entry_at(new_entries) + INDEXED_TABLE_ENTRY_BYTES);
    for (const WalkedPicture& picture : walk.pictures)
        append_at = std::max({append_at, picture.palette.end(), picture.pixels.end()});

    p.expected.resize(p.changes.size());
    for (size_t i = 0; i < n; ++i) p.expected[i] = walk.pictures[i];
    uint64_t cursor = append_at;
    for (size_t e = 0; e < new_entries; ++e) {
        EntryPlan& entry = entries[e];
        const size_t first = entry.pictures[0];
        const PictureChange& head = p.changes[first];
        const int second_height = entry.pictures.size() > 1 ? p.changes[entry.pictures[1]].height : 0;
        if (entry.existed) {
            size_t old_pictures = 0;
            for (size_t j = 0; j < n; ++j)
                if (static_cast<size_t>(walk.pictures[j].entry) == e) ++old_pictures;
            bool same_sizes = old_pictures == entry.pictures.size();
            for (size_t k = 0; same_sizes && k < entry.pictures.size(); ++k)
                same_sizes = p.changes[entry.pictures[k]].height == walk.pictures[entry.pictures[k]].height;
            if (!same_sizes) {
                entry.size_field = entry_size_for(head.height, second_height);
                entry.move_data = true;
            }
            for (const size_t i : entry.pictures) {
                if (i >= n) continue;
                const Span& pixels = walk.pictures[i].pixels;
                if (p.changes[i].pixels_new ? !alone(pixels, e, i, false) : !stays_free(pixels)) entry.move_data = true;
            }
            const Span& palette = walk.pictures[first].palette;
            entry.move_palette = head.palette_new ? !alone(palette, e, first, true) : !stays_free(palette);
        } else {
            entry.size_field = entry_size_for(head.height, second_height);
            entry.move_data = entry.move_palette = true;
        }

        // The palette: over its own bytes, or at the end with its table entry there.
        Span palette = entry.existed ? walk.pictures[first].palette : Span{};
        if (entry.move_palette) {
            const Span old_palette = palette;
            palette = Span{0, cursor, RAW_PALETTE_BYTES};
            if (head.palette_new)
                p.claim_held(0, cursor, head.palette, RAW_PALETTE_BYTES, static_cast<int>(first), PartKind::PALETTE);
            else
                p.claim_copy(0, cursor, RAW_PALETTE_BYTES, old_palette.at);
            cursor += RAW_PALETTE_BYTES;
            put_table_entry(p, palette_table_entry_at(e), palette.at, INDEXED_PALETTE_SIZE);
            if (entry.existed) p.notes.moved_to_end[first] = true;
        } else if (head.palette_new) {
            p.claim_held(0, palette.at, head.palette, RAW_PALETTE_BYTES, static_cast<int>(first), PartKind::PALETTE);
        }

        // The pixels: each picture over its own, or the entry's all at the end.
        uint64_t data_at = entry.move_data ? cursor : walk.pictures[first].pixels.at;
        for (const size_t i : entry.pictures) {
            const PictureChange& change = p.changes[i];
            WalkedPicture& picture = p.expected[i];
            const uint64_t bytes = static_cast<uint64_t>(change.width) * static_cast<uint64_t>(change.height);
            const Span old_pixels = i < n ? walk.pictures[i].pixels : Span{};
            picture.width = change.width;
            picture.height = change.height;
            picture.entry = static_cast<int>(e);
            picture.second = i != first;
            picture.palette = palette;
            picture.pixels = Span{0, data_at, bytes};
            if (change.pixels_new)
                p.claim_picture(0, data_at, bytes, 0, static_cast<int>(i));
            else if (entry.move_data)
                p.claim_copy(0, data_at, bytes, old_pixels.at);
            if (entry.move_data && entry.existed) p.notes.moved_to_end[i] = true;
            data_at += bytes;
        }
        if (entry.move_data) {
            put_table_entry(p, image_table_entry_at(e), cursor, entry.size_field);
            cursor = data_at;
        }
    }
    // The entry that ends the tables, where they grew, or where the file grows and a
    // palette it cut short would be read whole.
    const bool grows = claims_end(p.claims[0]) > p.old_length(0);
    if (new_entries > old_entries || (walk.table_end == TableEnd::SHORT_PALETTE && grows)) {
        const uint8_t closing[INDEXED_TABLE_ENTRY_BYTES] = {};
        p.claim_held(0, palette_table_entry_at(new_entries), closing, sizeof closing, -1, PartKind::OTHER);
    }
    p.plan.member[0].length = std::max(p.old_length(0), claims_end(p.claims[0]));
}

bool run_planner(const GameWalk& walk, const std::vector<PictureChange>& changes, GamePlan& plan,
                 std::vector<WalkedPicture>& expected, PlanNotes& notes, bool realize)
{
    plan = GamePlan{};
    plan.members = member_count(walk.mode);
    expected.clear();
    notes = PlanNotes{};
    notes.moved_behind.assign(changes.size(), 0);
    notes.moved_member.assign(changes.size(), -1);
    notes.moved_to_end.assign(changes.size(), false);
    Planner p{walk, changes, plan, expected, notes, {}};
    switch (walk.mode) {
        case Mode::MODE_SET: plan_single_set(p); break;
        case Mode::MODE_MULTISET: plan_multi_set(p, realize); break;
        case Mode::MODE_PACKED: plan_packed(p, realize); break;
        case Mode::MODE_SCREENS: plan_screens(p); break;
        case Mode::MODE_INDEXED: plan_indexed(p); break;
        default: return false;
    }
    for (int member = 0; member < plan.members; ++member) {
        if (!emit_member(p.claims[member], plan.member[member].length, walk.lengths[member], plan.member[member])) {
            notes.clash = 0;
            for (const Claim& claim : p.claims[member])
                if (claim.picture >= 0) {
                    notes.clash = claim.picture;
                    break;
                }
            return false;
        }
    }
    return true;
}

}  // namespace

bool plan_game_file(const GameWalk& walk, const std::vector<PictureChange>& changes, GamePlan& plan,
                    std::vector<WalkedPicture>& expected, PlanNotes& notes)
{
    if (!run_planner(walk, changes, plan, expected, notes, false)) return false;
    // A pattern stream that the existing member cuts short is read at its whole length
    // once the member grows past its end: then the streams behind it are laid out so.
    const bool streams = walk.mode == Mode::MODE_MULTISET || walk.mode == Mode::MODE_PACKED;
    const int member = walk.mode == Mode::MODE_MULTISET ? 2 : 0;
    if (streams && plan.member[member].length > walk.lengths[member])
        return run_planner(walk, changes, plan, expected, notes, true);
    return true;
}

namespace {

// Whether the plan reads `part` of the new span from the existing bytes of `old`
// (moved alike, or zeros where both lie past the existing member's end).
bool reads_existing(const MemberPlan& plan, const Span& span, const Span& old, uint64_t old_length)
{
    if (span.length != old.length) return false;
    auto piece = piece_at(plan, span.at);
    uint64_t at = span.at;
    for (; at < span.end() && piece != plan.pieces.end(); ++piece) {
        const uint64_t end = std::min(span.end(), piece->end());
        const uint64_t old_at = old.at + (at - span.at);
        switch (piece->kind) {
            case PieceKind::COPY: {
                const uint64_t from = piece->from + (at - piece->at);
                if (from != old_at && !(from >= old_length && old_at >= old_length)) return false;
                break;
            }
            case PieceKind::ZEROS:
                if (old_at < old_length) return false;
                break;
            default: return false;
        }
        at = end;
    }
    // Past the member's end both read as zeros.
    return at >= span.end() || old.at + (at - span.at) >= old_length;
}

// Whether the plan reads the new span from picture `picture`'s own new bytes.
bool reads_new(const MemberPlan& plan, const Span& span, int picture, PartKind part)
{
    if (span.end() > plan.length) return false;
    auto piece = piece_at(plan, span.at);
    for (uint64_t at = span.at; at < span.end(); ++piece) {
        if (piece == plan.pieces.end() || piece->picture != picture || piece->part != part) return false;
        if (piece->kind != PieceKind::HELD && piece->kind != PieceKind::PICTURE) return false;
        at = piece->end();
    }
    return true;
}

bool same_span(const Span& a, const Span& b)
{
    return a.member == b.member && a.at == b.at && a.length == b.length;
}

}  // namespace

int check_plan(const GameWalk& walk, const std::vector<PictureChange>& changes, const GamePlan& plan,
               const std::vector<WalkedPicture>& expected, const GameWalk& walked)
{
    if (walked.fault != WalkFault::NONE) return 0;
    const size_t n = walk.pictures.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        if (i >= walked.pictures.size()) return static_cast<int>(i);
        const WalkedPicture& got = walked.pictures[i];
        const WalkedPicture& want = expected[i];
        if (got.width != want.width || got.height != want.height || !same_span(got.palette, want.palette) ||
            !same_span(got.map, want.map) || !same_span(got.pixels, want.pixels))
            return static_cast<int>(i);
        const PictureChange& change = changes[i];
        const bool existed = i < n;
        const auto part_reads = [&](const Span& span, const Span& old, bool is_new, int owner, PartKind part) {
            const MemberPlan& member = plan.member[span.member];
            return is_new ? reads_new(member, span, owner, part)
                          : existed && reads_existing(member, span, old, walk.lengths[old.member]);
        };
        // An entry's two pictures share its palette, which the first one owns.
        const bool owns_palette = !want.second;
        const int palette_owner = owns_palette ? static_cast<int>(i) : static_cast<int>(i) - 1;
        const bool palette_new = owns_palette ? change.palette_new : changes[i - 1].palette_new;
        const Span old_palette = existed ? walk.pictures[i].palette : Span{};
        if (!part_reads(want.palette, old_palette, palette_new, palette_owner, PartKind::PALETTE))
            return static_cast<int>(i);
        if (want.map.length > 0) {
            // A map member's bytes behind the entries are not read.
            Span map = want.map;
            map.length = static_cast<uint64_t>(want.width / CELL_PIXELS) *
                         static_cast<uint64_t>(want.height / CELL_PIXELS) * sizeof(MapEntry);
            Span old_map = existed ? walk.pictures[i].map : Span{};
            old_map.length = map.length;
            if (!part_reads(map, old_map, change.pixels_new, static_cast<int>(i), PartKind::MAP))
                return static_cast<int>(i);
        }
        const Span old_pixels = existed ? walk.pictures[i].pixels : Span{};
        if (!part_reads(want.pixels, old_pixels, change.pixels_new, static_cast<int>(i), PartKind::PIXELS))
            return static_cast<int>(i);
    }
    return walked.pictures.size() > expected.size() ? static_cast<int>(expected.size()) : -1;
}

// Whether a plan writes the existing members as they are, each at the length it had
// when it was walked: then they read as they did.
bool keeps_every_byte(const GameWalk& walk, const GamePlan& plan)
{
    for (int m = 0; m < plan.members; ++m) {
        const MemberPlan& member = plan.member[m];
        if (member.length != walk.lengths[m]) return false;
        for (const Piece& piece : member.pieces)
            if (piece.kind != PieceKind::COPY || piece.from != piece.at) return false;
    }
    return true;
}
