// The tile-map renderer.
//
// Input: N map entries in row order (4 bytes each: attribute, 24-bit big-endian
// pattern number) and a stream of 64-byte patterns (8 rows of 8 one-byte colour
// indices, top row first). The stream holds each pattern once, in the order in which
// the walk over the map first meets it, and the map numbers patterns in that same
// increasing order: a number above the greatest placed so far is the next pattern of
// the stream; any other number repeats an earlier one.
//
// Work buffer, (N + W) x 64 bytes: the image (H x 8 pixel rows of W x 8 bytes, top
// row first; cell i = (i mod W, i div W)) and one spare row of W cells that nothing
// writes. The image is the only store of the patterns read: a repeat copies the cell
// of the lowest-indexed placed entry with its number, and a number that no placed
// entry carries copies the first cell of the spare row (index 0).
//
// The buffer reads as zero-filled, but is not filled in advance: the walk fills cells
// 0, 1, 2, ... in turn, each whole, so a cell at or past the one being filled has
// never been written and holds zeros as far as anything can tell. A copy from such a
// cell writes zeros instead, and the cells that the walk leaves are zeroed after it.
// Filling the block first would write every byte of the image twice.
#include "tilemap/renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "app/conversion_state.h"
#include "app/dos_path.h"
#include "app/errors.h"
#include "image/bmp_writer.h"
#include "platform/memory.h"
#include "tilemap/repeat_search.h"

namespace {

// The largest width and height in cells whose pixel size a BMP field of 16 bits holds.
constexpr int16_t MAX_CELLS_ACROSS = 4095;

struct WorkImage {
    uint8_t* pixels;
    size_t columns;     // W
    size_t row_stride;  // W x 8 bytes
    CellRowDivider rows;

    // The first byte of a cell's top row; its row r lies r x row_stride further on.
    uint8_t* cell_origin(uint32_t cell) const
    {
        const uint32_t row = rows.row_of(cell);
        const uint32_t column = cell - row * static_cast<uint32_t>(columns);
        return pixels + static_cast<size_t>(row) * 8 * row_stride + static_cast<size_t>(column) * 8;
    }
};

// Zeroes the image's cells from `first` to its last, W x H - 1: those the walk did
// not reach. The rest of the cell row of `first`, then the cell rows below it.
void zero_cells_from(const WorkImage& image, size_t first, size_t rows_of_cells)
{
    const size_t cells = image.columns * rows_of_cells;
    if (first >= cells) return;
    const size_t row = first / image.columns;
    const size_t column = first % image.columns;
    uint8_t* at = image.pixels + row * 8 * image.row_stride;
    for (size_t r = 0; r < 8; ++r) std::memset(at + r * image.row_stride + column * 8, 0, image.row_stride - column * 8);
    at += 8 * image.row_stride;
    std::memset(at, 0, (rows_of_cells - row - 1) * 8 * image.row_stride);
}

// The number of patterns that the walk over `entries` will read: the same walk as the
// renderer's, without placing anything (placing marks only the entry at hand, which
// the walk has passed by the time anything looks at its mark again).
size_t new_patterns_of_walk(const MapEntry* entries, size_t n)
{
    size_t patterns = 0;
    int32_t last_new = -1;
    size_t cell = 0;
    for (size_t p = 0; p < n && cell < n; ++p) {
        if (entries[p].attribute == ENTRY_PLACED) continue;
        const int32_t number = static_cast<int32_t>(pattern_number(entries[p]));
        if (number > last_new) {
            ++patterns;
            last_new = number;
        }
        ++cell;
    }
    return patterns;
}

// The patterns of one walk, taken from the stream in reads of up to CHUNK_PATTERNS
// patterns instead of one read each: a read call costs more than the copy. The walk's
// count is known before it starts, so no read goes past its last pattern and the
// stream is left where reads of one pattern each would leave it. Reads are not
// checked: what a short stream does not deliver stays 0, exactly as it would one
// pattern at a time.
struct PatternFeed {
    static constexpr size_t CHUNK_PATTERNS = 64;
    std::FILE* stream;
    size_t remaining;  // patterns not yet read from the stream
    size_t held = 0;   // patterns in the chunk
    size_t next = 0;   // the next pattern of the chunk to hand out
    uint8_t chunk[CHUNK_PATTERNS * 64];

    PatternFeed(std::FILE* pattern_stream, size_t patterns) : stream(pattern_stream), remaining(patterns) {}

    const uint8_t* next_pattern()
    {
        if (next == held) {
            held = std::min(remaining, CHUNK_PATTERNS);
            remaining -= held;
            next = 0;
            const size_t wanted = held * 64;
            const size_t got = std::fread(chunk, 1, wanted, stream);
            std::memset(chunk + got, 0, wanted - got);
        }
        return chunk + 64 * next++;
    }
};

}  // namespace

int16_t render_tile_map(MapEntry* entries, std::FILE* pattern_stream, int16_t width, int16_t height,
                        int16_t count, int16_t& pattern_counter)
{
    ConversionState& st = conversion_state;
    // No table gives such a size; the image could not be stored as a BMP.
    if (width < 1 || height < 1 || count < 0 || width > MAX_CELLS_ACROSS || height > MAX_CELLS_ACROSS) {
        report_error(ERR_XYSIZE, "", "");
        return -1;
    }
    int32_t running_count = pattern_counter;
    const size_t columns = static_cast<size_t>(width);
    const size_t n = static_cast<size_t>(count);
    // N = W x H from the size table; the larger of the two keeps every cell that the
    // walk or the BMP rows touch inside the block if a caller ever passed otherwise.
    const size_t cells = std::max(n, columns * static_cast<size_t>(height));
    Block work = allocate_unfilled((cells + columns) * 64);
    if (!work) {
        report_error(ERR_ALLOC, "", "");
        return -1;
    }
    upper_case_in_place(st.bmp_path);
    std::FILE* bmp = open_bmp_output();
    if (bmp == nullptr) return -1;

    // Without the index's memory the plain search gives the same entries, only slower.
    PlacedEntryIndex index;
    const bool indexed = build_placed_entry_index(index, entries, count);

    const WorkImage image{work.get(), columns, columns * 8, CellRowDivider(static_cast<uint32_t>(columns))};
    PatternFeed feed(pattern_stream, pattern_stream != nullptr ? new_patterns_of_walk(entries, n) : 0);
    int32_t last_new = -1;  // the greatest number placed so far
    size_t cell = 0;
    // The cell being filled, kept in step with the cell index rather than divided out
    // for every cell: its column and the first byte of its top row.
    size_t cell_x = 0;
    uint8_t* origin = work.get();
    // Entries marked before the walk take no cell, so the cells may run out of
    // entries; the walk never looks past the N entries it was given.
    for (size_t p = 0; p < n && cell < n; ++p) {
        MapEntry& entry = entries[p];
        if (entry.attribute == ENTRY_PLACED) continue;
        // 0x00, 0x40, 0x80 and 0xC0 place the pattern as stored; any other attribute
        // is placed the same way.
        const uint32_t number = pattern_number(entry);
        // The cell's 64 bytes, 8 rows of 8, are gathered here and then placed.
        uint8_t pattern[64];
        if (static_cast<int32_t>(number) > last_new) {
            ++running_count;
            if (pattern_stream != nullptr) std::memcpy(pattern, feed.next_pattern(), sizeof pattern);
            else std::memset(pattern, 0, sizeof pattern);
            last_new = static_cast<int32_t>(number);
        } else {
            const int32_t source = indexed ? lowest_placed_like(index, static_cast<int32_t>(p))
                                           : find_placed_entry(entries, count, number);
            const size_t source_cell = static_cast<size_t>(source);
            // A source not yet filled is zeros: the spare row, a cell that the walk has
            // yet to reach, and the cell being filled itself (a marked entry that sits
            // there copies the cell onto itself). All eight source rows are read before
            // any is written, so that the loads overlap.
            if (source_cell < cell) {
                const uint8_t* from = image.cell_origin(static_cast<uint32_t>(source_cell));
                for (size_t r = 0; r < 8; ++r) std::memcpy(pattern + 8 * r, from + r * image.row_stride, 8);
            } else {
                std::memset(pattern, 0, sizeof pattern);
            }
        }
        for (size_t r = 0; r < 8; ++r) std::memcpy(origin + r * image.row_stride, pattern + 8 * r, 8);
        entry.attribute = ENTRY_PLACED;
        if (indexed) note_placed(index, static_cast<int32_t>(p));
        ++cell;
        origin += 8;
        if (++cell_x == columns) {
            cell_x = 0;
            origin += 7 * image.row_stride;
        }
    }

    zero_cells_from(image, cell, static_cast<size_t>(height));
    finish_bmp_output(bmp, work.get(), static_cast<int16_t>(width * 8), static_cast<int16_t>(height * 8));
    pattern_counter = static_cast<int16_t>(running_count);
    return 0;
}
