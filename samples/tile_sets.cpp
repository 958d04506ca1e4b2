/*
 * Turns pictures into cell maps and pattern streams, and draws a scene with many repeated cells to
 * feed them. tile_picture yields a TiledPicture, whose numbers and attributes go into
 * map_in_file_order and whose patterns go into pattern_stream_of. The first number and the count
 * of skipped patterns are separate arguments, so callers must keep the two in step.
 */
#include "samples/tile_sets.h"

#include <cmath>
#include <stdexcept>

#include "format/tile_layout.h"

TiledPicture tile_picture(const Picture& picture, uint32_t first_number, bool cycle_attributes)
{
    if (picture.width % CELL_PIXELS != 0 || picture.height % CELL_PIXELS != 0)
        throw std::invalid_argument("tile_picture: width and height must be whole cells");
    // The pack tool's tiling, its numbers shifted to start at first_number.
    const TileMap map =
        encode_tile_map(picture.pixels.data(), picture.width / CELL_PIXELS, picture.height / CELL_PIXELS);
    TiledPicture tiles;
    tiles.columns = map.columns;
    tiles.rows = map.rows;
    for (size_t cell = 0; cell < map.numbers.size(); ++cell) {
        // With first_number 258, cells numbered 0, 1, 0 become 258, 259, 258, so equal cells still
        // share a number.
        tiles.numbers.push_back(map.numbers[cell] + first_number);
        tiles.attributes.push_back(cycle_attributes ? static_cast<uint8_t>((cell % 4) * 0x40) : 0x00);
    }
    for (size_t at = 0; at < map.patterns.size(); at += PATTERN_BYTES)
        tiles.patterns.emplace_back(map.patterns.begin() + static_cast<std::ptrdiff_t>(at),
                                    map.patterns.begin() + static_cast<std::ptrdiff_t>(at + PATTERN_BYTES));
    return tiles;
}

Bytes map_entry_bytes(uint8_t attribute, uint32_t number)
{
    // Bits above the low 24 are dropped: 0x01012345 is stored as 01 23 45 behind the attribute.
    return {attribute, static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8),
            static_cast<uint8_t>(number)};
}

Bytes map_in_file_order(const TiledPicture& tiles)
{
    return map_in_file_order(tiles.columns, tiles.rows, tiles.numbers.data(), tiles.attributes.data());
}

Bytes pattern_stream_of(const TiledPicture& tiles, int skipped_patterns, uint8_t filler)
{
    Bytes stream(static_cast<size_t>(skipped_patterns) * PATTERN_BYTES, filler);
    for (const Bytes& pattern : tiles.patterns) append(stream, pattern);
    return stream;
}

Bytes palette_member(const std::vector<Bytes>& raw_palettes, size_t record_bytes, uint8_t filler)
{
    Bytes member;
    for (const Bytes& raw : raw_palettes) {
        Bytes record = raw;
        // Padding only lengthens: a palette already longer than record_bytes is kept whole.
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
        case 0: return x == y || x == 7 - y;                               // a cross of diagonals
        // The centre lies between pixels: (1, 2) gives 6.25 + 2.25 = 8.5 and is inside, (1, 1)
        // gives 12.5 and is not.
        case 1: return (x - 3.5) * (x - 3.5) + (y - 3.5) * (y - 3.5) < 9;  // a disc
        case 2: return y == 3 || y == 4 || x == 0;                         // a brick's mortar
        default: return ((x / 2) + (y / 2)) % 2 == 0;                      // a fine checker
    }
}

}  // namespace

Picture tile_scene(int columns, int rows, int variant)
{
    const int width = columns * 8, height = rows * 8;
    Picture picture{width, height, Bytes(static_cast<size_t>(width) * height)};
    // For 40 x 28 cells the panel covers columns 10 to 29 and rows 7 to 20; the right and bottom
    // bounds are exclusive.
    const int panel_left = columns / 4, panel_right = columns - columns / 4;
    const int panel_top = rows / 4, panel_bottom = rows - rows / 4;
    const double centre_x = width / 2.0, centre_y = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cx = x / 8, cy = y / 8, px = x % 8, py = y % 8;
            int index = 0;
            // The frame is tested first, so it wins where a very small scene makes the panel reach
            // the edge.
            if (cx == 0 || cy == 0 || cx == columns - 1 || cy == rows - 1) {
                index = (px == 0 || py == 0 || px == 7 || py == 7) ? 250 - variant : 240 - variant;
            } else if (cx >= panel_left && cx < panel_right && cy >= panel_top && cy < panel_bottom) {
                // Rings are 3 pixels wide. At distance 30 with variant 1 the index is 10 + 8 + 20
                // = 38; a variant of 0 or more keeps it within 20 to 219.
                index = static_cast<int>(std::hypot(x - centre_x, y - centre_y) / 3 + variant * 8) % 200 + 20;
            } else {
                // Cell (5, 4) gets motif 1, drawn in indices 6 and 63 plus variant. Nothing else
                // about the cell's place counts, so background cells of the same motif fold into
                // one pattern.
                const int motif = (cx % 2) + 2 * (cy % 2);
                index = motif_pixel(motif, px, py) ? 1 + motif * 5 + variant : 60 + motif * 3 + variant;
            }
            picture.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(index);
        }
    return picture;
}
