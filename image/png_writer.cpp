#include "image/png_writer.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <new>

#include "format/big_endian.h"
#include "format/colours.h"

namespace {

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's frame around its data: the length and the type before it, the CRC after.
constexpr size_t CHUNK_HEAD = 8;
constexpr size_t CHUNK_FRAME = CHUNK_HEAD + 4;
constexpr size_t IHDR_BYTES = 13;
constexpr size_t PLTE_BYTES = 3 * PALETTE_COLOURS;
// Where IDAT begins: the signature, IHDR and PLTE come first, of the same length in
// every file.
constexpr size_t IDAT_AT = sizeof SIGNATURE + CHUNK_FRAME + IHDR_BYTES + CHUNK_FRAME + PLTE_BYTES;

// A chunk's length and type at `chunk`; its data follows them.
uint8_t* chunk_data(uint8_t* chunk, const char (&type)[5], size_t length)
{
    put_be32(chunk, static_cast<uint32_t>(length));
    std::memcpy(chunk + 4, type, 4);
    return chunk + CHUNK_HEAD;
}

// The CRC of the chunk at `chunk` (its type and data) after its data; returns where the
// next chunk begins.
uint8_t* end_chunk(uint8_t* chunk, size_t length)
{
    put_be32(chunk + CHUNK_HEAD + length, libdeflate_crc32(0, chunk + 4, 4 + length));
    return chunk + CHUNK_FRAME + length;
}

}  // namespace

bool write_png(std::FILE* stream, const uint8_t* colour_table, const uint8_t* pixels, int16_t width, int16_t height)
{
    if (width <= 0 || height <= 0) return false;
    const size_t row_bytes = static_cast<size_t>(width);
    const size_t rows = static_cast<size_t>(height);

    // The pixel data as a decoder reads it: each row its filter byte (0, none: palette
    // indices gain nothing from the others) and its indices, top row first.
    const size_t raw_bytes = (row_bytes + 1) * rows;
    const auto raw = std::make_unique_for_overwrite<uint8_t[]>(raw_bytes);
    for (size_t y = 0; y < rows; ++y) {
        uint8_t* row = raw.get() + y * (row_bytes + 1);
        row[0] = 0;
        std::memcpy(row + 1, pixels + y * row_bytes, row_bytes);
    }

    const Compressor compressor(libdeflate_alloc_compressor(PNG_COMPRESSION_LEVEL));
    if (!compressor) throw std::bad_alloc();
    // The whole file in one buffer, the zlib stream compressed in place as IDAT's data,
    // so that the stream gets it in one write.
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), raw_bytes);
    const size_t capacity = IDAT_AT + CHUNK_FRAME + bound + CHUNK_FRAME;
    const auto file = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    uint8_t* const idat = file.get() + IDAT_AT;
    const size_t zlib_bytes =
        libdeflate_zlib_compress(compressor.get(), raw.get(), raw_bytes, idat + CHUNK_HEAD, bound);
    // Within the bound it always fits.
    if (zlib_bytes == 0) return false;

    uint8_t* at = file.get();
    std::memcpy(at, SIGNATURE, sizeof SIGNATURE);
    at += sizeof SIGNATURE;

    // Width, height, 8 bits a pixel, colour type 3 (indexed), deflate, filter method 0,
    // no interlace.
    uint8_t* const ihdr = at;
    uint8_t* data = chunk_data(ihdr, "IHDR", IHDR_BYTES);
    put_be32(data, static_cast<uint32_t>(width));
    put_be32(data + 4, static_cast<uint32_t>(height));
    const uint8_t fields[5] = {8, 3, 0, 0, 0};
    std::memcpy(data + 8, fields, sizeof fields);
    at = end_chunk(ihdr, IHDR_BYTES);

    // The table's 256 entries in their order, red, green, blue (the table holds blue,
    // green, red, 0).
    uint8_t* const plte = at;
    data = chunk_data(plte, "PLTE", PLTE_BYTES);
    for (size_t i = 0; i < PALETTE_COLOURS; ++i) {
        data[3 * i] = colour_table[4 * i + 2];
        data[3 * i + 1] = colour_table[4 * i + 1];
        data[3 * i + 2] = colour_table[4 * i];
    }
    at = end_chunk(plte, PLTE_BYTES);

    chunk_data(idat, "IDAT", zlib_bytes);
    at = end_chunk(idat, zlib_bytes);
    chunk_data(at, "IEND", 0);
    at = end_chunk(at, 0);

    const size_t file_bytes = static_cast<size_t>(at - file.get());
    if (std::fwrite(file.get(), 1, file_bytes, stream) != file_bytes) return false;
    return std::fflush(stream) == 0;
}
