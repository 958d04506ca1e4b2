#include "samples/tile_sets.h"

#include <array>
#include <cmath>
#include <map>
#include <stdexcept>

TiledPicture tile_picture(const Picture& picture, uint32_t first_number, bool cycle_attributes)
{
    if (picture.width % 8 != 0 || picture.height % 8 != 0)
        throw std::invalid_argument("tile_picture: width and height must be multiples of 8");
    TiledPicture tiles;
    tiles.columns = picture.width / 8;
    tiles.rows = picture.height / 8;
    // Keyed by a fixed-size copy of the 64 bytes: cells equal byte for byte share a number.
    std::map<std::array<uint8_t, 64>, uint32_t> numbers;
    uint32_t next = first_number;
    size_t cell = 0;
    for (const Bytes& pattern : cut_patterns(picture)) {
        std::array<uint8_t, 64> key;
        std::copy(pattern.begin(), pattern.end(), key.begin());
        auto found = numbers.find(key);
        if (found == numbers.end()) {
            found = numbers.emplace(key, next++).first;
            tiles.patterns.push_back(pattern);
        }
        tiles.numbers.push_back(found->second);
        tiles.attributes.push_back(cycle_attributes ? static_cast<uint8_t>((cell % 4) * 0x40) : 0x00);
        ++cell;
    }
    return tiles;
}

Bytes map_entry_bytes(uint8_t attribute, uint32_t number)
{
    return {attribute, static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8),
            static_cast<uint8_t>(number)};
}

size_t file_index_of_cell(int x, int y, int columns, int rows)
{
    if (columns <= 64) return static_cast<size_t>(y) * columns + x;
    if (x < 64) return static_cast<size_t>(y) * 64 + x;
    return static_cast<size_t>(64) * rows + static_cast<size_t>(y) * (columns - 64) + (x - 64);
}

Bytes map_in_file_order(const TiledPicture& tiles)
{
    Bytes map(tiles.numbers.size() * 4);
    for (int y = 0; y < tiles.rows; ++y)
        for (int x = 0; x < tiles.columns; ++x) {
            const size_t cell = static_cast<size_t>(y) * tiles.columns + x;
            const Bytes entry = map_entry_bytes(tiles.attributes[cell], tiles.numbers[cell]);
            std::copy(entry.begin(), entry.end(), map.begin() + 4 * file_index_of_cell(x, y, tiles.columns, tiles.rows));
        }
    return map;
}

Bytes pattern_stream_of(const TiledPicture& tiles, int skipped_patterns, uint8_t filler)
{
    Bytes stream(static_cast<size_t>(skipped_patterns) * 64, filler);
    for (const Bytes& pattern : tiles.patterns) append(stream, pattern);
    return stream;
}

Bytes palette_member(const std::vector<Bytes>& raw_palettes, size_t record_bytes, uint8_t filler)
{
    Bytes member;
    for (const Bytes& raw : raw_palettes) {
        Bytes record = raw;
        if (record.size() < record_bytes) record.resize(record_bytes, filler);
        append(member, record);
    }
    return member;
}

namespace {

// Motif m of the background at pixel (x, y) of its cell: two colours a motif.
bool motif_pixel(int motif, int x, int y)
{
    switch (motif) {
    case 0: return x == y || x == 7 - y;                      // a cross of diagonals
    case 1: return (x - 3.5) * (x - 3.5) + (y - 3.5) * (y - 3.5) < 9;  // a disc
    case 2: return y == 3 || y == 4 || x == 0;                // a brick's mortar
    default: return ((x / 2) + (y / 2)) % 2 == 0;             // a fine checker
    }
}

}  // namespace

Picture tile_scene(int columns, int rows, int variant)
{
    const int width = columns * 8, height = rows * 8;
    Picture picture{width, height, Bytes(static_cast<size_t>(width) * height)};
    const int panel_left = columns / 4, panel_right = columns - columns / 4;
    const int panel_top = rows / 4, panel_bottom = rows - rows / 4;
    const double centre_x = width / 2.0, centre_y = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cx = x / 8, cy = y / 8, px = x % 8, py = y % 8;
            int index = 0;
            if (cx == 0 || cy == 0 || cx == columns - 1 || cy == rows - 1) {
                index = (px == 0 || py == 0 || px == 7 || py == 7) ? 250 - variant : 240 - variant;
            } else if (cx >= panel_left && cx < panel_right && cy >= panel_top && cy < panel_bottom) {
                index = static_cast<int>(std::hypot(x - centre_x, y - centre_y) / 3 + variant * 8) % 200 + 20;
            } else {
                const int motif = (cx % 2) + 2 * (cy % 2);
                index = motif_pixel(motif, px, py) ? 1 + motif * 5 + variant : 60 + motif * 3 + variant;
            }
            picture.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(index);
        }
    return picture;
}
