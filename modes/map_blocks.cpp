/*
 * Takes one tile map from its raw bytes to a written picture. A caller allocates both blocks,
 * reads the map into the file-order block, has it put into row order, sets the pattern stream on
 * the picture it gets back and then renders. That picture points into the row-order block, so the
 * MapBlocks must outlive the rendering. Errors met in these steps are reported where they arise,
 * and callers only have to stop.
 */
#include "modes/map_blocks.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "format/size_tables.h"
#include "format/tile_layout.h"
#include "modes/input_streams.h"
#include "platform/memory.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/picture_output.h"
#include "tilemap/renderer.h"
#include "tilemap/reorder.h"

bool allocate_map_blocks(ConversionState& st, size_t map_bytes, MapBlocks& blocks)
{
    blocks.map_bytes = map_bytes;
    AllocationFault& fault = st.run.allocation_fault;
    blocks.row_order = allocate_unfilled(fault, BlockUse::MAP_ROW_ORDER, map_bytes + MAP_SPARE_BYTES);
    // The second block is asked for only when the first was had, so one shortage gives one error
    // message.
    if (blocks.row_order)
        blocks.file_order = allocate_unfilled(fault, BlockUse::MAP_FILE_ORDER, map_bytes + MAP_SPARE_BYTES);
    if (blocks.row_order && blocks.file_order) return true;
    report_error(st.run, ErrorKind::ERR_ALLOC);
    return false;
}

bool image_size_of(ConversionState& st, int16_t count, int16_t& width, int16_t& height)
{
    lookup_cell_size(count, width, height);
    // A side below 1 is how an entry count without a size shows itself here.
    if (width >= 1 && height >= 1) return true;
    report_error(st.run, ErrorKind::ERR_XYSIZE);
    return false;
}

TileMapPicture reorder_map_block(MapBlocks& blocks, int16_t width, int16_t height)
{
    // The division drops trailing bytes: a map of 4482 bytes has 1120 entries, or 40 x 28 cells.
    // Of its 4546-byte block the first 4480 bytes are placed and the last 66 cleared.
    const int16_t count = static_cast<int16_t>(blocks.map_bytes / sizeof(MapEntry));
    // The renderer gets the W x H entries of the map (width * height = count by the
    // size table), then what a zero-filled block would hold: none of the map's
    // trailing bytes, and 16 spare entries of zero.
    const size_t placed_bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(MapEntry);
    const size_t block_bytes = blocks.map_bytes + MAP_SPARE_BYTES;
    if (width <= STRIP_COLUMNS) {
        // Row order is file order: hand over the block as read, with no copy.
        std::memset(blocks.file_order.get() + placed_bytes, 0, block_bytes - placed_bytes);
        // After the swap the unused block sits in file_order, so the one reset below releases the
        // right block on both paths. The entries pointer has to be taken after this.
        blocks.row_order.swap(blocks.file_order);
    } else {
        std::memset(blocks.row_order.get() + placed_bytes, 0, block_bytes - placed_bytes);
        reorder_map(reinterpret_cast<MapEntry*>(blocks.row_order.get()),
                    reinterpret_cast<MapEntry*>(blocks.file_order.get()), width, height, count);
    }
    blocks.file_order.reset();
    return TileMapPicture{reinterpret_cast<MapEntry*>(blocks.row_order.get()), width, height, count, nullptr};
}

int render_and_write(ConversionState& st, const PictureTarget& target, const TileMapPicture& map)
{
    const RenderedMap rendered = render_tile_map(st.run.allocation_fault, map);
    switch (rendered.outcome) {
        case RenderOutcome::RENDERED: break;
        case RenderOutcome::NO_MEMORY: report_error(st.run, ErrorKind::ERR_ALLOC); return -1;
        case RenderOutcome::UNKNOWN_SIZE: report_error(st.run, ErrorKind::ERR_XYSIZE); return -1;
    }
    const int16_t pixels_across = static_cast<int16_t>(map.width * CELL_PIXELS);
    const int16_t pixels_down = static_cast<int16_t>(map.height * CELL_PIXELS);
    // A result of 0 or more means success, so callers test for a negative value and not for zero.
    if (!write_picture(st, target, rendered.image.get(), pixels_across, pixels_down)) return -1;
    return rendered.patterns_read;
}
