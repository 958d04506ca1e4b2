#include "image/png_reader.h"

#include <spng.h>

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "format/big_endian.h"
#include "image/packed_indices.h"
#include "image/spng_context.h"

namespace {

// The longest chunk, and the most that ancillary chunks (texts, profiles, decompressed
// ones too) may take together: no picture's file comes near, and a chunk that says it
// is longer cannot make the reader take that memory.
constexpr size_t CHUNK_LIMIT = 16 * 1024 * 1024;
constexpr size_t RGBA_BYTES = 4;

// Sets the problem that an error of the library is, with its words as the detail.
void failed(PngRead& read, int error)
{
    if (error == SPNG_EMEM) throw std::bad_alloc();
    read.detail = spng_strerror(error);
    switch (error) {
        case SPNG_IO_EOF:
        case SPNG_IO_ERROR:
        case SPNG_EOF: read.problem = PngProblem::TRUNCATED; break;
        case SPNG_ESIGNATURE: read.problem = PngProblem::NOT_PNG; break;
        case SPNG_EWIDTH:
        case SPNG_EHEIGHT:
        case SPNG_EBIT_DEPTH:
        case SPNG_ECOLOR_TYPE:
        case SPNG_ECOMPRESSION_METHOD:
        case SPNG_EFILTER_METHOD:
        case SPNG_EINTERLACE_METHOD:
        case SPNG_EIHDR_SIZE:
        case SPNG_ENOIHDR: read.problem = PngProblem::BAD_HEADER; break;
        default: read.problem = PngProblem::DAMAGED; break;
    }
}

uint16_t bits_per_pixel(const spng_ihdr& ihdr)
{
    switch (ihdr.color_type) {
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return static_cast<uint16_t>(2 * ihdr.bit_depth);
        case SPNG_COLOR_TYPE_TRUECOLOR: return static_cast<uint16_t>(3 * ihdr.bit_depth);
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return static_cast<uint16_t>(4 * ihdr.bit_depth);
        default: return ihdr.bit_depth;
    }
}

// An indexed picture: the stored samples (rows of 1, 2, 4 or 8 bits a pixel, each
// begun on a byte) as one index a byte, and the table from PLTE.
int decode_indexed(spng_ctx* ctx, const spng_ihdr& ihdr, DecodedPicture& picture)
{
    const size_t width = ihdr.width, height = ihdr.height;
    size_t stored_bytes = 0;
    int error = spng_decoded_image_size(ctx, SPNG_FMT_PNG, &stored_bytes);
    if (error != 0) return error;
    std::vector<uint8_t> pixels(width * height);
    if (ihdr.bit_depth == 8) {
        error = spng_decode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, 0);
        if (error != 0) return error;
    } else {
        // Interlaced rows are put together into a cleared buffer bit by bit.
        std::vector<uint8_t> stored(stored_bytes);
        error = spng_decode_image(ctx, stored.data(), stored.size(), SPNG_FMT_PNG, 0);
        if (error != 0) return error;
        const size_t stride = stored_bytes / height;
        for (size_t y = 0; y < height; ++y)
            unpack_indices(stored.data() + y * stride, ihdr.bit_depth, width, pixels.data() + y * width);
    }
    spng_plte plte = {};
    error = spng_get_plte(ctx, &plte);
    if (error != 0) return error;
    picture.table_entries = plte.n_entries;
    std::memset(picture.colour_table, 0, sizeof picture.colour_table);
    for (size_t i = 0; i < plte.n_entries && i < 256; ++i) {
        picture.colour_table[4 * i] = plte.entries[i].blue;
        picture.colour_table[4 * i + 1] = plte.entries[i].green;
        picture.colour_table[4 * i + 2] = plte.entries[i].red;
    }
    picture.pixels = std::move(pixels);
    return 0;
}

// A true-colour picture: every pixel as 8-bit red, green, blue and alpha (tRNS
// applied, no gamma), each checked to be opaque and kept as blue, green, red in the
// same buffer, in row order: pixel i is read whole from 4i, then written at 3i, which
// ends before the next pixel begins.
int decode_true_colour(spng_ctx* ctx, const spng_ihdr& ihdr, DecodedPicture& picture, PngRead& read)
{
    const size_t count = static_cast<size_t>(ihdr.width) * ihdr.height;
    std::vector<uint8_t> pixels(count * RGBA_BYTES);
    const int error = spng_decode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (error != 0) return error;
    uint8_t* const bytes = pixels.data();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* const rgba = bytes + RGBA_BYTES * i;
        if (rgba[3] != 255) {
            read.problem = PngProblem::NOT_OPAQUE;
            read.x = static_cast<int64_t>(i % ihdr.width);
            read.y = static_cast<int64_t>(i / ihdr.width);
            return 0;
        }
        const uint8_t red = rgba[0], green = rgba[1], blue = rgba[2];
        uint8_t* const out = bytes + TRUE_COLOUR_BYTES * i;
        out[0] = blue;
        out[1] = green;
        out[2] = red;
    }
    pixels.resize(count * TRUE_COLOUR_BYTES);
    picture.pixels = std::move(pixels);
    return 0;
}

// Whether the IEND chunk lies whole in the file, its checksum included (the library
// takes the end as seen from IEND's type): the chunks walked by their lengths from the
// signature, of a file that the library has read up to there.
bool ends_whole(const uint8_t* bytes, size_t size)
{
    constexpr size_t CHUNK_FRAME = 12;  // length, type, checksum
    for (size_t at = sizeof PNG_SIGNATURE; size - at >= CHUNK_FRAME;) {
        const size_t length = be32_at(bytes + at);
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
        if (size - at - CHUNK_FRAME < length) return false;
        at += CHUNK_FRAME + length;
    }
    return false;
}

}  // namespace

PngRead read_png(const uint8_t* bytes, size_t size, const PictureLimits& limits, DecodedPicture& picture)
{
    PngRead read;
    picture.pixels.clear();
    if (!has_png_signature(bytes, size)) {
        read.problem = PngProblem::NOT_PNG;
        return read;
    }
    const SpngContext ctx(spng_ctx_new(0));
    if (!ctx) throw std::bad_alloc();
    int error = spng_set_chunk_limits(ctx.get(), CHUNK_LIMIT, CHUNK_LIMIT);
    if (error == 0) error = spng_set_png_buffer(ctx.get(), bytes, size);
    spng_ihdr ihdr = {};
    if (error == 0) error = spng_get_ihdr(ctx.get(), &ihdr);
    if (error != 0) {
        failed(read, error);
        return read;
    }
    read.bit_depth = ihdr.bit_depth;
    read.interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
    picture.width = ihdr.width;
    picture.height = ihdr.height;
    picture.true_colour = ihdr.color_type != SPNG_COLOR_TYPE_INDEXED;
    picture.bits_per_pixel = bits_per_pixel(ihdr);
    picture.table_entries = 0;
    if (ihdr.bit_depth == 16) {
        read.problem = PngProblem::SIXTEEN_BIT;
        return read;
    }
    if (!within_limits(limits, picture.width, picture.height)) {
        read.problem = PngProblem::TOO_LARGE;
        return read;
    }

    error = picture.true_colour ? decode_true_colour(ctx.get(), ihdr, picture, read)
                                : decode_indexed(ctx.get(), ihdr, picture);
    // The chunks behind the pixels, up to IEND: a file cut after its pixels is cut too.
    if (error == 0 && read.problem == PngProblem::NONE) error = spng_decode_chunks(ctx.get());
    if (error == 0 && read.problem == PngProblem::NONE && !ends_whole(bytes, size)) error = SPNG_IO_EOF;
    if (error != 0) failed(read, error);
    if (read.problem == PngProblem::NONE) {
        const size_t past = first_index_past_table(picture);
        if (past != NO_PIXEL) {
            read.problem = PngProblem::INDEX_PAST_TABLE;
            read.x = static_cast<int64_t>(past % ihdr.width);
            read.y = static_cast<int64_t>(past / ihdr.width);
            read.index = picture.pixels[past];
        }
    }
    if (read.problem != PngProblem::NONE) picture.pixels.clear();
    return read;
}
