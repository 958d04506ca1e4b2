#include "image/bmp_writer.h"

#include "format/bmp.h"
#include "platform/stream_io.h"

int write_bmp_header(std::FILE* stream, int16_t width, int16_t height)
{
    // Sign-extended to 32 bits; the size is the 32-bit product, exact above 64 KiB.
    const uint32_t width32 = static_cast<uint32_t>(static_cast<int32_t>(width));
    const uint32_t height32 = static_cast<uint32_t>(static_cast<int32_t>(height));

    uint8_t file_header[BMP_FILE_HEADER_BYTES] = {BMP_SIGNATURE[0], BMP_SIGNATURE[1]};
    put_le32(file_header + BMP_FILE_SIZE_AT, width32 * height32 + BMP_PIXEL_OFFSET);
    put_le32(file_header + BMP_PIXEL_OFFSET_AT, BMP_PIXEL_OFFSET);

    // Every field not set here is 0: no compression, no sizes or resolutions, the
    // whole colour table.
    uint8_t info_header[BMP_INFO_HEADER_BYTES] = {};
    put_le32(info_header + BMP_HEADER_SIZE_AT, BMP_INFO_HEADER_BYTES);
    put_le32(info_header + BMP_WIDTH_AT, width32);
    put_le32(info_header + BMP_HEIGHT_AT, height32);
    put_le16(info_header + BMP_PLANES_AT, 1);
    put_le16(info_header + BMP_BITS_AT, BMP_WRITTEN_BITS);

    std::fwrite(file_header, sizeof file_header, 1, stream);
    std::fwrite(info_header, sizeof info_header, 1, stream);
    return 0;
}

int write_bmp_rows(const uint8_t* pixels, std::FILE* stream, int16_t width, int16_t height)
{
    if (width <= 0) return 0;  // a zero-sized element would count as never written
    const size_t row_bytes = static_cast<size_t>(width);
    const size_t rows = height > 0 ? static_cast<size_t>(height) : 0;
    // The stream is locked once for all its rows rather than once a row.
    const StreamLock lock(stream);
    const uint8_t* const bottom = pixels + (rows > 0 ? rows - 1 : 0) * row_bytes;
    return write_rows_locked(bottom, -static_cast<ptrdiff_t>(row_bytes), row_bytes, rows, stream) == rows ? 0 : -1;
}

bool write_bmp(std::FILE* stream, const uint8_t* colour_table, const uint8_t* pixels, int16_t width, int16_t height)
{
    write_bmp_header(stream, width, height);
    std::fwrite(colour_table, COLOUR_TABLE_BYTES, 1, stream);
    if (write_bmp_rows(pixels, stream, width, height) != 0) return false;
    // The stream buffers rows; a row that fails only when the buffer is flushed would
    // otherwise go unreported and the short file pass for a good one.
    return height <= 0 || std::fflush(stream) == 0;
}
