#include "samples/multi_sets.h"

#include <stdexcept>

Bytes map_of(const SetImage& image)
{
    return map_in_file_order(tile_picture(image.picture, image.first_number));
}

Bytes patterns_of(const SetImage& image)
{
    const int skipped = (image.first_number & 0xFF) == 2 ? 1 : 0;
    return pattern_stream_of(tile_picture(image.picture, image.first_number), skipped, FILLER);
}

namespace {

constexpr size_t SECTOR = 2048;

size_t padded_to_sector(size_t bytes)
{
    return bytes + SECTOR - bytes % SECTOR;  // a whole sector more when already aligned
}

}  // namespace

MultiSet multi_set(const std::vector<SetImage>& images, size_t map_blocks)
{
    if (images.empty()) throw std::invalid_argument("multi_set: no images");
    const int columns = images[0].picture.width / 8;
    const int rows = images[0].picture.height / 8;
    size_t block_size = 0;
    std::vector<size_t> known_counts;
    if (columns == 40 && rows == 28) {
        block_size = 4480;
        known_counts = {9, 73};
    } else if (columns == 36 && rows == 18) {
        block_size = 2592;
        known_counts = {10, 67};
    } else {
        throw std::invalid_argument("multi_set: 40 x 28 or 36 x 18 cells");
    }
    if (map_blocks == 0) {
        for (size_t known : known_counts)
            if (map_blocks == 0 && known >= images.size()) map_blocks = known;
        if (map_blocks == 0) throw std::invalid_argument("multi_set: too many images");
    }
    const size_t stride = padded_to_sector(block_size);

    MultiSet set;
    std::vector<Bytes> raw_palettes;
    set.maps.assign(map_blocks * stride, FILLER);
    for (size_t k = 0; k < images.size(); ++k) {
        const SetImage& image = images[k];
        if (image.picture.width / 8 != columns || image.picture.height / 8 != rows)
            throw std::invalid_argument("multi_set: images of one size");
        raw_palettes.push_back(image.raw_palette);
        const Bytes map = map_of(image);
        if (k < map_blocks) std::copy(map.begin(), map.end(), set.maps.begin() + static_cast<long>(k * stride));
        const Bytes patterns = patterns_of(image);
        append(set.patterns, patterns);
        set.patterns.resize(set.patterns.size() - patterns.size() + padded_to_sector(patterns.size()), FILLER);
    }
    set.palettes = palette_member(raw_palettes, SECTOR, FILLER);
    set.palettes.resize(set.palettes.size() - (SECTOR - 512));  // the last record ends with its palette
    return set;
}

void write_multi_set(const std::string& dir, const std::string& base, const std::string& ext,
                     const MultiSet& set)
{
    write_file(dir + "/" + base + "CL" + ext, set.palettes);
    write_file(dir + "/" + base + "A" + ext, set.maps);
    write_file(dir + "/" + base + "CG" + ext, set.patterns);
}
