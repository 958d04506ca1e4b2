/*
 * Builds BMP files in memory and reads them back, so that tests can compare headers, colour tables
 * and pixels. The builders start from a zeroed header and set its fields through with_field(), the
 * file size last, when all the data are in place. read_bmp() goes by the byte layout, while
 * check_decoded() compares the colours that decode_with_stb() returns. colour_table_of() and
 * check_decoded() both take their colours from expected_rgb(), so a change to its scaling moves
 * both expectations together.
 */
#include "tests/support/bmp_files.h"

#include <algorithm>

#include "tests/support/scratch_dir.h"

uint16_t le16(const Bytes& b, size_t at)
{
    // The bytes widen to int before the shift, so 0x36 0x04 gives 0x0436, which is 1078.
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t le32(const Bytes& b, size_t at)
{
    // The top byte needs the cast: from 0x80 on, shifted by 24, it would not fit an int. The lower
    // three stay below 2^24.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint32_t be32(const Bytes& b, size_t at)
{
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Works on its own copy, so the caller's buffer stays as it was. at() throws for a field that
// reaches past the end, and width may be at most 4, since a shift by 32 is undefined. A value too
// large for the width loses its upper bytes.
Bytes with_field(Bytes file, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i) file.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
    return file;
}

std::optional<BmpFile> read_bmp(const std::string& path)
{
    const std::optional<Bytes> bytes = read_file(path);
    // 1078 is 54 header bytes plus 256 table entries of 4 bytes. The size has to be checked before
    // the field reads below, which do no checking of their own.
    if (!bytes || bytes->size() < 1078 || (*bytes)[0] != 'B' || (*bytes)[1] != 'M') return std::nullopt;
    const Bytes& b = *bytes;
    BmpFile bmp;
    // The fields are passed on as found: a wrong file size, pixel offset or depth does not make
    // the read fail, so a test has to compare them itself.
    bmp.file_size = le32(b, 2);
    bmp.pixel_offset = le32(b, 10);
    bmp.width = static_cast<int32_t>(le32(b, 18));
    bmp.height = static_cast<int32_t>(le32(b, 22));
    bmp.bits = le16(b, 28);
    bmp.colour_table.assign(b.begin() + 54, b.begin() + 1078);
    // Must come before the casts to size_t, which would turn a negative size into a huge one.
    // Files stored top row first, which have a negative height, are refused here too.
    if (bmp.width < 0 || bmp.height < 0) return std::nullopt;
    const size_t size = static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height);
    // Rows are taken as exactly width bytes. A 6x2 picture with rows padded to 8 bytes holds 16
    // pixel bytes instead of 12 and is refused.
    if (b.size() != 1078 + size) return std::nullopt;
    bmp.picture = Picture{bmp.width, bmp.height, Bytes(size)};
    for (int32_t row = 0; row < bmp.height; ++row) {
        // Turns the rows over: with a height of 3, picture row 0 comes from file row 2.
        const auto from = b.begin() + 1078 + static_cast<size_t>(bmp.height - 1 - row) * bmp.width;
        std::copy(from, from + bmp.width, bmp.picture.pixels.begin() + static_cast<size_t>(row) * bmp.width);
    }
    return bmp;
}

Bytes indexed_bmp_bytes(const Picture& picture, unsigned bits, uint32_t entries, bool rle8)
{
    const size_t width = static_cast<size_t>(picture.width), height = static_cast<size_t>(picture.height);
    const size_t pixel_offset = 54 + 4 * static_cast<size_t>(entries);
    Bytes file(pixel_offset, 0);
    file[0] = 'B';
    file[1] = 'M';
    file = with_field(file, 10, static_cast<uint32_t>(pixel_offset), 4);
    file = with_field(file, 14, 40, 4);
    file = with_field(file, 18, static_cast<uint32_t>(width), 4);
    file = with_field(file, 22, static_cast<uint32_t>(height), 4);
    file = with_field(file, 26, 1, 2);
    file = with_field(file, 28, bits, 2);
    file = with_field(file, 30, rle8 ? 1 : 0, 4);
    file = with_field(file, 46, entries, 4);
    // A grey ramp from 0 to 255: 16 entries go up in steps of 17. The max() keeps a table of one
    // entry from dividing by zero. The fourth byte of an entry stays 0.
    for (uint32_t i = 0; i < entries; ++i)
        for (size_t c = 0; c < 3; ++c) file[54 + 4 * i + c] = static_cast<uint8_t>(i * 255 / std::max(entries - 1, 1u));
    // The test comes before the decrement, so r runs from height - 1 down to 0 without wrapping
    // below zero, and a height of 0 writes no rows.
    for (size_t r = height; r-- > 0;) {
        const uint8_t* row = picture.pixels.data() + r * width;
        if (rle8) {
            for (size_t x = 0; x < width;) {
                // The count has to fit one byte, so 300 equal pixels become a run of 255 and one
                // of 45.
                size_t run = 1;
                while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
                file.push_back(static_cast<uint8_t>(run));
                file.push_back(row[x]);
                x += run;
            }
            // The pair 0, 0 ends a row and 0, 1 ends the picture; row 0 is written last, so it
            // takes the second.
            file.push_back(0);
            file.push_back(r == 0 ? 1 : 0);
            continue;
        }
        // Rows are padded to whole groups of 4 bytes: 5 pixels at 4 bits are 20 bits, and (20 +
        // 31) / 32 * 4 gives 4 bytes.
        Bytes stored((width * bits + 31) / 32 * 4, 0);
        for (size_t x = 0; x < width; ++x) {
            const size_t bit = x * bits;
            // The leftmost pixel takes the highest bits: at 4 bits, pixel 0 is shifted by 4 and
            // pixel 1 by 0. Nothing masks the index, so one too large for the depth also sets bits
            // outside its own place.
            stored[bit / 8] = static_cast<uint8_t>(stored[bit / 8] | row[x] << (8 - bits - bit % 8));
        }
        file.insert(file.end(), stored.begin(), stored.end());
    }
    return with_field(file, 2, static_cast<uint32_t>(file.size()), 4);
}

// A header below 16 bytes makes with_field() throw, since the depth field ends at byte 30, which
// is 14 + 16. Masks inside a header start at byte 54, so 12 bytes of them need a header of 52
// bytes and 16 bytes need one of 56.
Bytes bmp_of(uint32_t header_bytes, int32_t width, int32_t height, uint16_t bits, uint32_t compression,
             const Bytes& table, const Bytes& pixel_data, const Bytes& masks, uint32_t colours_used)
{
    Bytes file(14 + header_bytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    file = with_field(file, 14, header_bytes, 4);
    file = with_field(file, 18, static_cast<uint32_t>(width), 4);
    file = with_field(file, 22, static_cast<uint32_t>(height), 4);
    file = with_field(file, 26, 1, 2);
    file = with_field(file, 28, bits, 2);
    if (header_bytes >= 20) file = with_field(file, 30, compression, 4);
    if (header_bytes >= 36) file = with_field(file, 46, colours_used, 4);
    if (header_bytes >= 52) std::copy(masks.begin(), masks.end(), file.begin() + 54);
    if (header_bytes < 52) file.insert(file.end(), masks.begin(), masks.end());
    file.insert(file.end(), table.begin(), table.end());
    // Taken after the masks and the table but before the pixel data, when the file's length is
    // just where the pixels begin.
    file = with_field(file, 10, static_cast<uint32_t>(file.size()), 4);
    file.insert(file.end(), pixel_data.begin(), pixel_data.end());
    return with_field(file, 2, static_cast<uint32_t>(file.size()), 4);
}

Bytes masks_of(uint32_t red, uint32_t green, uint32_t blue, std::optional<uint32_t> alpha)
{
    Bytes masks(alpha ? 16 : 12);
    // Each mask is stored lowest byte first: 0x00FF0000 becomes 00 00 FF 00.
    for (int i = 0; i < 4; ++i) {
        masks[i] = static_cast<uint8_t>(red >> (8 * i));
        masks[4 + i] = static_cast<uint8_t>(green >> (8 * i));
        masks[8 + i] = static_cast<uint8_t>(blue >> (8 * i));
        if (alpha) masks[12 + i] = static_cast<uint8_t>(*alpha >> (8 * i));
    }
    return masks;
}

Bytes bgra_bmp_bytes(const Picture& picture, const Bytes& colour_table, const AlphaForm& form)
{
    Bytes rows;
    for (int y = picture.height; y-- > 0;) {
        for (int x = 0; x < picture.width; ++x) {
            // The table must hold an entry for every index in the picture; 1024 bytes cover all
            // 256.
            const uint8_t* entry = &colour_table[4 * size_t{picture.at(x, y)}];
            rows.insert(rows.end(), entry, entry + 3);
            // x and y count from the top left although rows are written from the bottom. The
            // default form.x of -1 matches no pixel.
            rows.push_back(x == form.x && y == form.y ? form.pixel_alpha : form.alpha);
        }
    }
    if (!form.fifth_header) return bmp_of(40, picture.width, picture.height, 32, 0, {}, rows);
    Bytes file = bmp_of(124, picture.width, picture.height, 32, 3, {}, rows,
                        masks_of(0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000));
    file = with_field(file, 14 + 56, 0x73524742, 4);  // the colour space: "sRGB", stored backwards
    file = with_field(file, 14 + 108, 4, 4);          // the intent: pictures
    // bmp_of() leaves the image size at 0, so it is set here: a 2x2 picture has 16 bytes.
    return with_field(file, 14 + 20, static_cast<uint32_t>(rows.size()), 4);
}

Bytes colour_table_of(const Bytes& raw_palette)
{
    Bytes table(1024, 0);
    for (int i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        expected_rgb(raw_palette, static_cast<uint8_t>(i), rgb);
        // expected_rgb() gives red first, while the file's table wants blue first.
        table[4 * i] = rgb[2];
        table[4 * i + 1] = rgb[1];
        table[4 * i + 2] = rgb[0];
    }
    return table;
}

void expected_rgb(const Bytes& raw_palette, uint8_t index, uint8_t rgb[3])
{
    // Two bytes an entry, high byte first, with red in the lowest five bits and the top bit
    // ignored. 0x7C1F gives 255, 0, 255. The division rounds down, so a level of 16 becomes 131.
    const unsigned value = raw_palette[2 * index] * 256u + raw_palette[2 * index + 1];
    rgb[0] = static_cast<uint8_t>((value & 31u) * 255u / 31u);
    rgb[1] = static_cast<uint8_t>(((value >> 5) & 31u) * 255u / 31u);
    rgb[2] = static_cast<uint8_t>(((value >> 10) & 31u) * 255u / 31u);
}

std::string check_decoded(const std::string& bmp_path, const Picture& picture, const Bytes& raw_palette)
{
    const std::optional<DecodedImage> decoded = decode_with_stb(bmp_path);
    if (!decoded) return "stb_image cannot read " + bmp_path;
    // Comparing the sizes first keeps the pixel offsets below inside the decoded buffer.
    if (decoded->width != picture.width || decoded->height != picture.height)
        return "size " + std::to_string(decoded->width) + "x" + std::to_string(decoded->height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            uint8_t want[3];
            expected_rgb(raw_palette, picture.at(x, y), want);
            const uint8_t* got = &decoded->rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2])
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
        }
    }
    return "";
}
