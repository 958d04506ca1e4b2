/*
 * Builds the three members of a multi-image set in memory and writes each to its own file.
 * multi_set checks that the images share one cell size, turns each into a map and a pattern stream
 * through tile_picture, and hands the parts to multi_set_layout. map_of and patterns_of tile the
 * picture separately, so both must use the same first_number for map and stream to agree.
 */
#include "samples/multi_sets.h"

#include "encode/layouts.h"
#include "format/sets.h"

#include <stdexcept>

Bytes map_of(const SetImage& image)
{
    return map_in_file_order(tile_picture(image.picture, image.first_number));
}

Bytes patterns_of(const SetImage& image)
{
    const int skipped = (image.first_number & 0xFF) == SKIPPED_PATTERN_MARK ? 1 : 0;
    return pattern_stream_of(tile_picture(image.picture, image.first_number), skipped, FILLER);
}

MultiSet multi_set(const std::vector<SetImage>& images, size_t map_blocks)
{
    if (images.empty()) throw std::invalid_argument("multi_set: no images");
    const int columns = images[0].picture.width / CELL_PIXELS;
    const int rows = images[0].picture.height / CELL_PIXELS;
    const int32_t block_size = columns * rows * static_cast<int32_t>(sizeof(MapEntry));
    // A capacity of 0 is tested first; otherwise an unknown size would be reported as too many
    // images.
    if (multi_set_capacity(block_size) == 0) throw std::invalid_argument("multi_set: no map block of that size");
    if (images.size() > multi_set_capacity(block_size)) throw std::invalid_argument("multi_set: too many images");
    std::vector<TileMapImage> parts;
    for (const SetImage& image : images) {
        // The division drops part cells, so a width of 324 passes as 40 columns here; tile_picture
        // then throws for it.
        if (image.picture.width / CELL_PIXELS != columns || image.picture.height / CELL_PIXELS != rows)
            throw std::invalid_argument("multi_set: images of one size");
        parts.push_back(TileMapImage{image.raw_palette, map_of(image), patterns_of(image)});
    }
    // The pack tool's layout; a count of map blocks of the caller's own then cuts the
    // map member short or adds filler blocks behind.
    SetMembers members = multi_set_layout(parts, FILLER);
    MultiSet set{std::move(members.palettes), std::move(members.maps), std::move(members.patterns)};
    // Only the map member changes length; the palettes and patterns still cover every image.
    if (map_blocks != 0) set.maps.resize(map_blocks * sector_padded(static_cast<size_t>(block_size)), FILLER);
    return set;
}

void write_multi_set(const std::string& dir, const std::string& base, const std::string& ext, const MultiSet& set)
{
    write_file(dir + "/" + base + "CL" + ext, set.palettes);
    write_file(dir + "/" + base + "A" + ext, set.maps);
    write_file(dir + "/" + base + "CG" + ext, set.patterns);
}
