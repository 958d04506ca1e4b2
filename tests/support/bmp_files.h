#pragma once
// Reading the BMP files the tool writes: by our own reading of the format, and by an
// independent reader (stb_image).
#include <cstdint>
#include <optional>
#include <string>

#include "samples/bmp_files.h"
#include "samples/pictures.h"

// Fields of a byte buffer: little-endian as BMP files hold them, big-endian as the
// game's files do. The field must lie inside the buffer.
uint16_t le16(const Bytes& bytes, size_t at);
uint32_t le32(const Bytes& bytes, size_t at);
uint32_t be32(const Bytes& bytes, size_t at);
// The file with the little-endian field of `width` bytes at `at` set to `value`: a
// header field changed, for the refusals of a reader. The field must lie inside it.
Bytes with_field(Bytes file, size_t at, uint32_t value, int width);

// Our BMP files, read by our own reading of the format: header fields, the colour
// table and the pixel indices turned back to top row first.
struct BmpFile {
    uint32_t file_size = 0;
    uint32_t pixel_offset = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bits = 0;
    Bytes colour_table;  // 1024 bytes
    Picture picture;     // indices, top row first
};
std::optional<BmpFile> read_bmp(const std::string& path);

// The same file as an independent reader (stb_image) sees it: RGB, top row first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    Bytes rgb;
};
std::optional<DecodedImage> decode_with_stb(const std::string& path);

// A BMP file of a picture's indices at 1, 2, 4 or 8 bits a pixel with a colour table of
// `entries` grey entries (the colours-used field says so), bottom row first: stored
// plainly, or at 8 bits as RLE8 runs of one index each (a row's end and the picture's
// end coded). The indices are written as they are, whether the table has them or not.
Bytes indexed_bmp_bytes(const Picture& picture, unsigned bits, uint32_t entries, bool rle8 = false);

// A BMP file of any header size from 16 on, any depth and compression, made field by
// field: `table` (4 bytes an entry), `masks` inside a header of 52 bytes or more, else
// behind it, then the pixel data as given.
Bytes bmp_of(uint32_t header_bytes, int32_t width, int32_t height, uint16_t bits, uint32_t compression,
             const Bytes& table, const Bytes& pixel_data, const Bytes& masks = {}, uint32_t colours_used = 0);
// The colour masks of bit fields, red, green, blue (12 bytes), and the alpha mask
// (16 bytes) when it is given.
Bytes masks_of(uint32_t red, uint32_t green, uint32_t blue, std::optional<uint32_t> alpha = std::nullopt);

// A 32-bit BMP file of a picture in the colour table's colours (blue, green, red and
// the alpha byte each), bottom row first: a fifth header with bit fields and the alpha
// mask as GIMP saves a picture with transparency, or a 40-byte header and no
// compression, whose fourth bytes readers take as alpha. Every pixel's alpha is
// `alpha` but that of the pixel (x, y) from the top left, if x >= 0: `pixel_alpha`.
struct AlphaForm {
    bool fifth_header = true;
    uint8_t alpha = 255;
    int x = -1, y = -1;
    uint8_t pixel_alpha = 0;
};
Bytes bgra_bmp_bytes(const Picture& picture, const Bytes& colour_table, const AlphaForm& form);

// The colour table (1024 bytes) that the converter makes of a raw palette.
Bytes colour_table_of(const Bytes& raw_palette);

// The colour that a raw palette gives to an index, as R, G, B (c * 255 / 31).
void expected_rgb(const Bytes& raw_palette, uint8_t index, uint8_t rgb[3]);

// Checks that an independent reader sees the picture in the raw palette's colours.
// Returns an empty text when it does, else what differs.
std::string check_decoded(const std::string& bmp_path, const Picture& picture, const Bytes& raw_palette);
