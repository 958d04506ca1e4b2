// The PNG reader under the fuzzer: the input is the PNG file's bytes, read from memory,
// with the checksum of every whole chunk made right first, so that a changed field
// reaches the reader rather than the checksum's refusal. A file it takes must give the
// picture its header promised, every index in its table; a file it refuses must leave
// no pixels and say what is wrong where its message needs it. A breach aborts, so that the fuzzer keeps the input.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "format/big_endian.h"
#include "image/png_reader.h"

namespace {

void put_checksums(std::vector<uint8_t>& file)
{
    for (size_t at = 8; file.size() - at >= 12;) {
        const size_t length = be32_at(file.data() + at);
        if (file.size() - at - 12 < length) return;
        const uLong crc = crc32(0, file.data() + at + 4, static_cast<uInt>(length + 4));
        put_be32(file.data() + at + 8 + length, static_cast<uint32_t>(crc));
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::vector<uint8_t> file(bytes, bytes + size);
    if (size >= 8) put_checksums(file);
    const uint8_t* data = file.data();
    // The pack tool's limits, smaller in height so that an input's pixels stay cheap.
    const PictureLimits limits{640, 2048, 640 * 2048};
    DecodedPicture picture;
    const PngRead read = read_png(data, size, limits, picture);
    if (read.detail == nullptr) std::abort();
    if (read.problem != PngProblem::NONE) {
        if (!picture.pixels.empty()) std::abort();
        if ((read.problem == PngProblem::NOT_OPAQUE || read.problem == PngProblem::INDEX_PAST_TABLE) &&
            (read.x < 0 || read.x >= picture.width || read.y < 0 || read.y >= picture.height))
            std::abort();
        return 0;
    }
    if (picture.width < 1 || picture.height < 1 || picture.width > limits.max_width ||
        picture.height > limits.max_height)
        std::abort();
    const size_t pixel_bytes = picture.true_colour ? TRUE_COLOUR_BYTES : 1;
    if (picture.pixels.size() != static_cast<size_t>(picture.width * picture.height) * pixel_bytes) std::abort();
    if (read.bit_depth == 16 || picture.bits_per_pixel < 1 || picture.bits_per_pixel > 32) std::abort();
    if (picture.true_colour) {
        if (picture.table_entries != 0) std::abort();
        return 0;
    }
    if (picture.table_entries > 256 || picture.bits_per_pixel > 8) std::abort();
    for (size_t i = picture.table_entries; i < 256; ++i)
        if (picture.colour_table[4 * i] != 0 || picture.colour_table[4 * i + 1] != 0 ||
            picture.colour_table[4 * i + 2] != 0)
            std::abort();
    const unsigned top = (1u << picture.bits_per_pixel) - 1;
    for (uint8_t index : picture.pixels)
        if (index > top || index >= picture.table_entries) std::abort();
    return 0;
}
