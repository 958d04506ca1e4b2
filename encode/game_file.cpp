/*
 * Decides whether one more picture fits the game file being built, by the file's mode, the
 * picture's size and the pictures already taken. picture_fault only judges; note_picture then
 * records an accepted picture in the GameFileShapes that the next judgement reads. Calling them in
 * that order for each picture keeps the counts and the open entry right.
 */
#include "encode/game_file.h"

#include "format/colours.h"
#include "format/indexed.h"
#include "format/packed.h"
#include "format/screens.h"
#include "format/sets.h"
#include "format/size_tables.h"

namespace {

constexpr int SCREEN_WIDTH = SCREEN_COLUMNS * CELL_PIXELS;
constexpr int SCREEN_HEIGHT = SCREEN_ROWS * CELL_PIXELS;
// Packed pictures and screens are both checked against SCREEN_WIDTH and SCREEN_HEIGHT, so the two
// grids must stay equal.
static_assert(PACKED_COLUMNS == SCREEN_COLUMNS && PACKED_ROWS == SCREEN_ROWS);

PictureFault entry_fault(const GameFileShapes& so_far, int width, int height, size_t& limit)
{
    if (width == NARROW_WIDTH) {
        if (height < 2 || height > NARROW_TALLEST || height % 2 != 0 || height == NARROW_TAKEN_BY_TALL)
            return PictureFault::SIZE;
        // A narrow picture adds no entry, so it is accepted even when the entry count has reached
        // its limit; limit then keeps the caller's 0.
        return so_far.entry_open ? PictureFault::NONE : PictureFault::NARROW_ALONE;
    }
    if (width != ENTRY_WIDTH || (height != ENTRY_HEIGHT && height != TALL_ENTRY_HEIGHT)) return PictureFault::SIZE;
    limit = INDEXED_ENTRY_LIMIT;
    return so_far.entries >= INDEXED_ENTRY_LIMIT ? PictureFault::TOO_MANY : PictureFault::NONE;
}

}  // namespace

bool tile_map_size_held(int width, int height)
{
    if (width < CELL_PIXELS || height < CELL_PIXELS || width % CELL_PIXELS != 0 || height % CELL_PIXELS != 0)
        return false;
    const int columns = width / CELL_PIXELS, rows = height / CELL_PIXELS;
    // The lookup takes a 16-bit count; a larger product would be changed by the cast and could
    // find a shape for another count.
    if (columns * rows > INT16_MAX) return false;
    int16_t found_width = 0, found_height = 0;
    lookup_cell_size(static_cast<int16_t>(columns * rows), found_width, found_height);
    // The count alone selects a shape, so of several shapes with equally many cells only the one
    // the lookup returns is held.
    return found_width == columns && found_height == rows;
}

PictureFault picture_fault(const GameFileShapes& so_far, int width, int height, const uint8_t* raw_palette,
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
            // The capacity depends on the bytes of one picture's map, which is why every later
            // picture must repeat the first one's size.
            const size_t capacity = tile_map_size_held(width, height) ? multi_set_capacity(block_size) : 0;
            if (capacity == 0) return PictureFault::SIZE;
            if (so_far.pictures > 0 && (width != so_far.first_width || height != so_far.first_height))
                return PictureFault::SIZE_DIFFERS;
            limit = capacity;
            // so_far does not yet count this picture: with a limit of 3, the fourth arrives with
            // pictures at 3 and is refused.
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
            // Screens have no count limit here, so limit stays 0.
            return width == SCREEN_WIDTH && height == SCREEN_HEIGHT ? PictureFault::NONE : PictureFault::SIZE;
        case Mode::MODE_INDEXED: return entry_fault(so_far, width, height, limit);
        default: return PictureFault::SIZE;
    }
}

// Checks nothing itself, so it must be called once for each picture that picture_fault accepted,
// and not for a refused one.
void note_picture(GameFileShapes& so_far, int width, int height)
{
    if (so_far.pictures == 0) {
        so_far.first_width = width;
        so_far.first_height = height;
    }
    ++so_far.pictures;
    if (so_far.mode != Mode::MODE_INDEXED) return;
    if (width == NARROW_WIDTH) {
        so_far.entry_open = false;  // the second picture of the entry before
    } else {
        ++so_far.entries;
        // Only a picture of ENTRY_HEIGHT leaves room for a narrow one; after a tall one, a narrow
        // picture gets NARROW_ALONE.
        so_far.entry_open = height == ENTRY_HEIGHT;
    }
}
