#pragma once
// PNG files for the tests: written by libspng from samples given as the file stores
// them, taken apart into chunks and put together again (checksums made anew), so that
// a test can break one thing in a good file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "samples/pictures.h"

// What a PNG file holds, as its chunks give it. Samples are in stored order: rows top
// row first, each begun on a byte, samples of fewer than 8 bits packed from the top
// bit, 16-bit ones big-endian.
struct PngDescription {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bit_depth = 8;
    uint8_t colour_type = 3;  // 0 grey, 2 RGB, 3 indexed, 4 grey + alpha, 6 RGBA
    bool interlaced = false;
    Bytes palette;              // PLTE: red, green, blue per entry (indexed only)
    std::optional<Bytes> trns;  // tRNS as it is stored
    Bytes samples;
};

// The bytes of the stored rows of width x height samples of `bits` each, packed.
size_t stored_row_bytes(uint32_t width, unsigned bits_per_pixel);

// Indices (or grey levels) of `bits` each, one a byte, packed into stored rows.
Bytes packed_rows(const Bytes& values, uint32_t width, uint32_t height, unsigned bits);

// The file that libspng writes for the description.
Bytes png_file(const PngDescription& png);

struct PngChunk {
    std::string type;
    Bytes data;
};

// The chunks of a file behind its signature, as stored; nothing when they do not
// follow one another to the file's end.
std::optional<std::vector<PngChunk>> png_chunks(const Bytes& file);

// The signature and the chunks, each with its length and a correct checksum.
Bytes png_of_chunks(const std::vector<PngChunk>& chunks);

// The CRC-32 that PNG chunks carry, of `bytes`.
uint32_t png_crc(const Bytes& bytes);

// The types of a file's chunks in order, IDAT runs as one: "IHDR PLTE IDAT IEND".
std::string chunk_types(const Bytes& file);
