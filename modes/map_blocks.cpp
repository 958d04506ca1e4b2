#include "modes/map_blocks.h"

#include <cstddef>
#include <cstdio>

#include "app/conversion_state.h"
#include "app/errors.h"
#include "app/messages.h"
#include "app/output_name.h"
#include "platform/memory.h"
#include "tilemap/map_entry.h"
#include "tilemap/renderer.h"
#include "tilemap/reorder.h"
#include "tilemap/size_tables.h"

bool allocate_map_blocks(size_t map_bytes, Block& row_order, Block& file_order)
{
    row_order = allocate_zeroed(map_bytes + 64);
    if (row_order) file_order = allocate_zeroed(map_bytes + 64);
    if (row_order && file_order) return true;
    report_error(ERR_ALLOC, "", "");
    return false;
}

bool image_size_of(int16_t count, int16_t& width, int16_t& height)
{
    lookup_cell_size(count, width, height);
    if (width >= 1 && height >= 1) return true;
    report_error(ERR_XYSIZE, "", "");
    return false;
}

MapEntry* announce_and_reorder(Block& row_order, Block& file_order, int16_t width, int16_t height,
                               int16_t count)
{
    announce_output();
    MapEntry* entries = reinterpret_cast<MapEntry*>(row_order.get());
    reorder_map(entries, reinterpret_cast<MapEntry*>(file_order.get()), width, height, count);
    file_order.reset();
    return entries;
}

int16_t render_map_block(int32_t block_size, int16_t& pattern_counter)
{
    ConversionState& st = conversion_state;
    if (block_size < 0) block_size = 0;  // no table gives one; read as an empty block
    const size_t block_bytes = static_cast<size_t>(block_size);

    // Both blocks are held before anything is read, so an allocation failure leaves
    // the streams where they were.
    Block row_order, file_order;
    if (!allocate_map_blocks(block_bytes, row_order, file_order)) return -1;
    if (std::fread(file_order.get(), 1, block_bytes, st.fp2) != block_bytes) return -1;

    const int16_t count = static_cast<int16_t>(block_size / 4);
    int16_t width = 0;
    int16_t height = 0;
    if (!image_size_of(count, width, height)) return -1;

    MapEntry* entries = announce_and_reorder(row_order, file_order, width, height, count);
    int16_t counter = 0;
    if (skips_first_pattern(entries)) {
        std::fseek(st.fp3, 64, SEEK_CUR);
        counter = 1;
    }
    if (render_tile_map(entries, st.fp3, width, height, count, counter) != 0) return -1;
    print_image_done();
    pattern_counter = counter;
    return 0;
}
