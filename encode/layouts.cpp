#include "encode/layouts.h"

#include <algorithm>

#include "tilemap/size_tables.h"

namespace {

constexpr size_t SECTOR = 2048;
constexpr size_t PALETTE_BYTES = 512;

void append(FileBytes& to, const FileBytes& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

size_t sector_padded(size_t bytes)
{
    return bytes + SECTOR - bytes % SECTOR;
}

void put_be32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

SetMembers single_set_layout(const TileMapImage& image)
{
    return SetMembers{image.raw_palette, image.map, image.patterns};
}

size_t multi_set_capacity(int32_t block_size)
{
    size_t most = 0;
    if (block_size <= 0) return 0;
    const size_t stride = sector_padded(static_cast<size_t>(block_size));
    for (const MapBlockRow& row : map_block_table)
        if (row.file_length != 0 && row.block_size == block_size)
            most = std::max(most, static_cast<size_t>(row.file_length) / stride);
    return most;
}

SetMembers multi_set_layout(const std::vector<TileMapImage>& images, uint8_t filler)
{
    SetMembers set;
    if (images.empty()) return set;
    const size_t block_size = images[0].map.size();
    const size_t stride = sector_padded(block_size);
    // The smallest member length of the table for this block size that holds them all.
    size_t blocks = 0;
    for (const MapBlockRow& row : map_block_table) {
        if (row.file_length == 0 || static_cast<size_t>(row.block_size) != block_size) continue;
        const size_t held = static_cast<size_t>(row.file_length) / stride;
        if (held >= images.size() && (blocks == 0 || held < blocks)) blocks = held;
    }
    set.maps.assign(std::max(blocks, images.size()) * stride, filler);
    for (size_t k = 0; k < images.size(); ++k) {
        const TileMapImage& image = images[k];
        if (k > 0) set.palettes.resize(k * SECTOR, filler);
        append(set.palettes, image.raw_palette);
        std::copy(image.map.begin(), image.map.end(), set.maps.begin() + static_cast<std::ptrdiff_t>(k * stride));
        append(set.patterns, image.patterns);
        set.patterns.resize(set.patterns.size() - image.patterns.size() + sector_padded(image.patterns.size()), filler);
    }
    return set;
}

FileBytes packed_layout(const std::vector<TileMapImage>& images)
{
    FileBytes file;
    for (const TileMapImage& image : images) append(file, image.raw_palette);
    for (const TileMapImage& image : images) append(file, image.map);
    for (const TileMapImage& image : images) append(file, image.patterns);
    return file;
}

void append_screen_record(FileBytes& file, const FileBytes& raw_palette, const uint8_t* patterns, uint8_t filler)
{
    const size_t start = file.size();
    append(file, raw_palette);
    file.insert(file.end(), patterns, patterns + 40 * 28 * 64);
    file.resize(start + SCREEN_RECORD_BYTES, filler);
}

FileBytes indexed_layout(const std::vector<IndexedLayoutEntry>& entries, uint8_t header_filler)
{
    const size_t tables_end = INDEXED_PALETTE_TABLE_AT + 8 * (entries.size() + 1);
    FileBytes file(tables_end, 0);
    std::fill(file.begin(), file.begin() + INDEXED_IMAGE_TABLE_AT, header_filler);
    for (size_t i = 0; i < entries.size() && i < INDEXED_ENTRY_LIMIT; ++i) {
        const IndexedLayoutEntry& entry = entries[i];
        put_be32(file.data() + INDEXED_PALETTE_TABLE_AT + 8 * i, static_cast<uint32_t>(file.size()));
        put_be32(file.data() + INDEXED_PALETTE_TABLE_AT + 8 * i + 4, static_cast<uint32_t>(PALETTE_BYTES));
        append(file, entry.raw_palette);
        put_be32(file.data() + INDEXED_IMAGE_TABLE_AT + 8 * i, static_cast<uint32_t>(file.size()));
        put_be32(file.data() + INDEXED_IMAGE_TABLE_AT + 8 * i + 4, entry.size_field);
        append(file, entry.pixels);
    }
    return file;
}
