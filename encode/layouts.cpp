/*
 * Builds the bytes of each game file layout in memory by appending the palettes, maps and patterns
 * of pictures already encoded. Offsets follow from the order of the appends and from padding to
 * fixed boundaries, so parts of the wrong length would shift everything behind them. The functions
 * share no state; only the screen record is added to a buffer that the caller keeps.
 */
#include "encode/layouts.h"

#include <algorithm>

#include "format/big_endian.h"
#include "format/colours.h"

namespace {

void append(FileBytes& to, const FileBytes& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

SetMembers single_set_layout(const TileMapImage& image)
{
    return SetMembers{image.raw_palette, image.map, image.patterns};
}

SetMembers multi_set_layout(const std::vector<TileMapImage>& images, uint8_t filler)
{
    SetMembers set;
    if (images.empty()) return set;
    const size_t block_size = images[0].map.size();
    const size_t stride = sector_padded(block_size);
    // The shortest member length of the table for this block size that holds them all.
    const size_t blocks = multi_set_map_length(static_cast<int32_t>(block_size), images.size()) / stride;
    // At least one block a picture, whatever length the table gives, so the copies below stay
    // inside the buffer.
    set.maps.assign(std::max(blocks, images.size()) * stride, filler);
    for (size_t k = 0; k < images.size(); ++k) {
        const TileMapImage& image = images[k];
        // Padding goes in front of each later palette, not behind each one, which leaves the last
        // record ending after its 512 bytes.
        if (k > 0) set.palettes.resize(k * PALETTE_RECORD_BYTES, filler);
        append(set.palettes, image.raw_palette);
        std::copy(image.map.begin(), image.map.end(), set.maps.begin() + static_cast<std::ptrdiff_t>(k * stride));
        append(set.patterns, image.patterns);
        // The size less this stream is where the stream began; padding counts from there. A stream
        // of 10 patterns, 640 bytes, grows to 2048.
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
    // Records already in the buffer stay as they are: the final length is measured from this
    // start.
    const size_t start = file.size();
    append(file, raw_palette);
    file.insert(file.end(), patterns, patterns + SCREEN_PATTERN_BYTES);
    file.resize(start + SCREEN_RECORD_BYTES, filler);
}

FileBytes indexed_layout(const std::vector<IndexedLayoutEntry>& entries, uint8_t header_filler)
{
    const size_t tables_end = INDEXED_PALETTE_TABLE_AT + INDEXED_TABLE_ENTRY_BYTES * (entries.size() + 1);
    FileBytes file(tables_end, 0);
    std::fill(file.begin(), file.begin() + INDEXED_IMAGE_TABLE_AT, header_filler);
    // Entry 50 of the image table would lie at 96 + 8 * 50 = 496, on the first palette entry.
    for (size_t i = 0; i < entries.size() && i < INDEXED_ENTRY_LIMIT; ++i) {
        const IndexedLayoutEntry& entry = entries[i];
        uint8_t* const palette_entry = file.data() + INDEXED_PALETTE_TABLE_AT + INDEXED_TABLE_ENTRY_BYTES * i;
        // The current end of the file is where the palette lands: with two entries the tables end
        // at 520, so the first palette is at 520 and its pixels at 1032.
        put_be32(palette_entry, static_cast<uint32_t>(file.size()));
        put_be32(palette_entry + 4, INDEXED_PALETTE_SIZE);
        append(file, entry.raw_palette);
        // Taken from file.data() afresh, because the append above may have moved the buffer.
        uint8_t* const image_entry = file.data() + INDEXED_IMAGE_TABLE_AT + INDEXED_TABLE_ENTRY_BYTES * i;
        put_be32(image_entry, static_cast<uint32_t>(file.size()));
        put_be32(image_entry + 4, entry.size_field);
        append(file, entry.pixels);
    }
    return file;
}
