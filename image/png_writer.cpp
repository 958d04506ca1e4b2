/*
 * Encodes an 8-bit indexed picture as PNG through libspng. Header, palette and options are set on
 * the encoder context first, then one call compresses the whole image into the caller's stream,
 * which is flushed but left open.
 */
#include "image/png_writer.h"

#include <spng.h>

#include <new>

#include "format/colours.h"
#include "image/spng_context.h"

bool write_png(std::FILE* stream, const uint8_t* colour_table, const uint8_t* pixels, int16_t width, int16_t height)
{
    // Must precede the unsigned casts: a width of -1 would become 4294967295.
    if (width <= 0 || height <= 0) return false;
    const SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) throw std::bad_alloc();

    spng_ihdr ihdr = {};
    ihdr.width = static_cast<uint32_t>(width);
    ihdr.height = static_cast<uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
    spng_plte plte = {};
    plte.n_entries = PALETTE_COLOURS;
    // Entries are four bytes apart, blue first: entry 2 comes from bytes 8, 9 and 10.
    for (size_t i = 0; i < PALETTE_COLOURS; ++i) {
        plte.entries[i].blue = colour_table[4 * i];
        plte.entries[i].green = colour_table[4 * i + 1];
        plte.entries[i].red = colour_table[4 * i + 2];
    }
    // Palette indices gain nothing from the row filters, and the encoder leaves them
    // off for indexed pictures anyway; said here so that no other default changes it.
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0 || spng_set_plte(ctx.get(), &plte) != 0 ||
        spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING) != 0 ||
        spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, PNG_COMPRESSION_LEVEL) != 0 ||
        spng_set_png_file(ctx.get(), stream) != 0)
        return false;

    // One byte a pixel, rows unpadded: 320 x 200 gives 64000.
    const size_t image_bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    const int result = spng_encode_image(ctx.get(), pixels, image_bytes, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (result == SPNG_EMEM) throw std::bad_alloc();
    if (result != 0) return false;
    // Buffered bytes may fail to reach the file only now.
    return std::fflush(stream) == 0;
}
