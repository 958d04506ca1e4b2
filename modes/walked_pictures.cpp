/*
 * Converts single pictures from the places a walk has noted. The drivers first wrap their open
 * streams as members for the walk, then for each picture read the palette into the conversion
 * state and convert the map, which draws on the map and pattern streams held in that same state.
 * Each read is preceded by a move to the noted place, so nothing depends on where the walk left a
 * stream.
 */
#include "modes/walked_pictures.h"

#include <cstddef>
#include <limits>

#include "format/colours.h"
#include "format/tile_layout.h"
#include "image/palette.h"
#include "modes/input_streams.h"
#include "modes/map_blocks.h"
#include "platform/memory.h"
#include "platform/stream_io.h"
#include "run/messages.h"
#include "tilemap/renderer.h"

MemberSource walked_member(const Stream& stream)
{
    const int64_t length = stream_length(stream);
    // An unknown length counts as 0, and the fields not given here are null.
    return MemberSource{true, stream.get(), length > 0 ? static_cast<uint64_t>(length) : 0};
}

MemberSource walked_member_in_memory(const Stream& stream, Block& bytes)
{
    MemberSource member = walked_member(stream);
    size_t held = 0;
    // The length becomes the number of bytes held, so that it agrees with the memory the walk
    // reads. The member only borrows that memory: the block must outlive the walk.
    if (read_whole_file(stream, MEMORY_STREAM_LIMIT, bytes, held)) {
        member.bytes = bytes.get();
        member.file_length = held;
    }
    return member;
}

void seek_or_end_at(std::FILE* stream, uint64_t at)
{
    // A move forward from where the stream stands is made as one from there: the C
    // library keeps what it has buffered behind the position, where a move to an
    // absolute position reads again from the buffer boundary before it.
    const int64_t here = stream_position(stream);
    // The first two tests keep the unsigned subtraction from wrapping, and the last keeps the
    // distance within the long that fseek takes. From 1000 to 1512 is a step of 512; from 1512
    // back to 1000 is left to seek_to.
    const bool ahead = here >= 0 && at >= static_cast<uint64_t>(here) &&
                       at - static_cast<uint64_t>(here) <= static_cast<uint64_t>(std::numeric_limits<long>::max());
    const bool moved = ahead ? std::fseek(stream, static_cast<long>(at - static_cast<uint64_t>(here)), SEEK_CUR) == 0
                             : seek_to(stream, at);
    if (!moved) std::fseek(stream, 0, SEEK_END);
}

bool read_walked_palette(ConversionState& st, std::FILE* stream, const WalkedPicture& picture)
{
    seek_or_end_at(stream, picture.palette.at);
    // After a short read the state may hold part of the new palette, so a caller must not go on to
    // write a picture with it.
    if (std::fread(st.palette, 1, RAW_PALETTE_BYTES, stream) != RAW_PALETTE_BYTES) return false;
    convert_palette(st.palette);
    return true;
}

bool convert_walked_map(ConversionState& st, const PictureTarget& target, const WalkedPicture& picture)
{
    const size_t map_bytes = static_cast<size_t>(picture.map.length);
    // Both blocks are held before anything is read, so an allocation failure leaves
    // the streams where they were.
    MapBlocks blocks;
    if (!allocate_map_blocks(st, map_bytes, blocks)) return false;
    seek_or_end_at(st.fp2.get(), picture.map.at);
    if (std::fread(blocks.file_order.get(), 1, map_bytes, st.fp2.get()) != map_bytes) return false;

    // Announced only once the map is in whole, so a short map leaves no line begun.
    announce_output(st.run, target);
    // The walk gives sizes in pixels and the map code wants cells: 320 x 224 becomes 40 x 28.
    TileMapPicture map = reorder_map_block(blocks, static_cast<int16_t>(picture.width / CELL_PIXELS),
                                           static_cast<int16_t>(picture.height / CELL_PIXELS));
    seek_or_end_at(st.fp3.get(), picture.pixels.at);
    map.patterns = st.fp3.get();
    if (render_and_write(st, target, map) < 0) return false;
    print_image_done(st.run.console);
    return true;
}

ErrorKind error_of(WalkFault fault)
{
    switch (fault) {
        case WalkFault::NO_MEMBER: return ErrorKind::ERR_OPEN;
        case WalkFault::UNKNOWN_SIZE: return ErrorKind::ERR_XYSIZE;
        case WalkFault::UNSUPPORTED_ENTRY: return ErrorKind::ERR_UNSUPPORTED;
        case WalkFault::NONE: break;
    }
    return ErrorKind::ERR_NONE_TEXT;
}

void report_walk_fault(ConversionState& st, const GameWalk& walk)
{
    // A missing member passes without a message here, although error_of has an error for it,
    // because the drivers open their members before the walk.
    if (walk.fault == WalkFault::UNKNOWN_SIZE || walk.fault == WalkFault::UNSUPPORTED_ENTRY)
        report_error(st.run, error_of(walk.fault));
}
