#include "encode/game_file.h"

#include <algorithm>

#include "format/colours.h"
#include "format/indexed.h"
#include "format/packed.h"
#include "format/screens.h"
#include "format/sets.h"
#include "format/size_tables.h"

namespace {

constexpr int SCREEN_WIDTH = SCREEN_COLUMNS * CELL_PIXELS;
constexpr int SCREEN_HEIGHT = SCREEN_ROWS * CELL_PIXELS;
static_assert(PACKED_COLUMNS == SCREEN_COLUMNS && PACKED_ROWS == SCREEN_ROWS);

FileBytes palette_bytes(const uint8_t* raw_palette)
{
    return FileBytes(raw_palette, raw_palette + RAW_PALETTE_BYTES);
}

TileMapImage tile_map_image(const uint8_t* pixels, int width, int height, const uint8_t* raw_palette)
{
    const TileMap map = encode_tile_map(pixels, width / CELL_PIXELS, height / CELL_PIXELS);
    return TileMapImage{palette_bytes(raw_palette), map_in_file_order(map.columns, map.rows, map.numbers.data()),
                        map.patterns};
}

PictureFault entry_fault(const GameFilePictures& so_far, int width, int height, const uint8_t* raw_palette,
                         size_t& limit)
{
    if (width == NARROW_WIDTH) {
        if (height < 2 || height > NARROW_TALLEST || height % 2 != 0 || height == NARROW_TAKEN_BY_TALL)
            return PictureFault::SIZE;
        if (!so_far.entry_open) return PictureFault::NARROW_ALONE;
        if (!std::equal(raw_palette, raw_palette + RAW_PALETTE_BYTES, so_far.entries.back().raw_palette.begin()))
            return PictureFault::PAIR_PALETTE;
        return PictureFault::NONE;
    }
    if (width != ENTRY_WIDTH || (height != ENTRY_HEIGHT && height != TALL_ENTRY_HEIGHT)) return PictureFault::SIZE;
    limit = INDEXED_ENTRY_LIMIT;
    return so_far.entries.size() >= INDEXED_ENTRY_LIMIT ? PictureFault::TOO_MANY : PictureFault::NONE;
}

}  // namespace

bool tile_map_size_held(int width, int height)
{
    if (width < CELL_PIXELS || height < CELL_PIXELS || width % CELL_PIXELS != 0 || height % CELL_PIXELS != 0)
        return false;
    const int columns = width / CELL_PIXELS, rows = height / CELL_PIXELS;
    if (columns * rows > INT16_MAX) return false;
    int16_t found_width = 0, found_height = 0;
    lookup_cell_size(static_cast<int16_t>(columns * rows), found_width, found_height);
    return found_width == columns && found_height == rows;
}

PictureFault picture_fault(const GameFilePictures& so_far, int width, int height, const uint8_t* raw_palette,
                           size_t& limit)
{
    limit = 0;
    switch (so_far.mode) {
        case Mode::MODE_SET:
            if (!tile_map_size_held(width, height)) return PictureFault::SIZE;
            limit = 1;
            return so_far.pictures >= 1 ? PictureFault::TOO_MANY : PictureFault::NONE;
        case Mode::MODE_MULTISET: {
            const int32_t block_size =
                width / CELL_PIXELS * (height / CELL_PIXELS) * static_cast<int32_t>(sizeof(MapEntry));
            const size_t capacity = tile_map_size_held(width, height) ? multi_set_capacity(block_size) : 0;
            if (capacity == 0) return PictureFault::SIZE;
            if (so_far.pictures > 0 && (width != so_far.first_width || height != so_far.first_height))
                return PictureFault::SIZE_DIFFERS;
            limit = capacity;
            return static_cast<size_t>(so_far.pictures) >= limit ? PictureFault::TOO_MANY : PictureFault::NONE;
        }
        case Mode::MODE_PACKED:
            if (width != SCREEN_WIDTH || height != SCREEN_HEIGHT) return PictureFault::SIZE;
            limit = PACKED_IMAGE_LIMIT;
            if (static_cast<size_t>(so_far.pictures) >= PACKED_IMAGE_LIMIT) return PictureFault::TOO_MANY;
            // The first palette must not end the file; the second tells the layout by its
            // colour 0 (the one-picture layout has a zero map entry there).
            if (so_far.pictures == 0 && ends_palettes(raw_palette)) return PictureFault::ENDS_PALETTES;
            if (so_far.pictures == 1 && one_palette_layout(raw_palette)) return PictureFault::READS_AS_ONE;
            return PictureFault::NONE;
        case Mode::MODE_SCREENS:
            return width == SCREEN_WIDTH && height == SCREEN_HEIGHT ? PictureFault::NONE : PictureFault::SIZE;
        case Mode::MODE_INDEXED: return entry_fault(so_far, width, height, raw_palette, limit);
        default: return PictureFault::SIZE;
    }
}

void add_picture(GameFilePictures& so_far, const uint8_t* pixels, int width, int height, const uint8_t* raw_palette)
{
    if (so_far.pictures == 0) {
        so_far.first_width = width;
        so_far.first_height = height;
    }
    ++so_far.pictures;
    switch (so_far.mode) {
        case Mode::MODE_SET:
        case Mode::MODE_MULTISET:
        case Mode::MODE_PACKED: so_far.tile_maps.push_back(tile_map_image(pixels, width, height, raw_palette)); break;
        case Mode::MODE_SCREENS: {
            const FileBytes patterns = cells_in_row_order(pixels, SCREEN_COLUMNS, SCREEN_ROWS);
            append_screen_record(so_far.screens, palette_bytes(raw_palette), patterns.data(), 0);
            break;
        }
        case Mode::MODE_INDEXED: {
            const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
            if (width == NARROW_WIDTH) {
                // The second picture of an entry: the entry's rows after its first 208,
                // read as rows of 48.
                IndexedLayoutEntry& entry = so_far.entries.back();
                entry.pixels.insert(entry.pixels.end(), pixels, pixels + bytes);
                entry.size_field = static_cast<uint32_t>(entry.pixels.size());
                so_far.entry_open = false;
            } else {
                so_far.entries.push_back(IndexedLayoutEntry{
                    palette_bytes(raw_palette), FileBytes(pixels, pixels + bytes), static_cast<uint32_t>(bytes)});
                so_far.entry_open = height == ENTRY_HEIGHT;
            }
            break;
        }
        default: break;
    }
}

std::vector<FileBytes> lay_out_game_file(GameFilePictures& pictures)
{
    switch (pictures.mode) {
        case Mode::MODE_SET: {
            SetMembers set = single_set_layout(pictures.tile_maps.at(0));
            return {std::move(set.palettes), std::move(set.maps), std::move(set.patterns)};
        }
        case Mode::MODE_MULTISET: {
            SetMembers set = multi_set_layout(pictures.tile_maps, 0);
            return {std::move(set.palettes), std::move(set.maps), std::move(set.patterns)};
        }
        case Mode::MODE_PACKED: return {packed_layout(pictures.tile_maps)};
        case Mode::MODE_SCREENS: return {std::move(pictures.screens)};
        case Mode::MODE_INDEXED: return {indexed_layout(pictures.entries, 0)};
        default: return {};
    }
}
