// The layout checks, each over the walk of its mode: the walk says where every picture
// lies, and a file of that layout keeps every place inside its members.
#include "walk/recognise.h"

#include <algorithm>
#include <cstdint>

#include "format/colours.h"
#include "format/indexed.h"
#include "format/packed.h"
#include "format/screens.h"
#include "format/sets.h"
#include "format/tile_layout.h"

namespace {

uint64_t length_of(const GameSource& source, int member)
{
    return member_length(source.members[member]);
}

// The bytes of the members that the spans cover, each once, up to each member's end.
uint64_t bytes_covered(const GameSource& source, std::vector<Span> spans)
{
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.member != b.member ? a.member < b.member : a.at < b.at; });
    uint64_t covered = 0;
    int member = -1;
    uint64_t reached = 0;
    for (const Span& span : spans) {
        if (span.member != member) member = span.member, reached = 0;
        const uint64_t end = std::min(span.end(), length_of(source, span.member));
        const uint64_t from = std::max(span.at, reached);
        if (end > from) covered += end - from;
        reached = std::max(reached, end);
    }
    return covered;
}

uint64_t all_bytes(const GameSource& source, Mode mode)
{
    uint64_t all = 0;
    for (int member = 0; member < member_count(mode); ++member) all += length_of(source, member);
    return all;
}

// A share of entries, in thousandths: those that look as the game's do of all.
struct Share {
    uint64_t good = 0;
    uint64_t all = 0;
    int thousandths() const { return all == 0 ? 1000 : static_cast<int>(good * 1000 / all); }
};

// Every picture's palette entries with bit 15 clear.
Share palette_share(const GameSource& source, const GameWalk& walk)
{
    Share share;
    for (const WalkedPicture& picture : walk.pictures) {
        uint8_t raw[RAW_PALETTE_BYTES] = {};
        read_member(source, picture.palette.member, picture.palette.at, raw, sizeof raw);
        for (size_t i = 0; i < RAW_PALETTE_BYTES; i += 2) share.good += (raw[i] & 0x80u) == 0 ? 1 : 0;
        share.all += RAW_PALETTE_BYTES / 2;
    }
    return share;
}

constexpr bool known_attribute(uint8_t attribute)
{
    return attribute == 0x00 || attribute == 0x40 || attribute == 0x80 || attribute == 0xC0 ||
           attribute == ENTRY_PLACED;
}

// Every picture's map entries with a known attribute, and those with a number within
// the `patterns` of the pattern member.
void map_shares(const GameSource& source, const GameWalk& walk, uint64_t patterns, Share& attributes, Share& numbers)
{
    for (const WalkedPicture& picture : walk.pictures) {
        const size_t cells =
            static_cast<size_t>(picture.width / CELL_PIXELS) * static_cast<size_t>(picture.height / CELL_PIXELS);
        std::vector<MapEntry> entries(cells);
        read_member(source, picture.map.member, picture.map.at, reinterpret_cast<uint8_t*>(entries.data()),
                    cells * sizeof(MapEntry));
        for (const MapEntry& entry : entries) {
            attributes.good += known_attribute(entry.attribute) ? 1 : 0;
            numbers.good += pattern_number(entry) <= patterns ? 1 : 0;
        }
        attributes.all += cells;
        numbers.all += cells;
    }
}

// The share of the members' bytes that the walk reads or skips as padding: a file of
// the mode holds little else, where one of another layout read by its rules leaves
// most of itself unread.
Share coverage(const GameSource& source, const GameWalk& walk)
{
    std::vector<Span> spans = walk.reads;
    for (const WalkedPicture& picture : walk.pictures) {
        Span palette = picture.palette, map = picture.map;
        if (walk.mode == Mode::MODE_MULTISET) {
            palette.length = PALETTE_RECORD_BYTES;
            map.length = sector_padded(static_cast<size_t>(map.length));
        }
        if (walk.mode == Mode::MODE_SCREENS) palette.length = SCREEN_RECORD_BYTES;
        spans.insert(spans.end(), {palette, map, picture.pixels, picture.area});
    }
    Share share;
    share.all = all_bytes(source, walk.mode);
    share.good = bytes_covered(source, spans);
    return share;
}

// Every picture's patterns read whole from its member.
bool patterns_held(const GameSource& source, const GameWalk& walk)
{
    for (const WalkedPicture& picture : walk.pictures)
        if (picture.pixels.end() > length_of(source, picture.pixels.member)) return false;
    return true;
}

bool set_fits(const GameSource& source, const GameWalk& walk)
{
    for (const MemberSource& member : source.members)
        if (!member.present) return false;
    return walk.fault == WalkFault::NONE && walk.pictures.size() == 1 && patterns_held(source, walk);
}

bool multi_set_fits(const GameSource& source, const GameWalk& walk)
{
    for (const MemberSource& member : source.members)
        if (!member.present) return false;
    if (walk.fault != WalkFault::NONE || walk.block_size <= 0 || walk.pictures.empty()) return false;
    // Every palette record has its map block: the walk ended at the palettes' end.
    const uint64_t next_palette = palette_record_at(walk.pictures.size());
    if (next_palette + RAW_PALETTE_BYTES <= length_of(source, 0)) return false;
    return patterns_held(source, walk);
}

bool packed_fits(const GameSource& source, const GameWalk& walk)
{
    if (!walk.end_palette || walk.pictures.empty() || !patterns_held(source, walk)) return false;
    return true;
}

// A packed file's first map, where the layout probe puts it, of the attributes a map
// has.
bool first_map_known(const GameSource& source)
{
    uint8_t probe[LAYOUT_PROBE_BYTES] = {};
    read_member(source, 0, LAYOUT_PROBE_AT, probe, sizeof probe);
    std::vector<MapEntry> entries(PACKED_MAP_BLOCK_BYTES / sizeof(MapEntry));
    const size_t got = read_member(source, 0, packed_map_at(one_palette_layout(probe), 0),
                                   reinterpret_cast<uint8_t*>(entries.data()), PACKED_MAP_BLOCK_BYTES);
    if (got < PACKED_MAP_BLOCK_BYTES) return false;
    Share attributes;
    for (const MapEntry& entry : entries) attributes.good += known_attribute(entry.attribute) ? 1 : 0;
    attributes.all = entries.size();
    return attributes.thousandths() >= MAP_ATTRIBUTES_SHARE;
}

bool screens_fit(const GameSource& source)
{
    const uint64_t length = length_of(source, 0);
    const uint64_t cut = length % SCREEN_RECORD_BYTES;
    return source.members[0].present && length > 0 && (cut == 0 || cut == SCREEN_RECORD_READ_BYTES);
}

bool indexed_fits(const GameSource& source, const GameWalk& walk)
{
    if (walk.fault != WalkFault::NONE || walk.table_end != TableEnd::PALETTE_SIZE || walk.entries == 0 ||
        walk.entries > INDEXED_ENTRY_LIMIT)
        return false;
    const uint64_t length = length_of(source, 0);
    for (const WalkedPicture& picture : walk.pictures) {
        if (picture.palette.end() > length) return false;
        if (picture.second) continue;
        const uint64_t size = walk.entry_sizes[static_cast<size_t>(picture.entry)];
        if (picture.pixels.at + size > length) return false;
    }
    return true;
}

}  // namespace

LayoutFit layout_fit(Mode mode, const GameSource& source)
{
    if (!is_conversion_mode(mode) || !source.members[0].present) return {};
    // What is checked without a walk first: most files of another layout fail there,
    // and the walk of a large one by the rules of a mode it is not can read it all.
    if (mode == Mode::MODE_SCREENS && !screens_fit(source)) return {};
    if (mode == Mode::MODE_PACKED && !first_map_known(source)) return {};
    const GameWalk walk = walk_game_file(mode, source);
    LayoutFit fit;
    switch (mode) {
        case Mode::MODE_SET: fit.layout = set_fits(source, walk); break;
        case Mode::MODE_MULTISET: fit.layout = multi_set_fits(source, walk); break;
        case Mode::MODE_PACKED: fit.layout = packed_fits(source, walk); break;
        case Mode::MODE_SCREENS: fit.layout = screens_fit(source); break;
        case Mode::MODE_INDEXED: fit.layout = indexed_fits(source, walk); break;
        default: break;
    }
    if (!fit.layout) return fit;
    fit.palettes = palette_share(source, walk).thousandths();
    fit.coverage = coverage(source, walk).thousandths();
    // Nothing counts a packed file's images but its palettes' end, which bytes of any
    // kind may show early, and an indexed file's tables are offsets and sizes that bytes
    // of any kind may happen to keep inside the file: each such file is its areas, and
    // most of its bytes are read.
    if ((mode == Mode::MODE_PACKED || mode == Mode::MODE_INDEXED) && fit.coverage < AREAS_COVERAGE) fit.layout = false;
    int score = std::min(fit.palettes, fit.coverage);
    if (mode == Mode::MODE_SET || mode == Mode::MODE_MULTISET || mode == Mode::MODE_PACKED) {
        // The numbers count patterns from the pattern area's start.
        const int member = mode == Mode::MODE_PACKED ? 0 : 2;
        const uint64_t area_at = mode == Mode::MODE_PACKED ? packed_patterns_at(walk.one_palette) : 0;
        const uint64_t length = length_of(source, member);
        const uint64_t patterns = length > area_at ? (length - area_at) / PATTERN_BYTES : 0;
        Share attributes, numbers;
        map_shares(source, walk, patterns, attributes, numbers);
        fit.attributes = attributes.thousandths();
        fit.numbers = numbers.thousandths();
        if (fit.attributes < MAP_ATTRIBUTES_SHARE) fit.layout = false;
        if (mode == Mode::MODE_PACKED && fit.numbers < PACKED_NUMBERS_SHARE) fit.layout = false;
        score = std::min(score, fit.numbers);
    }
    fit.score = score;
    return fit;
}

Recognition recognise(const LayoutFit (&fits)[5])
{
    int best = -1;
    for (const LayoutFit& fit : fits)
        if (fit.fits()) best = std::max(best, fit.score);
    Recognition found;
    for (int16_t m = 0; m < 5; ++m)
        if (fits[m].fits() && fits[m].score + DECISIVE_MARGIN > best) found.candidates.push_back(mode_of_number(m));
    return found;
}

WalkSummary summarise(const GameSource& source, const GameWalk& walk)
{
    WalkSummary summary;
    std::vector<Span> spans = walk.reads, palettes;
    for (const WalkedPicture& picture : walk.pictures) {
        spans.insert(spans.end(), {picture.palette, picture.map, picture.pixels});
        if (std::none_of(palettes.begin(), palettes.end(), [&](const Span& p) {
                return p.member == picture.palette.member && p.at == picture.palette.at;
            }))
            palettes.push_back(picture.palette);
    }
    summary.palettes = palettes.size();
    const uint64_t all = all_bytes(source, walk.mode), read = bytes_covered(source, spans);
    summary.unread = all - std::min(all, read);
    return summary;
}
