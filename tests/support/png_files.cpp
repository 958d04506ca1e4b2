/*
 * Writes PNG files with libspng, and takes files apart into chunks and joins them again. When a
 * tRNS chunk is wanted, png_file sends its own encoded result through png_chunks, inserts the
 * chunk as given and has png_of_chunks write the file anew. Checksums are computed on writing but
 * not compared on reading, so a file with a wrong one still splits.
 */
#include "tests/support/png_files.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

void put_be32(Bytes& to, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t be32_of(const Bytes& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

const Bytes SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

size_t stored_row_bytes(uint32_t width, unsigned bits_per_pixel)
{
    // The bits are rounded up to whole bytes: 5 samples of 2 bits are 10 bits, which take (10 + 7)
    // / 8 = 2 bytes.
    return (static_cast<size_t>(width) * bits_per_pixel + 7) / 8;
}

Bytes packed_rows(const Bytes& values, uint32_t width, uint32_t height, unsigned bits)
{
    const size_t row_bytes = stored_row_bytes(width, bits);
    Bytes rows(row_bytes * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const size_t bit = static_cast<size_t>(x) * bits;
            // The first sample takes the top bits: with 2 bits each, x = 1 starts at bit 2 and
            // shifts by 8 - 2 - 2 = 4, so 3 becomes 0x30. Values must fit in the given bits, since
            // the OR would mix higher ones into a neighbour.
            const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
            rows[y * row_bytes + bit / 8] |= static_cast<uint8_t>(values[y * width + x] << shift);
        }
    return rows;
}

Bytes png_file(const PngDescription& png)
{
    std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr = {
        png.width, png.height, png.bit_depth, png.colour_type, 0, 0, static_cast<uint8_t>(png.interlaced ? 1 : 0)};
    spng_set_ihdr(ctx.get(), &ihdr);
    if (!png.palette.empty()) {
        spng_plte plte = {};
        plte.n_entries = static_cast<uint32_t>(png.palette.size() / 3);
        for (uint32_t i = 0; i < plte.n_entries; ++i)
            plte.entries[i] = {png.palette[3 * i], png.palette[3 * i + 1], png.palette[3 * i + 2], 255};
        spng_set_plte(ctx.get(), &plte);
    }
    Bytes file;
    if (spng_encode_image(ctx.get(), png.samples.data(), png.samples.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE) != 0)
        return file;
    size_t size = 0;
    int error = 0;
    void* bytes = spng_get_png_buffer(ctx.get(), &size, &error);
    if (bytes == nullptr) return file;
    file.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
    // The caller owns the buffer that libspng hands out; its bytes are copied into `file` by now.
    std::free(bytes);
    if (!png.trns) return file;
    // tRNS goes behind PLTE (or IHDR), before the pixels.
    std::vector<PngChunk> chunks = *png_chunks(file);
    // Chunk 0 is IHDR, so the search begins behind it: tRNS lands at 2 after a PLTE, at 1 without
    // one.
    size_t at = 1;
    while (at < chunks.size() && chunks[at].type == "PLTE") ++at;
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(at), PngChunk{"tRNS", *png.trns});
    return png_of_chunks(chunks);
}

std::optional<std::vector<PngChunk>> png_chunks(const Bytes& file)
{
    if (file.size() < SIGNATURE.size() || !std::equal(SIGNATURE.begin(), SIGNATURE.end(), file.begin()))
        return std::nullopt;
    std::vector<PngChunk> chunks;
    size_t at = SIGNATURE.size();
    while (at < file.size()) {
        if (file.size() - at < 12) return std::nullopt;
        const uint32_t length = be32_of(file, at);
        // At least 12 bytes are known to remain here (length, type and checksum, 4 each), so the
        // subtraction cannot wrap, however large the stored length is.
        if (file.size() - at - 12 < length) return std::nullopt;
        chunks.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                      file.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                          Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length))});
        at += 12 + length;
    }
    return chunks;
}

uint32_t png_crc(const Bytes& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        // The mask 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

Bytes png_of_chunks(const std::vector<PngChunk>& chunks)
{
    Bytes file = SIGNATURE;
    for (const PngChunk& chunk : chunks) {
        put_be32(file, static_cast<uint32_t>(chunk.data.size()));
        Bytes typed(chunk.type.begin(), chunk.type.end());
        typed.insert(typed.end(), chunk.data.begin(), chunk.data.end());
        file.insert(file.end(), typed.begin(), typed.end());
        // The checksum covers type and data but not the length, which is why those two are joined
        // first.
        put_be32(file, png_crc(typed));
    }
    return file;
}

std::string chunk_types(const Bytes& file)
{
    const std::optional<std::vector<PngChunk>> chunks = png_chunks(file);
    if (!chunks) return "(not chunks)";
    std::string types;
    for (const PngChunk& chunk : *chunks) {
        // Only neighbours merge: an IDAT behind some other chunk is listed again.
        if (chunk.type == "IDAT" && types.ends_with("IDAT")) continue;
        types += (types.empty() ? "" : " ") + chunk.type;
    }
    return types;
}
