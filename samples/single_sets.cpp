/*
 * Makes the three files of a single tile-map image. The picture overload tiles the image and
 * passes it to the other one, which orders the map, builds the pattern stream and lets
 * single_set_layout arrange the members; write_single_set then stores them.
 */
#include "samples/single_sets.h"

#include "encode/layouts.h"
#include "format/tile_layout.h"

SingleSet single_set(const Bytes& raw_palette, const TiledPicture& tiles)
{
    // A TiledPicture does not keep first_number, so the first cell's number stands in for it;
    // without cells there is no number to test.
    const bool skips_first = !tiles.numbers.empty() && (tiles.numbers[0] & 0xFF) == SKIPPED_PATTERN_MARK;
    SetMembers set = single_set_layout(
        TileMapImage{raw_palette, map_in_file_order(tiles), pattern_stream_of(tiles, skips_first ? 1 : 0)});
    return SingleSet{std::move(set.palettes), std::move(set.maps), std::move(set.patterns)};
}

SingleSet single_set(const Bytes& raw_palette, const Picture& picture, uint32_t first_number)
{
    return single_set(raw_palette, tile_picture(picture, first_number));
}

void write_single_set(const std::string& dir, const std::string& base, const SingleSet& set)
{
    write_file(dir + "/" + base + ".CL", set.palette);
    write_file(dir + "/" + base + ".A", set.map);
    write_file(dir + "/" + base + ".CG", set.patterns);
}

std::vector<CellSizeRow> cell_sizes_a_lookup_gives()
{
    std::vector<CellSizeRow> sizes;
    for (const CellSizeRow& row : cell_size_table) {
        // A count of 0 ends the rows in use.
        if (row.count == 0) break;
        int16_t width = 0, height = 0;
        lookup_cell_size(row.count, width, height);
        if (width == row.width && height == row.height) sizes.push_back(row);
    }
    return sizes;
}
