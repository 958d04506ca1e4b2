/*
 * Builds packed files from 320 x 224 pictures. Two of the builders check their input and leave the
 * arrangement to packed_layout. The chained one appends the areas by hand, because image 1's map
 * and patterns must double as image 2's palette and map block.
 */
#include "samples/packed_files.h"

#include <stdexcept>

#include "encode/layouts.h"
#include "format/packed.h"

namespace {

constexpr int WIDTH = PACKED_COLUMNS * CELL_PIXELS;
constexpr int HEIGHT = PACKED_ROWS * CELL_PIXELS;

void check_size(const Picture& picture)
{
    if (picture.width != WIDTH || picture.height != HEIGHT)
        throw std::invalid_argument("packed files hold 320 x 224 pictures");
}

}  // namespace

Bytes packed_one_palette(const SetImage& image)
{
    check_size(image.picture);
    const Bytes map = map_of(image);
    // map_of leaves the attribute at 0, so what can fail here is the top byte of the number: a
    // second cell numbered 65536 or more.
    if (map[4] != 0 || map[5] != 0)
        throw std::invalid_argument("packed_one_palette: the second entry would make a palette");
    return packed_layout({TileMapImage{image.raw_palette, map, patterns_of(image)}});
}

Bytes packed_two_palettes(const SetImage& first, const SetImage& second)
{
    check_size(first.picture);
    check_size(second.picture);
    if (one_palette_layout(second.raw_palette.data()))
        throw std::invalid_argument("packed_two_palettes: colour 0 of palette 2 tells the layout");
    return packed_layout({TileMapImage{first.raw_palette, map_of(first), patterns_of(first)},
                          TileMapImage{second.raw_palette, map_of(second), patterns_of(second)}});
}

ChainedPackedFile packed_one_palette_chained(const Bytes& first_palette, const Picture& second_picture)
{
    check_size(second_picture);
    const SetImage second{{}, second_picture};
    const Bytes second_map = map_of(second);
    constexpr size_t PIECES = PACKED_MAP_BLOCK_BYTES / PATTERN_BYTES;  // 70

    // Image 1: cell i shows piece i % 70 of image 2's map.
    ChainedPackedFile chained;
    Picture& first = chained.first_picture;
    first = Picture{WIDTH, HEIGHT, Bytes(WIDTH * HEIGHT)};
    Bytes first_entries;
    for (size_t cell = 0; cell < PACKED_COLUMNS * PACKED_ROWS; ++cell) {
        const size_t piece = cell % PIECES;
        // Cell 41 lies in column 1 of row 1 and shows piece 41: its first pixel, at index 8 * 320
        // + 8 = 2568, takes map byte 41 * 64 = 2624.
        for (int row = 0; row < 8; ++row)
            for (int x = 0; x < 8; ++x)
                first.pixels[((cell / PACKED_COLUMNS) * 8 + row) * WIDTH + (cell % PACKED_COLUMNS) * 8 + x] =
                    second_map[piece * PATTERN_BYTES + row * 8 + x];
        // Equal pieces keep separate numbers; folding them would shorten the 4480 bytes that must
        // serve as image 2's map block.
        append(first_entries, map_entry_bytes(cell == 1 ? 0x40 : 0x00, static_cast<uint32_t>(piece)));
    }

    chained.file = first_palette;
    append(chained.file, first_entries);
    append(chained.file, second_map);  // image 1's 70 patterns
    append(chained.file, patterns_of(second));
    // These bytes are image 1's first 128 map entries. Entry 1 is 40 00 00 01, so colour 2 of this
    // palette is 0x4000.
    chained.second_palette.assign(chained.file.begin() + RAW_PALETTE_BYTES,
                                  chained.file.begin() + 2 * RAW_PALETTE_BYTES);
    return chained;
}
