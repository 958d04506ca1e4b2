// The tile-map renderer.
//
// Input: N map entries in row order (4 bytes each: attribute, 24-bit big-endian
// pattern number) and a stream of 64-byte patterns (8 rows of 8 one-byte colour
// indices, top row first). The stream holds each pattern once, in the order in which
// the walk over the map first meets it, and the map numbers patterns in that same
// increasing order: a number above the greatest placed so far is the next pattern of
// the stream; any other number repeats an earlier one.
//
// Work buffer, (N + W) x 64 bytes, zero-filled: the image (H x 8 pixel rows of W x 8
// bytes, top row first; cell i = (i mod W, i div W)) and one spare row of W cells that
// the BMP never shows. The image is the only store of the patterns read: a repeat
// copies the cell of the lowest-indexed placed entry with its number, and a number
// that no placed entry carries copies the first cell of the spare row, all zeros.
#include "tilemap/renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "dos/path.h"
#include "image/bmp_writer.h"
#include "platform/memory.h"
#include "run/errors.h"
#include "tilemap/repeat_index.h"

namespace {

// The largest width and height in cells whose pixel size a BMP field of 16 bits holds.
constexpr int16_t MAX_CELLS_ACROSS = 4095;

// Cell index -> cell row, for cell indices below 2^17 (N + W, both from 16 bits) and
// widths of 1 to 4095 cells, by a multiplication with the rounded-up reciprocal of
// the width instead of a division for every repeat. Exact in that range: the
// reciprocal's excess over 2^32 / W is below 1, so the product's excess over cell / W
// stays below cell / 2^32 < 1 / W, too little to carry past the next whole number.
struct CellRowDivider {
    uint64_t reciprocal;
    explicit CellRowDivider(uint32_t width) : reciprocal(uint64_t{0xFFFFFFFFu} / width + 1) {}
    uint32_t row_of(uint32_t cell) const { return static_cast<uint32_t>((cell * reciprocal) >> 32); }
};

struct WorkImage {
    uint8_t* pixels;
    size_t columns;     // W
    size_t row_stride;  // W x 8 bytes
    CellRowDivider rows;

    // The first byte of cell (i mod W, i div W)'s top row; its row r lies r x
    // row_stride further on.
    uint8_t* cell_at(size_t cell) const
    {
        return pixels + cell / columns * 8 * row_stride + cell % columns * 8;
    }

    // The same by the divider, for the walk that asks it for every repeat.
    uint8_t* cell_origin(uint32_t cell) const
    {
        const uint32_t row = rows.row_of(cell);
        const uint32_t column = cell - row * static_cast<uint32_t>(columns);
        return pixels + static_cast<size_t>(row) * 8 * row_stride + static_cast<size_t>(column) * 8;
    }
};

// Copies a cell's 8 rows of 8 bytes from one place of the image to another. A cell
// copied onto itself (an entry marked before the walk, at the position of the cell
// being filled, repeated) stays as it is.
void copy_cell(uint8_t* to, const uint8_t* from, size_t stride)
{
    if (to == from) return;
    for (size_t r = 0; r < 8; ++r) std::memcpy(to + r * stride, from + r * stride, 8);
}

// The walk as the algorithm states it: the entries in turn, those marked already
// passed over, each other one placed in the next cell. A new number reads its pattern
// from the stream, 8 bytes a row straight into the cell; a repeat searches the entries
// from the first for the placed one with its number and copies that one's cell.
// Returns the patterns read.
size_t walk_searching(MapEntry* entries, int16_t count, const WorkImage& image, std::FILE* pattern_stream)
{
    const size_t n = static_cast<size_t>(count);
    int32_t last_new = -1;  // the greatest number placed so far
    size_t patterns_read = 0;
    size_t cell = 0;
    for (size_t p = 0; p < n; ++p) {
        MapEntry& entry = entries[p];
        if (entry.attribute == ENTRY_PLACED) continue;
        uint8_t* const to = image.cell_at(cell);
        const uint32_t number = pattern_number(entry);
        if (static_cast<int32_t>(number) > last_new) {
            ++patterns_read;
            for (size_t r = 0; r < 8; ++r)
                if (pattern_stream != nullptr) std::fread(to + r * image.row_stride, 1, 8, pattern_stream);
            last_new = static_cast<int32_t>(number);
        } else {
            const int32_t source = find_placed_entry(entries, count, number);
            copy_cell(to, image.cell_at(static_cast<size_t>(source)), image.row_stride);
        }
        entry.attribute = ENTRY_PLACED;
        ++cell;
    }
    return patterns_read;
}

// What one pass over the entries tells the indexed walk before it starts: the range of
// the numbers, which sizes the index, and how many patterns the walk will read, so
// that its reads of several patterns at a time stop where single reads would.
struct MapSurvey {
    NumberRange range;
    size_t new_patterns = 0;  // the unmarked entries whose number is above every one before
};

MapSurvey survey_map(const MapEntry* entries, int16_t count)
{
    MapSurvey survey;
    int32_t last_new = -1;
    for (int16_t j = 0; j < count; ++j) {
        const uint32_t number = pattern_number(entries[j]);
        survey.range.smallest = std::min(survey.range.smallest, number);
        survey.range.largest = std::max(survey.range.largest, number);
        if (entries[j].attribute == ENTRY_PLACED || static_cast<int32_t>(number) <= last_new) continue;
        ++survey.new_patterns;
        last_new = static_cast<int32_t>(number);
    }
    return survey;
}

// The patterns of the indexed walk, taken from the stream up to CHUNK_PATTERNS at a
// time instead of one read each: a read call costs more than the copy. Reads are not
// checked: what a short stream does not deliver stays 0, as it would one pattern at a
// time.
struct PatternFeed {
    static constexpr size_t CHUNK_PATTERNS = 64;
    std::FILE* stream;
    size_t remaining;  // patterns not yet read from the stream
    const uint8_t* next = nullptr;
    const uint8_t* end = nullptr;
    uint8_t chunk[CHUNK_PATTERNS * 64];

    PatternFeed(std::FILE* pattern_stream, size_t patterns) : stream(pattern_stream), remaining(patterns) {}

    // The next pattern. A walk that asked for more than it was counted (which its count
    // rules out) would get zeros.
    const uint8_t* take()
    {
        if (next == end) {
            const size_t held = std::max<size_t>(1, std::min(remaining, CHUNK_PATTERNS));
            const size_t wanted = held * 64;
            const size_t got = stream != nullptr && remaining > 0 ? std::fread(chunk, 1, wanted, stream) : 0;
            std::memset(chunk + got, 0, wanted - got);
            remaining -= std::min(remaining, held);
            next = chunk;
            end = chunk + wanted;
        }
        const uint8_t* const pattern = next;
        next += 64;
        return pattern;
    }
};

// A new pattern's 64 bytes, its rows one after the other, to image rows `stride` bytes
// apart.
void place_pattern(uint8_t* to, const uint8_t* pattern, size_t stride)
{
    for (size_t r = 0; r < 8; ++r) std::memcpy(to + r * stride, pattern + 8 * r, 8);
}

// The same walk, with the index in place of the search and the feed in place of the
// single reads; the cell being filled is followed along rather than worked out.
void walk_indexed(MapEntry* entries, int16_t count, const WorkImage& image, PatternFeed& feed, RepeatIndex& index)
{
    int32_t last_new = -1;
    size_t cell_x = 0;
    uint8_t* to = image.pixels;
    for (int32_t p = 0; p < count; ++p) {
        MapEntry& entry = entries[p];
        if (entry.attribute == ENTRY_PLACED) continue;
        const uint32_t number = pattern_number(entry);
        if (static_cast<int32_t>(number) > last_new) {
            place_pattern(to, feed.take(), image.row_stride);
            last_new = static_cast<int32_t>(number);
        } else {
            const int32_t source = lowest_placed_entry(index, p, number);
            copy_cell(to, image.cell_origin(static_cast<uint32_t>(source)), image.row_stride);
        }
        entry.attribute = ENTRY_PLACED;
        note_placed(index, p, number);
        to += 8;
        if (++cell_x == image.columns) {
            cell_x = 0;
            to += 7 * image.row_stride;
        }
    }
}

}  // namespace

int16_t render_tile_map(ConversionState& st, MapEntry* entries, std::FILE* pattern_stream, int16_t width,
                        int16_t height, int16_t count, int16_t& pattern_counter, RepeatSearch search)
{
    // No table gives such a size; the image could not be stored as a BMP.
    if (width < 1 || height < 1 || count < 0 || width > MAX_CELLS_ACROSS || height > MAX_CELLS_ACROSS) {
        report_error(st, ERR_XYSIZE, "", "");
        return -1;
    }
    const size_t columns = static_cast<size_t>(width);
    // N = W x H from the size table; the larger of the two keeps every cell that the
    // walk or the BMP rows touch inside the block if a caller ever passed otherwise.
    const size_t cells = std::max(static_cast<size_t>(count), columns * static_cast<size_t>(height));
    Block work = allocate_zeroed(st.allocation_fault, BlockUse::RENDER_WORK, (cells + columns) * 64);
    if (!work) {
        report_error(st, ERR_ALLOC, "", "");
        return -1;
    }
    upper_case_in_place(st.bmp_path);
    Stream bmp = open_bmp_output(st);
    if (!bmp) return -1;

    const WorkImage image{work.get(), columns, columns * 8, CellRowDivider(static_cast<uint32_t>(columns))};
    size_t patterns_read = 0;
    RepeatIndex index;
    const MapSurvey survey = search == RepeatSearch::INDEXED ? survey_map(entries, count) : MapSurvey{};
    if (search == RepeatSearch::INDEXED &&
        build_repeat_index(st.allocation_fault, index, entries, count, survey.range)) {
        PatternFeed feed(pattern_stream, survey.new_patterns);
        walk_indexed(entries, count, image, feed, index);
        patterns_read = survey.new_patterns;
    } else {
        patterns_read = walk_searching(entries, count, image, pattern_stream);
    }

    finish_bmp_output(st, bmp, work.get(), static_cast<int16_t>(width * 8), static_cast<int16_t>(height * 8));
    pattern_counter = static_cast<int16_t>(pattern_counter + static_cast<int32_t>(patterns_read));
    return 0;
}
