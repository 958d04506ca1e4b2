#pragma once
#include <cstddef>
#include <cstdint>

#include "format/tile_layout.h"
#include "platform/memory.h"
#include "run/conversion_state.h"
#include "run/output_naming.h"
#include "tilemap/renderer.h"

// The map drivers' two working blocks of one image, map_bytes + 64 bytes each: the
// row-order block handed to the renderer, then the file-order block that receives the
// map as read. Their bytes are left as they come: the read fills the file-order block,
// and reorder_map_block writes the rest of what the renderer may look at.
struct MapBlocks {
    Block row_order;
    Block file_order;
    size_t map_bytes = 0;
};

// Takes both blocks of a map of map_bytes bytes. Reports ERR_ALLOC and returns false
// when either cannot be had; what was taken is released with its holder.
bool allocate_map_blocks(ConversionState& st, size_t map_bytes, MapBlocks& blocks);

// The image size in cells for a map of `count` entries, from the cell size table.
// Reports ERR_XYSIZE and returns false when the table does not know the count.
bool image_size_of(ConversionState& st, int16_t count, int16_t& width, int16_t& height);

// Puts the map in the file-order block into row order and releases the block that is
// no longer needed. Returns the map to draw, without its pattern stream: width * height
// row-order entries (the count of map_bytes / 4), then zero bytes to the end of the
// block where the map's 1 to 3 trailing bytes and the 16 spare entries lie, as in a
// zero-filled block (the renderer's walk stops at the W x H entries; nothing behind
// them may differ from one run to the next all the same). A map up to 64 cells wide is
// stored in row order already: its file-order block becomes the row-order block as it
// is, and the other is released instead.
TileMapPicture reorder_map_block(MapBlocks& blocks, int16_t width, int16_t height);

// Renders the map from its pattern stream and writes the picture to its target. An
// allocation failure or a size no table gives is reported here. Returns the patterns
// the render read when the picture was written (a failed row included), -1 when it
// could not be made.
int render_and_write(ConversionState& st, const PictureTarget& target, const TileMapPicture& map);
