/*
 * Both functions scan the map block table and divide each matching member length by the padded
 * block size to count its images.
 */
#include "format/sets.h"

#include "format/size_tables.h"

size_t multi_set_capacity(int32_t block_size)
{
    // A negative size would become a huge size_t in the cast below.
    if (block_size <= 0) return 0;
    const size_t stride = sector_padded(static_cast<size_t>(block_size));
    size_t most = 0;
    for (const MapBlockRow& row : map_block_table)
        if (row.file_length != 0 && row.block_size == block_size &&
            static_cast<size_t>(row.file_length) / stride > most)
            most = static_cast<size_t>(row.file_length) / stride;
    return most;
}

size_t multi_set_map_length(int32_t block_size, size_t images)
{
    if (block_size <= 0) return 0;
    const size_t stride = sector_padded(static_cast<size_t>(block_size));
    size_t shortest = 0;
    for (const MapBlockRow& row : map_block_table) {
        if (row.file_length == 0 || row.block_size != block_size) continue;
        const size_t length = static_cast<size_t>(row.file_length);
        // Zero means no match yet; for 2592-byte blocks, 10 images give 40960 and 11 give 274432.
        if (length / stride >= images && (shortest == 0 || length < shortest)) shortest = length;
    }
    return shortest;
}
