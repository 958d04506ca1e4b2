/*
 * Reads one picture of a walked input back into memory as its raw palette and one colour index per
 * pixel. The walk's mode selects the reader: tile maps are put in row order and rendered, screen
 * records are read as a sheet of patterns, and indexed pictures as a linear bitmap. All three
 * paths end in the same image block, from which the result takes its own copy.
 */
#include "pack/existing_pictures.h"

#include <cstring>
#include <utility>

#include "format/colours.h"
#include "modes/indexed.h"
#include "modes/screens.h"
#include "platform/memory.h"
#include "platform/stream_io.h"
#include "run/errors.h"
#include "tilemap/renderer.h"

namespace {

// The stream of a member, moved to `at`: past its end, to its end (a stream over
// memory cannot be put past it), where reads deliver nothing as they would there.
std::FILE* stream_at(const GameSource& source, const Span& span)
{
    // The span's member number picks the stream, so the walk must have been made over this same
    // source.
    const MemberSource& member = source.members[span.member];
    std::FILE* const stream = member.file;
    if (stream == nullptr) return stream;
    // A place equal to the length is already the end: in a member of 512 bytes, 511 is sought and
    // 512 goes to the end.
    if (span.at < member.file_length)
        seek_to(stream, span.at);
    else
        std::fseek(stream, 0, SEEK_END);
    return stream;
}

}  // namespace

std::optional<ExistingPicture> read_existing_picture(RunState& st, const GameSource& source, const GameWalk& walk,
                                                     size_t index)
{
    // The index is not checked here and must be below the number of pictures in the walk.
    const WalkedPicture& picture = walk.pictures[index];
    ExistingPicture existing;
    read_member(source, picture.palette.member, picture.palette.at, existing.raw_palette, RAW_PALETTE_BYTES);
    const size_t width = static_cast<size_t>(picture.width), height = static_cast<size_t>(picture.height);
    Block image;
    switch (walk.mode) {
        case Mode::MODE_SET:
        case Mode::MODE_MULTISET:
        case Mode::MODE_PACKED: {
            const int columns = picture.width / CELL_PIXELS, rows = picture.height / CELL_PIXELS;
            // The picture handed to the renderer points into this vector, which therefore has to
            // live until the rendering returns.
            std::vector<MapEntry> entries = row_order_map(source, picture.map.member, picture.map.at, columns, rows);
            RenderedMap rendered = render_tile_map(
                st.allocation_fault,
                TileMapPicture{entries.data(), static_cast<int16_t>(columns), static_cast<int16_t>(rows),
                               static_cast<int16_t>(entries.size()), stream_at(source, picture.pixels)});
            // Any other outcome leaves the image null, which the test after the switch turns into
            // an empty result.
            if (rendered.outcome == RenderOutcome::RENDERED) image = std::move(rendered.image);
            break;
        }
        case Mode::MODE_SCREENS:
            image = read_tile_sheet(st.allocation_fault, stream_at(source, picture.pixels),
                                    static_cast<int16_t>(picture.width / CELL_PIXELS),
                                    static_cast<int16_t>(picture.height / CELL_PIXELS));
            break;
        case Mode::MODE_INDEXED:
            // Both widths are whole multiples of 4: the rows carry no padding.
            image = read_linear_bitmap(st.allocation_fault, stream_at(source, picture.pixels),
                                       static_cast<int16_t>(picture.width), static_cast<int16_t>(picture.height));
            break;
        default: break;
    }
    if (!image) {
        report_error(st, ErrorKind::ERR_ALLOC);
        return std::nullopt;
    }
    // Copies only the visible pixels. For a 320 x 224 screen that is 71680 bytes of a 74240-byte
    // sheet, whose last 2560 bytes are the spare row of cells.
    existing.indices.assign(image.get(), image.get() + width * height);
    return existing;
}
