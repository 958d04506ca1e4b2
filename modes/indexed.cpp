// Mode 4: indexed files (the layout and the entry size rule: format/indexed.h).
//
// Neither table has a count. Each is walked by a stream of its own, in step; a stream
// reads its table straight through, a block of entries at a time, and between blocks
// jumps to the data its entries name. Each image entry gives one picture, or two when a
// narrower second picture follows the first; the outputs are numbered "_1", "_2" ...
// in table order.
#include "modes/indexed.h"

#include <cstring>

#include "format/big_endian.h"
#include "format/indexed.h"
#include "image/palette.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "platform/memory.h"
#include "platform/stream_io.h"
#include "run/abort_poll.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/output_naming.h"
#include "run/picture_output.h"

namespace {

// Offsets are unsigned 32-bit. Positions are 64-bit, never long, so that an offset at
// or above 2^31 is a position and not a negative number where a long has 32 bits.

struct TableEntry {
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Moves (seek_to) are not checked: a position past the end of the file is a valid one
// to seek to, and the reads that follow it come up short with their own outcomes. A
// seek also clears the end-of-file mark that a short pixel read left on the image
// stream.

// A table is read a block of entries at a time (ARCHITECTURE.md, Performance). An entry
// that a block read does not deliver whole lies past the end of the file, so it could
// not be read whole in its turn either. As many entries as the image table has room for.
constexpr size_t TABLE_BLOCK_BYTES = INDEXED_ENTRY_LIMIT * INDEXED_TABLE_ENTRY_BYTES;

// The palette stream reads 512 bytes at each jump and a table block now and then.
constexpr size_t PALETTE_READ_AHEAD = 4096;

struct TableWalk {
    std::FILE* stream = nullptr;
    uint64_t block_at = 0;   // file position of the block
    size_t delivered = 0;    // bytes of the block that its read delivered
    size_t taken = 0;        // bytes of those taken as entries
    bool read_once = false;  // a block has been read
    uint8_t block[TABLE_BLOCK_BYTES];
};

TableWalk walk_from(std::FILE* stream, uint64_t table_at)
{
    TableWalk walk;
    walk.stream = stream;
    walk.block_at = table_at;
    return walk;
}

// The next entry of the table: false when it is not all there in the file.
bool next_table_entry(TableWalk& walk, TableEntry& entry)
{
    if (walk.taken == walk.delivered) {
        // A short block ended at the end of the file: nothing lies behind it.
        if (walk.read_once && walk.delivered < TABLE_BLOCK_BYTES) return false;
        walk.block_at += walk.delivered;
        seek_to(walk.stream, walk.block_at);
        walk.delivered = std::fread(walk.block, 1, TABLE_BLOCK_BYTES, walk.stream);
        walk.taken = 0;
        walk.read_once = true;
    }
    if (walk.delivered - walk.taken < INDEXED_TABLE_ENTRY_BYTES) return false;
    entry.offset = be32_at(walk.block + walk.taken);
    entry.size = be32_at(walk.block + walk.taken + 4);
    walk.taken += INDEXED_TABLE_ENTRY_BYTES;
    return true;
}

}  // namespace

Block read_linear_bitmap(AllocationFault& fault, std::FILE* stream, int16_t width, int16_t height)
{
    const size_t row_bytes = static_cast<size_t>(width);
    const size_t padded_width = padded_row_bytes(width);
    const size_t pad = padded_width - row_bytes;
    // One row's worth of spare bytes behind the image, never filled or written. The
    // block is not cleared first: every byte of the image is written below, those
    // that a short read does not deliver with 0.
    Block pixels =
        allocate_unfilled(fault, BlockUse::BITMAP_PIXELS, padded_width * static_cast<size_t>(height) + row_bytes);
    if (!pixels) return pixels;
    if (pad == 0) {
        // Unpadded rows lie in the buffer as they lie in the stream, one after the
        // other: one read places them all.
        if (height > 0) {
            const size_t image_bytes = row_bytes * static_cast<size_t>(height);
            const size_t delivered = std::fread(pixels.get(), 1, image_bytes, stream);
            std::memset(pixels.get() + delivered, 0, image_bytes - delivered);
        }
    } else {
        for (int r = 0; r < height; ++r) {
            uint8_t* row = pixels.get() + static_cast<size_t>(r) * padded_width;
            const size_t delivered = std::fread(row, 1, row_bytes, stream);
            std::memset(row + delivered, 0, row_bytes - delivered);
            std::memset(row + row_bytes, 0xFF, pad);
        }
    }
    return pixels;
}

namespace {

// One picture of an entry, read from where the stream stands: announced, read and
// written. False when it could not be made (reported).
bool convert_picture(ConversionState& st, const PictureTarget& target, int16_t width, int16_t height)
{
    announce_output(st, target);
    const Block pixels = read_linear_bitmap(st.allocation_fault, st.fp1.get(), width, height);
    if (!pixels) {
        report_error(st, ErrorKind::ERR_ALLOC);
        return false;
    }
    return write_picture(st, target, pixels.get(), static_cast<int16_t>(padded_row_bytes(width)), height);
}

}  // namespace

int convert_indexed(ConversionState& st, std::string& path)
{
    if (!begin_file_input(st, path)) return -1;
    SlotsClosedOnExit slots_closed(st);
    if (!open_input(st, st.fp1, path)) return -1;                      // image table and pixels
    if (!open_input(st, st.fp2, path, PALETTE_READ_AHEAD)) return -1;  // palette table and palettes
    TableWalk image_table = walk_from(st.fp1.get(), INDEXED_IMAGE_TABLE_AT);
    TableWalk palette_table = walk_from(st.fp2.get(), INDEXED_PALETTE_TABLE_AT);

    for (int written = 0;;) {
        TableEntry palette_entry;
        if (!next_table_entry(palette_table, palette_entry) || palette_entry.size != INDEXED_PALETTE_SIZE) return 0;
        seek_to(st.fp2.get(), palette_entry.offset);
        if (std::fread(st.palette, 1, INDEXED_PALETTE_SIZE, st.fp2.get()) != INDEXED_PALETTE_SIZE) return -1;
        convert_palette(st.palette);

        TableEntry image_entry;
        if (!next_table_entry(image_table, image_entry)) return 0;
        seek_to(st.fp1.get(), image_entry.offset);

        const PictureTarget first = name_output(st, path, written + 1, OutputNumbering::UNDERSCORE);
        const EntryPictures pictures = pictures_for_entry_size(image_entry.size);
        if (!pictures.supported) {
            report_error(st, ErrorKind::ERR_UNSUPPORTED);
            return -1;
        }
        if (!convert_picture(st, first, pictures.first_width, pictures.first_height)) return -1;
        if (pictures.second_height > 0) {
            // The second picture goes on from where the first one's rows ended.
            print_image_done(st.console);
            ++written;
            const PictureTarget second = name_output(st, path, written + 1, OutputNumbering::UNDERSCORE);
            if (!convert_picture(st, second, pictures.second_width, pictures.second_height)) return -1;
        }
        ++written;
        print_image_done(st.console);

        if (abort_requested(st) != 0) {
            print_abort(st.console);  // the streams close as the driver returns
            return 0;
        }
    }
}
