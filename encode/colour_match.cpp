#include "encode/colour_match.h"

#include <algorithm>
#include <cstring>

#include "encode/raw_palette.h"
#include "format/colours.h"

namespace {

constexpr size_t LEVELS = 32768;  // 15-bit colours
constexpr int16_t NO_ENTRY = -1;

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
        match.indices.resize(pixels);
        bool all_found = true;
        for (size_t i = 0; i < pixels; ++i) {
            const uint16_t level = levels[i];
            if (game.indices != nullptr && game_level[game.indices[i]] == level) {
                match.indices[i] = game.indices[i];
                continue;
            }
            const int16_t entry = first_of[level];
            if (entry == NO_ENTRY) {
                all_found = false;
                match.missing_x = i % picture.width;
                match.missing_y = i / picture.width;
                const uint8_t* colour =
                    picture.true_colour ? picture.pixels + 3 * i : picture.colour_table + 4 * picture.pixels[i];
                std::memcpy(match.missing_colour, colour, 3);
                break;
            }
            match.indices[i] = static_cast<uint8_t>(entry);
        }
        if (all_found) {
            std::memcpy(match.raw_palette, game.raw_palette, RAW_PALETTE_BYTES);
            return match;
        }
        if (!game.own_colours_allowed) {
            match.outcome = ColourOutcome::MISSING;
            match.indices.clear();
            return match;
        }
    }
    if (!take_own_colours(picture, levels, match)) {
        match.outcome = ColourOutcome::TOO_MANY;
        return match;
    }
    match.outcome = ColourOutcome::OWN_COLOURS;
    if (game.raw_palette != nullptr) {
        // An entry whose colour stays keeps the game's bytes (its unused high bit too).
        for (size_t i = 0; i < PALETTE_COLOURS; ++i) {
            if (raw_colour(match.raw_palette, i) == raw_colour(game.raw_palette, i))
                std::memcpy(match.raw_palette + 2 * i, game.raw_palette + 2 * i, 2);
            else
                ++match.entries_changed;
        }
    }
    return match;
}
