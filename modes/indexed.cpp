// Mode 4: indexed files (the layout and the entry size rule: format/indexed.h).
//
// Neither table has a count: the walk reads both in step to the end of either, and the
// driver converts the pictures it finds, reading pixels through one stream and
// palettes through another. Each image entry gives one picture, or two when a narrower
// second picture follows the first; the outputs are numbered "_1", "_2" ... in table
// order.
#include "modes/indexed.h"

#include <cstring>

#include "format/big_endian.h"
#include "format/indexed.h"
#include "image/palette.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "modes/walked_pictures.h"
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

// The palette stream reads the tables for the walk, and 512 bytes at each jump to a
// palette.
constexpr size_t PALETTE_READ_AHEAD = 4096;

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
    announce_output(st.run, target);
    const Block pixels = read_linear_bitmap(st.run.allocation_fault, st.fp1.get(), width, height);
    if (!pixels) {
        report_error(st.run, ErrorKind::ERR_ALLOC);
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
    GameSource source;
    source.members[0] = walked_member(st.fp2);
    const GameWalk walk = walk_game_file(Mode::MODE_INDEXED, source);

    const size_t count = walk.pictures.size();
    for (size_t i = 0; i < count; ++i) {
        const WalkedPicture& picture = walk.pictures[i];
        // The second picture of an entry has its first one's palette, and its rows go on
        // from where the first one's ended.
        if (!picture.second && !read_walked_palette(st, st.fp2.get(), picture)) return -1;
        if (!picture.second) seek_to(st.fp1.get(), picture.pixels.at);
        const PictureTarget target = name_output(st, path, static_cast<int>(i + 1), OutputNumbering::UNDERSCORE);
        if (!convert_picture(st, target, static_cast<int16_t>(picture.width), static_cast<int16_t>(picture.height)))
            return -1;
        print_image_done(st.run.console);
        if (i + 1 < count && walk.pictures[i + 1].second) continue;
        if (abort_requested(st.run) != 0) {
            print_abort(st.run.console);  // the streams close as the driver returns
            return 0;
        }
    }
    report_walk_fault(st, walk);
    return walk.fault != WalkFault::NONE || walk.table_end == TableEnd::SHORT_PALETTE ? -1 : 0;
}
