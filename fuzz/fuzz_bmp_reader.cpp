// The pack tool's BMP reader under the fuzzer: the input is the BMP file's bytes, read
// from memory. A file it takes must give the picture its header promised, every index
// in its table; a file it refuses must leave no pixels. A breach aborts, so that the
// fuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The pack tool's limits, smaller in height so that an input's pixels stay cheap.
    const PictureLimits limits{640, 2048, 640 * 2048};
    DecodedPicture bmp;
    const BmpRead read = read_bmp_picture(data, size, limits, bmp);
    if (read.problem != BmpProblem::NONE) {
        if (!bmp.pixels.empty()) std::abort();
        if (read.problem == BmpProblem::INDEX_PAST_TABLE &&
            (read.x < 0 || read.x >= bmp.width || read.y < 0 || read.y >= bmp.height || read.index < bmp.table_entries))
            std::abort();
        return 0;
    }
    if (bmp.width < 1 || bmp.height < 1 || bmp.width > limits.max_width || bmp.height > limits.max_height) std::abort();
    const size_t pixel_bytes = bmp.true_colour ? TRUE_COLOUR_BYTES : 1;
    if (bmp.pixels.size() != static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height) * pixel_bytes)
        std::abort();
    if (bmp.table_entries > 256 || (bmp.true_colour && bmp.table_entries != 0)) std::abort();
    for (size_t i = bmp.table_entries; i < 256; ++i)
        if (bmp.colour_table[4 * i] != 0 || bmp.colour_table[4 * i + 1] != 0 || bmp.colour_table[4 * i + 2] != 0)
            std::abort();
    if (!bmp.true_colour)
        for (uint8_t index : bmp.pixels)
            if (index >= bmp.table_entries) std::abort();
    return 0;
}
