// The tile-map renderer.
//
// Input: N map entries in row order (4 bytes each: attribute, 24-bit big-endian
// pattern number) and a stream of 64-byte patterns (8 rows of 8 one-byte colour
// indices, top row first). The stream holds each pattern once, in the order in which
// the walk over the map first meets it, and the map numbers patterns in that same
// increasing order: a number above the greatest placed so far is the next pattern of
// the stream; any other number repeats an earlier one.
//
// Work buffer, (N + W) x 64 bytes, read as zero-filled: the image (H x 8 pixel rows of W x 8
// bytes, top row first; cell i = (i mod W, i div W)) and one spare row of W cells that
// the picture never shows. The image is the only store of the patterns read: a repeat
// copies the cell of the lowest-indexed placed entry with its number, and a number
// that no placed entry carries copies the first cell of the spare row, all zeros.
#include "tilemap/renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/memory.h"
#include "tilemap/repeat_index.h"

namespace {

// The largest width and height in cells whose pixel size a 16-bit field holds.
constexpr int16_t MAX_CELLS_ACROSS = 4095;

struct WorkImage {
    uint8_t* pixels;
    CellLayout cells;

    uint8_t* cell_at(size_t cell) const { return pixels + cells.offset_of(cell); }
    size_t row_stride() const { return cells.row_stride; }
};

// Copies a cell's 8 rows of 8 bytes from one place of the image to another, four rows
// at a time (see ARCHITECTURE.md, Performance).
void copy_cell(uint8_t* to, const uint8_t* from, size_t stride)
{
    const size_t twice = 2 * stride, thrice = 3 * stride;
    for (int half = 0; half < 2; ++half, to += 4 * stride, from += 4 * stride) {
        std::memcpy(to, from, 8);
        std::memcpy(to + stride, from + stride, 8);
        std::memcpy(to + twice, from + twice, 8);
        std::memcpy(to + thrice, from + thrice, 8);
    }
}

// The walk as the algorithm states it: the entries in turn, those marked already
// passed over, each other one placed in the next cell. A new number reads its pattern
// from the stream, 8 bytes a row straight into the cell; a repeat searches the entries
// from the first for the placed one with its number and copies that one's cell (for
// none, the count: the first cell of the spare row, all zeros). Returns the patterns
// read.
size_t walk_searching(MapEntry* entries, int16_t count, const WorkImage& image, std::FILE* pattern_stream)
{
    const size_t n = static_cast<size_t>(count);
    const size_t stride = image.row_stride();
    NewPatternRule rule;
    size_t patterns_read = 0;
    size_t cell = 0;
    for (size_t p = 0; p < n; ++p) {
        MapEntry& entry = entries[p];
        if (entry.attribute == ENTRY_PLACED) continue;
        uint8_t* const to = image.cell_at(cell);
        const uint32_t number = pattern_number(entry);
        if (rule.reads_new(number)) {
            ++patterns_read;
            for (size_t r = 0; r < 8; ++r)
                if (pattern_stream != nullptr) std::fread(to + r * stride, 1, 8, pattern_stream);
        } else {
            // A repeat of an entry marked before the walk at the position of the cell being
            // filled copies that cell onto itself: it stays as it is.
            const size_t source = static_cast<size_t>(find_placed_entry(entries, count, number));
            if (source != cell) copy_cell(to, image.cell_at(source), stride);
        }
        entry.attribute = ENTRY_PLACED;
        ++cell;
    }
    return patterns_read;
}

// The patterns of the indexed walk, taken from the stream up to CHUNK_PATTERNS at a
// time instead of one read each: a read call costs more than the copy. A chunk holds
// no more patterns than entries are left, and when the walk ends the stream is put
// back where reads of one pattern each would have left it: behind the last pattern
// taken, or at the stream's end if it ended before. Reads are not checked: what a
// short stream does not deliver stays 0, as it would one pattern at a time.
struct PatternFeed {
    static constexpr size_t CHUNK_PATTERNS = 64;
    std::FILE* stream;
    size_t taken = 0;      // patterns handed to the walk
    size_t delivered = 0;  // bytes the stream delivered
    const uint8_t* next = nullptr;
    const uint8_t* end = nullptr;
    uint8_t chunk[CHUNK_PATTERNS * 64];

    explicit PatternFeed(std::FILE* pattern_stream) : stream(pattern_stream) {}

    // The next pattern; at most `entries_left` more will be asked for.
    const uint8_t* take(size_t entries_left)
    {
        if (next == end) {
            const size_t wanted = std::clamp<size_t>(entries_left, 1, CHUNK_PATTERNS) * 64;
            const size_t got = stream != nullptr ? std::fread(chunk, 1, wanted, stream) : 0;
            std::memset(chunk + got, 0, wanted - got);
            delivered += got;
            next = chunk;
            end = chunk + wanted;
        }
        ++taken;
        const uint8_t* const pattern = next;
        next += 64;
        return pattern;
    }

    void give_back_unused()
    {
        const size_t used = std::min(taken * 64, delivered);
        if (delivered > used) std::fseek(stream, -static_cast<long>(delivered - used), SEEK_CUR);
    }
};

// A new pattern's 64 bytes, its rows one after the other, to image rows `stride` bytes
// apart.
void place_pattern(uint8_t* to, const uint8_t* pattern, size_t stride)
{
    const size_t twice = 2 * stride, thrice = 3 * stride;
    for (int half = 0; half < 2; ++half, to += 4 * stride, pattern += 32) {
        std::memcpy(to, pattern, 8);
        std::memcpy(to + stride, pattern + 8, 8);
        std::memcpy(to + twice, pattern + 16, 8);
        std::memcpy(to + thrice, pattern + 24, 8);
    }
}

void zero_cell(uint8_t* to, size_t stride)
{
    for (int r = 0; r < 8; ++r, to += stride) std::memset(to, 0, 8);
}

// Clears the image's cells from `first` to its last, those the walk did not reach: the
// rest of the cell row of `first`, then the cell rows below it.
void zero_cells_from(const WorkImage& image, size_t first, size_t rows_of_cells)
{
    const size_t columns = image.cells.columns;
    const size_t stride = image.row_stride();
    if (first >= columns * rows_of_cells) return;
    const size_t row = first / columns;
    uint8_t* const at = image.cell_at(first);
    for (size_t r = 0; r < 8; ++r) std::memset(at + r * stride, 0, stride - first % columns * 8);
    std::memset(image.pixels + (row + 1) * 8 * stride, 0, (rows_of_cells - row - 1) * 8 * stride);
}

// The same walk, with the index in place of the search and the feed in place of the
// single reads; the cell being filled is followed along by its offset rather than
// worked out. Its buffer is not cleared first, which would write every byte of the
// image twice: the walk fills cells 0, 1, 2 ... in turn, each whole, so a cell at or
// past the one being filled (the spare row's among them) reads as zeros, and a repeat
// of it clears its cell instead of copying. Returns the cells filled; the caller
// clears the rest.
//
// Built for each form of the index, and for maps with and without entries marked
// before the walk. Without them every entry is placed, in the cell of its own
// position, so that its number's lowest placed cell is where it was first placed: a
// new number notes its cell, and nothing else changes the index.
template <bool hashed, bool any_marked>
size_t walk_indexed(MapEntry* entries, int16_t count, const WorkImage& image, PatternFeed& feed,
                    const RepeatIndex& index)
{
    const size_t stride = image.row_stride();
    NewPatternRule rule;
    size_t cell = 0;
    uint32_t here = 0;  // offset of the cell being filled
    uint32_t row_end = static_cast<uint32_t>(stride);
    for (int32_t p = 0; p < count; ++p) {
        MapEntry& entry = entries[p];
        if (any_marked && entry.attribute == ENTRY_PLACED) continue;
        const uint32_t number = pattern_number(entry);
        uint8_t* const to = image.pixels + here;
        uint32_t& lowest = lowest_placed_cell<hashed>(index, p, number);
        if (rule.reads_new(number)) {
            place_pattern(to, feed.take(static_cast<size_t>(count - p)), stride);
            if (!any_marked) lowest = here;
        } else if (lowest < here) {
            copy_cell(to, image.pixels + lowest, stride);
        } else {
            zero_cell(to, stride);
        }
        entry.attribute = ENTRY_PLACED;
        // The entry's own cell is the one being filled unless marked entries before it
        // took none.
        if (any_marked)
            note_placed(lowest, static_cast<size_t>(p) == cell ? here : image.cells.offset_of(static_cast<size_t>(p)));
        ++cell;
        here += 8;
        if (here == row_end) {
            here += static_cast<uint32_t>(7 * stride);
            row_end = here + static_cast<uint32_t>(stride);
        }
    }
    return cell;
}

// The walk for the index's form and the map's marks.
size_t walk_with_index(MapEntry* entries, int16_t count, const WorkImage& image, PatternFeed& feed,
                       const RepeatIndex& index)
{
    if (is_hashed(index))
        return index.any_marked ? walk_indexed<true, true>(entries, count, image, feed, index)
                                : walk_indexed<true, false>(entries, count, image, feed, index);
    return index.any_marked ? walk_indexed<false, true>(entries, count, image, feed, index)
                            : walk_indexed<false, false>(entries, count, image, feed, index);
}

}  // namespace

RenderedMap render_tile_map(AllocationFault& fault, const TileMapPicture& map, RepeatSearch search)
{
    RenderedMap rendered;
    MapEntry* const entries = map.entries;
    const int16_t width = map.width, height = map.height, count = map.count;
    // No table gives such a size; the image could not be stored as a picture file.
    if (width < 1 || height < 1 || count < 0 || width > MAX_CELLS_ACROSS || height > MAX_CELLS_ACROSS) {
        rendered.outcome = RenderOutcome::UNKNOWN_SIZE;
        return rendered;
    }
    const size_t columns = static_cast<size_t>(width);
    // N = W x H from the size table; the larger of the two keeps every cell that the
    // walk or the picture's rows touch inside the block if a caller ever passed otherwise.
    const size_t cells = std::max(static_cast<size_t>(count), columns * static_cast<size_t>(height));
    // The index is tried first, since the walk it serves takes its buffer unfilled;
    // without its memory the searching walk gives the same image, only slower.
    const CellLayout layout{columns, columns * CELL_PIXELS};
    RepeatIndex index;
    const bool indexed = search == RepeatSearch::INDEXED && build_repeat_index(fault, index, entries, count, layout);
    const size_t work_bytes = (cells + columns) * PATTERN_BYTES;
    rendered.image = indexed ? allocate_unfilled(fault, BlockUse::RENDER_WORK, work_bytes)
                             : allocate_zeroed(fault, BlockUse::RENDER_WORK, work_bytes);
    if (!rendered.image) return rendered;

    const WorkImage work{rendered.image.get(), layout};
    size_t patterns_read = 0;
    if (indexed) {
        PatternFeed feed(map.patterns);
        const size_t filled = walk_with_index(entries, count, work, feed, index);
        feed.give_back_unused();
        zero_cells_from(work, filled, static_cast<size_t>(height));
        patterns_read = feed.taken;
    } else {
        patterns_read = walk_searching(entries, count, work, map.patterns);
    }
    rendered.outcome = RenderOutcome::RENDERED;
    rendered.patterns_read = static_cast<int16_t>(patterns_read);
    return rendered;
}
