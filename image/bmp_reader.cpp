#include "image/bmp_reader.h"

#include <bit>
#include <cstring>

#include "format/bmp.h"
#include "image/packed_indices.h"

namespace {

// A field of the information header; one that the header is too short for reads as 0.
uint32_t info_field(const uint8_t* info, uint32_t header_bytes, size_t at)
{
    return at + 4 <= header_bytes ? le32_at(info + at) : 0;
}

// One component of a bit-fields pixel (or its alpha): the bits under its mask, scaled
// to 8 bits.
struct ColourMask {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t largest = 0;  // the component's largest value
};

// A mask of one run of set bits; false for none or a broken run.
bool read_mask(uint32_t mask, ColourMask& out)
{
    if (mask == 0) return false;
    out.mask = mask;
    out.shift = std::countr_zero(mask);
    const uint32_t run = mask >> out.shift;
    if ((run & (run + 1)) != 0) return false;
    out.largest = run;
    return true;
}

// A 32-bit pixel's fourth byte: its alpha, when no colour's mask says otherwise.
constexpr ColourMask FOURTH_BYTE_ALPHA{0xFF000000u, 24, 255};

uint32_t masked_value(uint32_t pixel, const ColourMask& mask)
{
    return (pixel & mask.mask) >> mask.shift;
}

uint8_t masked_component(uint32_t pixel, const ColourMask& mask)
{
    const uint32_t value = masked_value(pixel, mask);
    if (mask.largest == 255) return static_cast<uint8_t>(value);
    return static_cast<uint8_t>((static_cast<uint64_t>(value) * 255 + mask.largest / 2) / mask.largest);
}

// What the headers say about the pixels.
struct Layout {
    uint32_t pixel_offset = 0;
    uint32_t compression = BMP_UNCOMPRESSED;
    size_t width = 0;
    size_t height = 0;
    bool top_down = false;
    ColourMask masks[3];  // blue, green, red, for bit fields
    ColourMask alpha;     // a 32-bit pixel's alpha, if it can have one (mask 0: none)
};

// The first pixel of a 32-bit picture that is not fully opaque, in row order from the
// top left. Writers that keep no alpha leave its bits 0 in every pixel, so alpha that
// is 0 throughout means an opaque picture, as alpha at its largest throughout does.
struct AlphaSeen {
    bool any = false;  // a pixel whose alpha is not 0
    bool not_opaque = false;
    size_t x = 0;
    size_t y = 0;
};

void see_alpha(uint32_t pixel, const ColourMask& alpha, size_t x, size_t y, AlphaSeen& seen)
{
    const uint32_t value = masked_value(pixel, alpha);
    seen.any = seen.any || value != 0;
    if (value != alpha.largest && !seen.not_opaque) {
        seen.not_opaque = true;
        seen.x = x;
        seen.y = y;
    }
}

// The rows of an uncompressed file: indices of 1 to 8 bits unpacked, or colours.
BmpProblem read_plain_rows(const uint8_t* bytes, size_t size, const Layout& layout, DecodedPicture& picture,
                           AlphaSeen& alpha)
{
    const size_t bits = picture.bits_per_pixel;
    const size_t row_bytes = (layout.width * bits + 7) / 8;
    const size_t stride = (layout.width * bits + 31) / 32 * 4;
    const size_t rows = layout.height;
    if (layout.pixel_offset > size || (size - layout.pixel_offset) < stride * (rows - 1) + row_bytes)
        return BmpProblem::TRUNCATED;
    const size_t pixel_bytes = picture.true_colour ? TRUE_COLOUR_BYTES : 1;
    picture.pixels.resize(layout.width * rows * pixel_bytes);
    const bool has_alpha = bits == 32 && layout.alpha.mask != 0;
    for (size_t r = 0; r < rows; ++r) {
        const size_t stored = layout.top_down ? r : rows - 1 - r;
        const uint8_t* row = bytes + layout.pixel_offset + stored * stride;
        uint8_t* out = picture.pixels.data() + r * layout.width * pixel_bytes;
        if (bits == 8) {
            std::memcpy(out, row, layout.width);
        } else if (bits < 8) {
            unpack_indices(row, static_cast<unsigned>(bits), layout.width, out);
        } else if (bits == 24) {
            std::memcpy(out, row, layout.width * TRUE_COLOUR_BYTES);
        } else if (layout.compression == BMP_BIT_FIELDS) {
            for (size_t x = 0; x < layout.width; ++x, out += TRUE_COLOUR_BYTES) {
                const uint32_t pixel = le32_at(row + 4 * x);
                for (int c = 0; c < 3; ++c) out[c] = masked_component(pixel, layout.masks[c]);
                if (has_alpha) see_alpha(pixel, layout.alpha, x, r, alpha);
            }
        } else {
            for (size_t x = 0; x < layout.width; ++x, out += TRUE_COLOUR_BYTES) {
                std::memcpy(out, row + 4 * x, 3);
                see_alpha(le32_at(row + 4 * x), layout.alpha, x, r, alpha);
            }
        }
    }
    return BmpProblem::NONE;
}

// Run-length encoded rows of 8 or 4 bits (bottom row first). Codes in pairs of bytes:
// n > 0, v: n pixels of v (4 bits: the two nibbles of v in turn); 0, 0: end of line;
// 0, 1: end of picture; 0, 2, dx, dy: move ahead dx pixels and dy rows; 0, n >= 3: n
// literal pixels (4 bits: two a byte), padded to an even count of bytes. A row's codes
// may cover its padding, the pixels up to the next multiple of 4 bytes, as some
// writers code the rows of a width that is no multiple of 4; those pixels are dropped.
// A run or a move past the padded row, or past the picture, is broken; data that ends
// before the end of the picture (or the end of its last line) is cut short.
BmpProblem read_rle_rows(const uint8_t* bytes, size_t size, const Layout& layout, DecodedPicture& picture)
{
    if (layout.pixel_offset > size) return BmpProblem::TRUNCATED;
    const bool nibbles = layout.compression == BMP_RLE4;
    const size_t width = layout.width, height = layout.height;
    const size_t bits = nibbles ? 4 : 8;
    const size_t padded = (width * bits + 31) / 32 * 32 / bits;  // the row's pixels, its padding included
    picture.pixels.assign(width * height, 0);
    const uint8_t* at = bytes + layout.pixel_offset;
    const uint8_t* const end = bytes + size;
    size_t x = 0, y = 0;  // y counts rows from the bottom
    const auto put = [&](uint8_t index) {
        if (x < width) picture.pixels[(height - 1 - y) * width + x] = index;
        ++x;
    };
    for (;;) {
        if (end - at < 2) return y >= height ? BmpProblem::NONE : BmpProblem::TRUNCATED;
        const uint8_t first = at[0], second = at[1];
        at += 2;
        if (first > 0) {
            if (y >= height || padded - x < first) return BmpProblem::BAD_RLE;
            for (unsigned i = 0; i < first; ++i)
                put(nibbles ? static_cast<uint8_t>(i % 2 == 0 ? second >> 4 : second & 0x0F) : second);
            continue;
        }
        if (second == 0) {  // end of line
            x = 0;
            ++y;
            continue;
        }
        if (second == 1) return BmpProblem::NONE;  // end of picture
        if (second == 2) {
            if (end - at < 2) return BmpProblem::TRUNCATED;
            x += at[0];
            y += at[1];
            at += 2;
            if (x > padded || y > height || (y == height && x > 0)) return BmpProblem::BAD_RLE;
            continue;
        }
        const size_t count = second;
        const size_t data_bytes = nibbles ? (count + 1) / 2 : count;
        const size_t stored = (data_bytes + 1) / 2 * 2;
        if (static_cast<size_t>(end - at) < stored) return BmpProblem::TRUNCATED;
        if (y >= height || padded - x < count) return BmpProblem::BAD_RLE;
        for (size_t i = 0; i < count; ++i)
            put(nibbles ? static_cast<uint8_t>(i % 2 == 0 ? at[i / 2] >> 4 : at[i / 2] & 0x0F) : at[i]);
        at += stored;
    }
}

// The first bytes, as far as starts_like_bmp looks at them; NONE when they begin a file
// that the rest of the reading may take.
BmpProblem start_problem(const uint8_t* bytes, size_t size)
{
    if (size < BMP_INFO_HEADER_AT + 4 || bytes[BMP_SIGNATURE_AT] != BMP_SIGNATURE[0] ||
        bytes[BMP_SIGNATURE_AT + 1] != BMP_SIGNATURE[1])
        return BmpProblem::NOT_BMP;
    const uint32_t header_bytes = le32_at(bytes + BMP_INFO_HEADER_AT + BMP_HEADER_SIZE_AT);
    if (!bmp_header_size_read(header_bytes)) return BmpProblem::BAD_HEADER;
    const size_t planes_at =
        BMP_INFO_HEADER_AT + (header_bytes == BMP_CORE_HEADER_BYTES ? BMP_CORE_PLANES_AT : BMP_PLANES_AT);
    if (size < planes_at + 2) return BmpProblem::NOT_BMP;
    if (le16_at(bytes + planes_at) != 1) return BmpProblem::BAD_HEADER;
    // Rows inside the headers: a broken header.
    if (le32_at(bytes + BMP_PIXEL_OFFSET_AT) < BMP_INFO_HEADER_AT + header_bytes) return BmpProblem::BAD_HEADER;
    return BmpProblem::NONE;
}

// The headers, the colour table and the rows, and the alpha of 32-bit pixels; the
// indices are checked by the caller.
BmpProblem read_picture(const uint8_t* bytes, size_t size, const PictureLimits& limits, DecodedPicture& picture,
                        BmpRead& read)
{
    picture.pixels.clear();
    picture.true_colour = false;
    picture.table_entries = 0;
    std::memset(picture.colour_table, 0, sizeof picture.colour_table);
    const BmpProblem start = start_problem(bytes, size);
    if (start != BmpProblem::NONE) return start;
    Layout layout;
    layout.pixel_offset = le32_at(bytes + BMP_PIXEL_OFFSET_AT);
    const uint32_t header_bytes = le32_at(bytes + BMP_INFO_HEADER_AT + BMP_HEADER_SIZE_AT);
    const bool core = header_bytes == BMP_CORE_HEADER_BYTES;
    if (size < BMP_INFO_HEADER_AT + header_bytes) return BmpProblem::NOT_BMP;
    const uint8_t* info = bytes + BMP_INFO_HEADER_AT;

    int64_t width = 0;
    int64_t height = 0;
    uint32_t colours_used = 0;
    size_t entry_bytes = BMP_ENTRY_BYTES;
    if (core) {
        width = le16_at(info + BMP_CORE_WIDTH_AT);
        height = le16_at(info + BMP_CORE_HEIGHT_AT);
        picture.bits_per_pixel = le16_at(info + BMP_CORE_BITS_AT);
        entry_bytes = BMP_CORE_ENTRY_BYTES;
    } else {
        width = static_cast<int32_t>(le32_at(info + BMP_WIDTH_AT));
        height = static_cast<int32_t>(le32_at(info + BMP_HEIGHT_AT));
        picture.bits_per_pixel = le16_at(info + BMP_BITS_AT);
        layout.compression = info_field(info, header_bytes, BMP_COMPRESSION_AT);
        colours_used = info_field(info, header_bytes, BMP_COLOURS_USED_AT);
    }
    if (width <= 0 || height == 0) return BmpProblem::BAD_HEADER;
    const uint16_t bits = picture.bits_per_pixel;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return BmpProblem::DEPTH;
    picture.true_colour = bits > 8;
    const bool compression_fits =
        layout.compression == BMP_UNCOMPRESSED || (layout.compression == BMP_RLE8 && bits == 8) ||
        (layout.compression == BMP_RLE4 && bits == 4) || (layout.compression == BMP_BIT_FIELDS && bits == 32);
    if (!compression_fits) return BmpProblem::COMPRESSION;
    layout.top_down = height < 0;
    // Compressed rows are stored bottom row first, and only so.
    if (layout.top_down && (layout.compression == BMP_RLE8 || layout.compression == BMP_RLE4))
        return BmpProblem::BAD_HEADER;
    if (height < 0) height = -height;
    picture.width = width;
    picture.height = height;
    if (!within_limits(limits, width, height)) return BmpProblem::TOO_LARGE;
    layout.width = static_cast<size_t>(width);
    layout.height = static_cast<size_t>(height);

    // The masks, then the colour table, lie between the information header and the rows.
    size_t table_at = BMP_INFO_HEADER_AT + header_bytes;
    if (layout.compression == BMP_BIT_FIELDS) {
        const uint8_t* masks = info + BMP_RED_MASK_AT;
        if (!bmp_header_holds_masks(header_bytes)) {
            masks = bytes + table_at;
            table_at += BMP_MASK_BYTES;
            if (size < table_at) return BmpProblem::TRUNCATED;
        }
        // In the same order behind the header as in it.
        constexpr size_t GREEN = BMP_GREEN_MASK_AT - BMP_RED_MASK_AT, BLUE = BMP_BLUE_MASK_AT - BMP_RED_MASK_AT;
        if (!read_mask(le32_at(masks + BLUE), layout.masks[0]) || !read_mask(le32_at(masks + GREEN), layout.masks[1]) ||
            !read_mask(le32_at(masks), layout.masks[2]))
            return BmpProblem::BAD_HEADER;
        const uint32_t colour_bits = layout.masks[0].mask | layout.masks[1].mask | layout.masks[2].mask;
        // Alpha where the header says, else in the fourth byte if no colour uses it.
        const uint32_t alpha_mask = bmp_header_holds_alpha_mask(header_bytes) ? le32_at(info + BMP_ALPHA_MASK_AT) : 0;
        if (alpha_mask != 0) {
            if (!read_mask(alpha_mask, layout.alpha) || (alpha_mask & colour_bits) != 0) return BmpProblem::BAD_HEADER;
        } else if ((colour_bits & FOURTH_BYTE_ALPHA.mask) == 0) {
            layout.alpha = FOURTH_BYTE_ALPHA;
        }
    } else if (bits == 32) {
        layout.alpha = FOURTH_BYTE_ALPHA;
    }
    if (colours_used > 256) return BmpProblem::TOO_MANY_COLOURS;
    if (layout.pixel_offset < table_at) return BmpProblem::BAD_HEADER;
    if (!picture.true_colour) {
        const size_t entries = colours_used == 0 ? size_t{1} << bits : colours_used;
        // A table that the pixel offset cuts short is a broken header: the rows would
        // be read from inside it.
        if (table_at + entries * entry_bytes > layout.pixel_offset) return BmpProblem::BAD_HEADER;
        if (table_at + entries * entry_bytes > size) return BmpProblem::TRUNCATED;
        picture.table_entries = static_cast<uint32_t>(entries);
        for (size_t i = 0; i < entries; ++i)
            std::memcpy(picture.colour_table + 4 * i, bytes + table_at + i * entry_bytes, 3);
    }

    if (layout.compression == BMP_RLE8 || layout.compression == BMP_RLE4)
        return read_rle_rows(bytes, size, layout, picture);
    AlphaSeen alpha;
    const BmpProblem rows = read_plain_rows(bytes, size, layout, picture, alpha);
    if (rows != BmpProblem::NONE) return rows;
    if (alpha.any && alpha.not_opaque) {
        read.x = static_cast<int64_t>(alpha.x);
        read.y = static_cast<int64_t>(alpha.y);
        return BmpProblem::NOT_OPAQUE;
    }
    return BmpProblem::NONE;
}

}  // namespace

BmpRead read_bmp_picture(const uint8_t* bytes, size_t size, const PictureLimits& limits, DecodedPicture& picture)
{
    BmpRead read;
    read.problem = read_picture(bytes, size, limits, picture, read);
    if (read.problem == BmpProblem::NONE) {
        const size_t past = first_index_past_table(picture);
        if (past != NO_PIXEL) {
            read.problem = BmpProblem::INDEX_PAST_TABLE;
            read.x = static_cast<int64_t>(past % static_cast<size_t>(picture.width));
            read.y = static_cast<int64_t>(past / static_cast<size_t>(picture.width));
            read.index = picture.pixels[past];
        }
    }
    if (read.problem != BmpProblem::NONE) picture.pixels.clear();
    return read;
}

bool starts_like_bmp(const uint8_t* bytes, size_t size)
{
    return start_problem(bytes, size) == BmpProblem::NONE;
}
