#include "encode/colour_match.h"

#include <algorithm>
#include <cstring>

#include "encode/raw_palette.h"
#include "format/colours.h"

namespace {

constexpr size_t LEVELS = 32768;  // 15-bit colours
constexpr int16_t NO_ENTRY = -1;
constexpr int16_t MISSING = -2;  // in the table of first entries: a colour the palette lacks, seen

uint32_t colour_key(const uint8_t* bgr)
{
    return static_cast<uint32_t>(bgr[0]) << 16 | static_cast<uint32_t>(bgr[1]) << 8 | bgr[2];
}

// The rounding of a set of distinct colours (24-bit keys): how many are off the
// levels, and how many merge into another's level.
void count_rounding(const std::vector<uint32_t>& distinct, ColourMatch& match)
{
    std::vector<uint16_t> levels;
    levels.reserve(distinct.size());
    for (const uint32_t key : distinct) {
        const uint8_t bgr[3] = {static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8),
                                static_cast<uint8_t>(key)};
        bool exact = false;
        levels.push_back(raw_colour_of(bgr, exact));
        if (!exact) ++match.rounded;
    }
    std::sort(levels.begin(), levels.end());
    match.merged = distinct.size() - static_cast<size_t>(std::unique(levels.begin(), levels.end()) - levels.begin());
}

// The 15-bit colours of an indexed picture's table (entries past it black), its
// distinct colours counted.
void table_levels(const PictureColours& picture, uint16_t* levels, ColourMatch& match)
{
    std::vector<uint32_t> distinct;
    for (size_t i = 0; i < PALETTE_COLOURS; ++i) {
        bool exact = false;
        levels[i] = raw_colour_of(picture.colour_table + 4 * i, exact);
        if (i < picture.table_entries) distinct.push_back(colour_key(picture.colour_table + 4 * i));
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    count_rounding(distinct, match);
}

// The 15-bit colour of every pixel of a true-colour picture, its distinct colours
// counted.
std::vector<uint16_t> pixel_levels(const PictureColours& picture, ColourMatch& match)
{
    const size_t pixels = picture.width * picture.height;
    std::vector<uint16_t> levels(pixels);
    std::vector<uint32_t> distinct;
    std::vector<uint64_t> seen((size_t{1} << 24) / 64, 0);
    const uint8_t* bgr = picture.pixels;
    for (size_t i = 0; i < pixels; ++i, bgr += 3) {
        bool exact = false;
        levels[i] = raw_colour_of(bgr, exact);
        const uint32_t key = colour_key(bgr);
        uint64_t& word = seen[key / 64];
        if ((word >> (key % 64) & 1) == 0) {
            word |= uint64_t{1} << (key % 64);
            distinct.push_back(key);
        }
    }
    count_rounding(distinct, match);
    return levels;
}

// The 15-bit colour of pixel i.
struct PixelLevels {
    const PictureColours& picture;
    const uint16_t* table;             // indexed
    const std::vector<uint16_t>& own;  // true colour
    uint16_t operator[](size_t i) const { return picture.true_colour ? own[i] : table[picture.pixels[i]]; }
};

// The picture's own colours as the palette: an indexed picture's table, a true-colour
// picture's colours in the order they first appear. False when they are too many.
bool take_own_colours(const PictureColours& picture, const PixelLevels& levels, ColourMatch& match)
{
    const size_t pixels = picture.width * picture.height;
    match.indices.resize(pixels);
    if (!picture.true_colour) {
        for (size_t i = 0; i < PALETTE_COLOURS; ++i) put_raw_colour(match.raw_palette, i, levels.table[i]);
        std::memcpy(match.indices.data(), picture.pixels, pixels);
        return true;
    }
    std::vector<int16_t> entry_of(LEVELS, NO_ENTRY);
    size_t entries = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int16_t& entry = entry_of[levels[i]];
        if (entry == NO_ENTRY) {
            if (entries < PALETTE_COLOURS) put_raw_colour(match.raw_palette, entries, levels[i]);
            entry = static_cast<int16_t>(entries < PALETTE_COLOURS ? entries : PALETTE_COLOURS - 1);
            ++entries;
        }
        match.indices[i] = static_cast<uint8_t>(entry);
    }
    if (entries <= PALETTE_COLOURS) return true;
    match.colours = entries;
    match.indices.clear();
    return false;
}

// The colours the palette lacks (`missing`, as they first appear) put in entries that no
// pixel needs, as the header says: the first free entry, else an entry whose colour
// another entry still holds (its pixels moved there). `match.indices` holds every other
// pixel's entry. True once every missing colour has an entry (the palette and indices
// then in `match`).
bool take_free_entries(const PictureColours& picture, const PixelLevels& levels, const GamePalette& game,
                       const uint16_t* game_level, const std::vector<uint16_t>& missing, ColourMatch& match)
{
    const size_t pixels = picture.width * picture.height;
    std::vector<int16_t> entry_of_missing(LEVELS, NO_ENTRY);
    for (const uint16_t level : missing) entry_of_missing[level] = 0;  // marks a missing colour
    size_t users[PALETTE_COLOURS] = {};
    for (size_t i = 0; i < pixels; ++i)
        if (entry_of_missing[levels[i]] == NO_ENTRY) ++users[match.indices[i]];
    // An entry another picture uses is neither free nor to be moved: its pixels are not
    // this picture's to renumber.
    bool shared[PALETTE_COLOURS] = {};
    if (game.shared_entries != nullptr)
        for (size_t e = 0; e < PALETTE_COLOURS; ++e) shared[e] = game.shared_entries[e] != 0;
    std::vector<uint16_t> copies(LEVELS, 0);  // the entries of each colour that keep it
    for (size_t e = 0; e < PALETTE_COLOURS; ++e) ++copies[game_level[e]];
    bool taken[PALETTE_COLOURS] = {};
    bool keeps[PALETTE_COLOURS] = {};  // takes the pixels of a taken entry of its colour
    int16_t moved_to[PALETTE_COLOURS];
    std::fill(std::begin(moved_to), std::end(moved_to), NO_ENTRY);
    const auto take = [&](size_t e) {
        taken[e] = true;
        --copies[game_level[e]];
    };
    std::vector<int16_t> chosen(missing.size(), NO_ENTRY);
    // The free entries, lowest first, then those whose colour another entry keeps.
    for (size_t k = 0, e = 0; k < missing.size(); ++k) {
        while (e < PALETTE_COLOURS && (users[e] != 0 || taken[e] || shared[e])) ++e;
        if (e == PALETTE_COLOURS) break;
        chosen[k] = static_cast<int16_t>(e);
        take(e);
    }
    for (size_t k = 0; k < missing.size(); ++k) {
        if (chosen[k] != NO_ENTRY) continue;
        for (size_t e = 0; e < PALETTE_COLOURS && chosen[k] == NO_ENTRY; ++e) {
            if (taken[e] || keeps[e] || shared[e] || copies[game_level[e]] < 2) continue;
            // Another entry of this colour that stays takes its pixels.
            for (size_t f = 0; f < PALETTE_COLOURS; ++f)
                if (f != e && !taken[f] && game_level[f] == game_level[e]) {
                    moved_to[e] = static_cast<int16_t>(f);
                    keeps[f] = true;
                    break;
                }
            chosen[k] = static_cast<int16_t>(e);
            take(e);
        }
        if (chosen[k] == NO_ENTRY) return false;  // no entry left: the picture's own colours
    }
    std::memcpy(match.raw_palette, game.raw_palette, RAW_PALETTE_BYTES);
    for (size_t k = 0; k < missing.size(); ++k) {
        entry_of_missing[missing[k]] = chosen[k];
        put_raw_colour(match.raw_palette, static_cast<size_t>(chosen[k]), missing[k]);
        match.new_entries.push_back(static_cast<uint8_t>(chosen[k]));
    }
    std::sort(match.new_entries.begin(), match.new_entries.end());
    for (size_t i = 0; i < pixels; ++i) {
        const int16_t entry = entry_of_missing[levels[i]];
        if (entry != NO_ENTRY)
            match.indices[i] = static_cast<uint8_t>(entry);
        else if (moved_to[match.indices[i]] != NO_ENTRY)
            match.indices[i] = static_cast<uint8_t>(moved_to[match.indices[i]]);
    }
    match.outcome = ColourOutcome::NEW_ENTRIES;
    return true;
}

}  // namespace

ColourMatch match_colours(const PictureColours& picture, const GamePalette& game)
{
    ColourMatch match;
    const size_t pixels = picture.width * picture.height;
    uint16_t table[PALETTE_COLOURS] = {};
    std::vector<uint16_t> own;
    if (picture.true_colour)
        own = pixel_levels(picture, match);
    else
        table_levels(picture, table, match);
    const PixelLevels levels{picture, table, own};
    if (game.raw_palette != nullptr) {
        uint16_t game_level[PALETTE_COLOURS];
        for (size_t i = 0; i < PALETTE_COLOURS; ++i)
            game_level[i] = static_cast<uint16_t>(raw_colour(game.raw_palette, i));
        // An indexed picture whose every table entry shows the game's colour of that
        // entry: its indices show the same colours as the game's would, and the one
        // that equals the existing picture (or, with none, itself) is kept as it is.
        const bool same_table = !picture.true_colour && std::equal(table, table + PALETTE_COLOURS, game_level);
        const uint8_t* const kept = game.indices != nullptr ? game.indices : picture.pixels;
        if (same_table && std::memcmp(picture.pixels, kept, pixels) == 0) {
            match.indices.assign(kept, kept + pixels);
            std::memcpy(match.raw_palette, game.raw_palette, RAW_PALETTE_BYTES);
            return match;
        }
        std::vector<int16_t> first_of(LEVELS, NO_ENTRY);
        for (size_t i = PALETTE_COLOURS; i-- > 0;) first_of[game_level[i]] = static_cast<int16_t>(i);
        // A table that is the game's palette, but for entries painted in colours the
        // palette lacks: the picture was saved with the game's palette, and its indices
        // are the painter's, repeated colours told apart. A table an editor rebuilt (it
        // holds game colours at other entries) keeps the existing picture's indices.
        bool painters_table = !picture.true_colour;
        for (size_t i = 0; painters_table && i < std::min<size_t>(picture.table_entries, PALETTE_COLOURS); ++i)
            painters_table = table[i] == game_level[i] || first_of[table[i]] == NO_ENTRY;
        match.indices.resize(pixels);
        std::vector<uint16_t> missing;  // the colours the palette lacks, as they first appear
        for (size_t i = 0; i < pixels; ++i) {
            const uint16_t level = levels[i];
            if (painters_table && game_level[picture.pixels[i]] == level) {
                match.indices[i] = picture.pixels[i];  // the painter's index
                continue;
            }
            if (game.indices != nullptr && game_level[game.indices[i]] == level) {
                match.indices[i] = game.indices[i];
                continue;
            }
            const int16_t entry = first_of[level];
            if (entry >= 0) {
                match.indices[i] = static_cast<uint8_t>(entry);
                continue;
            }
            if (entry == MISSING) continue;  // a colour the palette lacks, noted already
            if (missing.empty()) {
                match.missing_x = i % picture.width;
                match.missing_y = i / picture.width;
                const uint8_t* colour =
                    picture.true_colour ? picture.pixels + 3 * i : picture.colour_table + 4 * picture.pixels[i];
                std::memcpy(match.missing_colour, colour, 3);
            }
            first_of[level] = MISSING;
            missing.push_back(level);
            if (!game.own_colours_allowed) break;
        }
        if (missing.empty()) {
            std::memcpy(match.raw_palette, game.raw_palette, RAW_PALETTE_BYTES);
            return match;
        }
        if (!game.own_colours_allowed) {
            match.outcome = ColourOutcome::MISSING;
            match.indices.clear();
            return match;
        }
        // A picture saved with the game's palette brought its new colours in entries of its
        // own table: that table is the palette (only those entries change). Any other finds
        // entries for them.
        if (!painters_table && take_free_entries(picture, levels, game, game_level, missing, match)) return match;
    }
    if (!take_own_colours(picture, levels, match)) {
        match.outcome = ColourOutcome::TOO_MANY;
        return match;
    }
    match.outcome = ColourOutcome::OWN_COLOURS;
    if (game.raw_palette != nullptr) {
        // An entry whose colour stays keeps the game's bytes (its unused high bit too), and
        // so does an entry past an indexed picture's table, which no pixel can use.
        for (size_t i = 0; i < PALETTE_COLOURS; ++i) {
            if (raw_colour(match.raw_palette, i) == raw_colour(game.raw_palette, i) ||
                (!picture.true_colour && i >= picture.table_entries))
                std::memcpy(match.raw_palette + 2 * i, game.raw_palette + 2 * i, 2);
            else
                ++match.entries_changed;
        }
    }
    return match;
}
