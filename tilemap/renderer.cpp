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
// row first; cell i = (i mod W, i div W)) and one spare row of W cells that the BMP
// never shows. The image is the only store of the patterns read: a repeat copies the
// cell of the lowest-indexed placed entry with its number, and a number that no placed
// entry carries copies the first cell of the spare row (index 0). The walk of a map
// without marks zeroes that cell and copies it; the general walk copies zeros instead.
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
    uint8_t chunk[CHUNK_PATTERNS * 64];

    PatternFeed(std::FILE* pattern_stream, size_t patterns) : stream(pattern_stream), remaining(patterns) {}

    // Reads the next chunk and returns the end of its patterns, which begin at `chunk`.
    // Without a stream every pattern is zeros. A walk that asks for more patterns than
    // it was counted (which its count rules out) gets zeros rather than an empty chunk,
    // so that no walk can wait on the feed for ever.
    const uint8_t* refill()
    {
        if (remaining == 0) {
            std::memset(chunk, 0, 64);
            return chunk + 64;
        }
        const size_t held = std::min(remaining, CHUNK_PATTERNS);
        remaining -= held;
        const size_t wanted = held * 64;
        const size_t got = stream != nullptr ? std::fread(chunk, 1, wanted, stream) : 0;
        std::memset(chunk + got, 0, wanted - got);
        return chunk + wanted;
    }
};

// The next pattern of the feed. A walk keeps the chunk's cursor and end in variables
// of its own, which the stores of pixels cannot be taken to change, rather than in the
// feed, which the compiler must then read again after every cell.
inline const uint8_t* next_pattern(PatternFeed& feed, const uint8_t*& next, const uint8_t*& end)
{
    if (next == end) {
        end = feed.refill();
        next = feed.chunk;
    }
    const uint8_t* const pattern = next;
    next += 64;
    return pattern;
}

// Copies a cell's 8 rows of 8 bytes, `from_stride` bytes apart, to rows `to_stride`
// bytes apart.
inline void copy_cell(uint8_t* to, size_t to_stride, const uint8_t* from, size_t from_stride)
{
    for (size_t r = 0; r < 8; ++r) std::memcpy(to + r * to_stride, from + r * from_stride, 8);
}

// The same for rows `stride` bytes apart on both sides: each row's source and
// destination lie the same distance apart, so one pointer walks both.
inline void copy_image_cell(uint8_t* to, uint8_t* from, size_t stride)
{
    const ptrdiff_t distance = to - from;
    for (int r = 0; r < 8; ++r, from += stride) std::memcpy(from + distance, from, 8);
}

// A new pattern's 64 bytes, its rows one after the other, to image rows `stride` bytes
// apart.
inline void place_pattern(uint8_t* to, const uint8_t* pattern, size_t stride)
{
    const size_t triple = 3 * stride;
    for (int half = 0; half < 2; ++half) {
        std::memcpy(to, pattern, 8);
        std::memcpy(to + stride, pattern + 8, 8);
        std::memcpy(to + 2 * stride, pattern + 16, 8);
        std::memcpy(to + triple, pattern + 24, 8);
        to += 4 * stride;
        pattern += 32;
    }
}

// How a walk finds the cell that a repeated number copies: the plain search, or the
// index in either of its two forms. The walk is built once for each, so that the
// choice costs nothing per cell.
enum class RepeatLookup { PLAIN, HASHED_INDEX, DIRECT_INDEX };

template <RepeatLookup lookup>
constexpr IndexForm form_for = lookup == RepeatLookup::HASHED_INDEX ? IndexForm::HASHED : IndexForm::DIRECT;

template <RepeatLookup lookup>
int32_t placed_source(const PlacedEntryIndex& index, const MapEntry* entries, int16_t count, size_t p,
                      uint32_t number)
{
    if constexpr (lookup == RepeatLookup::PLAIN) return find_placed_entry(entries, count, number);
    else return lowest_placed_in<form_for<lookup>>(index, static_cast<int32_t>(p), number);
}

template <RepeatLookup lookup>
void note_walked(PlacedEntryIndex& index, size_t p, uint32_t number)
{
    if constexpr (lookup != RepeatLookup::PLAIN) note_placed_in<form_for<lookup>>(index, static_cast<int32_t>(p), number);
}

constexpr uint8_t ZERO_PATTERN[64] = {};

// The walk over the N entries. Returns the number of cells filled (0, 1, 2, ...
// in turn).
template <RepeatLookup lookup>
size_t walk_map(MapEntry* entries, int16_t count, const WorkImage& image, PatternFeed& feed,
                PlacedEntryIndex& index)
{
    const size_t n = static_cast<size_t>(count);
    int32_t last_new = -1;  // the greatest number placed so far
    size_t cell = 0;
    // The cell being filled, kept in step with the cell index rather than divided out
    // for every cell: its column and the first byte of its top row.
    size_t cell_x = 0;
    uint8_t* origin = image.pixels;
    const uint8_t* next = nullptr;  // the feed's chunk: the next pattern and the end
    const uint8_t* end = nullptr;
    // Entries marked before the walk take no cell, so the cells may run out of
    // entries; the walk never looks past the N entries it was given. (The entries
    // cannot outlast the cells: at most one cell is filled an entry.)
    for (size_t p = 0; p < n; ++p) {
        MapEntry& entry = entries[p];
        if (entry.attribute == ENTRY_PLACED) continue;
        // 0x00, 0x40, 0x80 and 0xC0 place the pattern as stored; any other attribute
        // is placed the same way.
        const uint32_t number = pattern_number(entry);
        // The 8 rows of the cell's source, `stride` bytes apart.
        const uint8_t* from;
        size_t stride = 8;
        if (static_cast<int32_t>(number) > last_new) {
            from = next_pattern(feed, next, end);
            last_new = static_cast<int32_t>(number);
        } else {
            const size_t source_cell = static_cast<size_t>(placed_source<lookup>(index, entries, count, p, number));
            // A source not yet filled is zeros: the spare row, a cell that the walk has
            // yet to reach, and the cell being filled itself (a marked entry that sits
            // there copies the cell onto itself).
            if (source_cell < cell) {
                from = image.cell_origin(static_cast<uint32_t>(source_cell));
                stride = image.row_stride;
            } else {
                from = ZERO_PATTERN;
            }
        }
        copy_cell(origin, image.row_stride, from, stride);
        entry.attribute = ENTRY_PLACED;
        note_walked<lookup>(index, p, number);
        ++cell;
        origin += 8;
        if (++cell_x == image.columns) {
            cell_x = 0;
            origin += 7 * image.row_stride;
        }
    }
    return cell;
}

// The walk of a map of W x H entries none of which is marked when it starts, with
// numbers close together. Every entry is placed, the entry at position p in cell p,
// so the cell that a repeat copies is the one noted in the table when its number was
// first placed. A number not placed yet copies the spare row's first cell, which the
// table starts with and which holds zeros; the general walk has it become the cell of
// the repeat that copied it, but that cell holds zeros too, so the table is left as
// it is.
void walk_unmarked(MapEntry* entries, size_t count, const WorkImage& image, PatternFeed& feed,
                   FirstCellTable& table)
{
    const size_t row_stride = image.row_stride;
    uint8_t** const first_cell = table.first_cell;
    const uint32_t smallest = table.smallest_number;
    int32_t last_new = -1;  // the greatest number placed so far
    MapEntry* entry = entries;
    MapEntry* const last = entries + count;
    uint8_t* to = image.pixels;  // the top row of the cell being filled
    uint8_t* row_end = to + row_stride;
    const uint8_t* next = nullptr;  // the feed's chunk: the next pattern and the end
    const uint8_t* end = nullptr;
    // The cells are filled by an inner loop that stops only when it needs a new chunk
    // of patterns. Since it calls nothing, the compiler can keep the walk's variables
    // in registers there, rather than in memory across the calls that read the stream.
    while (entry != last) {
        for (; entry != last; ++entry) {
            const uint32_t number = pattern_number(*entry);
            uint8_t*& first = first_cell[number - smallest];
            if (static_cast<int32_t>(number) > last_new) {
                if (next == end) break;
                place_pattern(to, next, row_stride);
                next += 64;
                first = to;
                last_new = static_cast<int32_t>(number);
            } else {
                copy_image_cell(to, first, row_stride);
            }
            entry->attribute = ENTRY_PLACED;
            to += 8;
            if (to == row_end) {
                to += 7 * row_stride;
                row_end = to + row_stride;
            }
        }
        if (entry != last) {
            end = feed.refill();
            next = feed.chunk;
        }
    }
}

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

    // One pass over the entries gives the index its range of numbers and the walk its
    // count of patterns.
    const MapSurvey survey = survey_map(entries, count);
    const WorkImage image{work.get(), columns, columns * 8, CellRowDivider(static_cast<uint32_t>(columns))};
    PatternFeed feed(pattern_stream, survey.new_patterns);
    const size_t rows_of_cells = static_cast<size_t>(height);
    // The index is tried once, in the form that fits the map; without its memory the
    // plain search gives the same entries, only slower. The common map (one entry a
    // cell, none marked, numbers close together) has the walk that notes first cells.
    FirstCellTable table;
    PlacedEntryIndex index;
    size_t cell = 0;
    if (!survey.any_marked && n == columns * rows_of_cells && numbers_lie_close(survey, count)) {
        // The spare row's first cell (cell N), which the walk never reaches, holds the
        // zeros that a number not placed yet copies.
        uint8_t* const spare = image.pixels + n * 64;
        if (build_first_cell_table(table, survey, count, spare)) {
            place_pattern(spare, ZERO_PATTERN, image.row_stride);
            walk_unmarked(entries, n, image, feed, table);
            cell = n;
        } else {
            cell = walk_map<RepeatLookup::PLAIN>(entries, count, image, feed, index);
        }
    } else if (!build_placed_entry_index(index, entries, count, survey)) {
        cell = walk_map<RepeatLookup::PLAIN>(entries, count, image, feed, index);
    } else if (form_of(index) == IndexForm::HASHED) {
        cell = walk_map<RepeatLookup::HASHED_INDEX>(entries, count, image, feed, index);
    } else {
        cell = walk_map<RepeatLookup::DIRECT_INDEX>(entries, count, image, feed, index);
    }

    zero_cells_from(image, cell, static_cast<size_t>(height));
    finish_bmp_output(bmp, work.get(), static_cast<int16_t>(width * 8), static_cast<int16_t>(height * 8));
    // Every pattern the walk counted was read (or, past a short stream, left at 0).
    pattern_counter = static_cast<int16_t>(pattern_counter + static_cast<int32_t>(survey.new_patterns));
    return 0;
}
