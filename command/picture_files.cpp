#include "command/picture_files.h"

#include <cstdio>

#include "format/bmp.h"
#include "image/png_reader.h"
#include "platform/streams.h"

namespace {

// The sizes of the BMP information headers, from the OS/2 core header to version 5.
bool bmp_info_header_size(uint32_t size)
{
    switch (size) {
        case 12:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124: return true;
        default: return false;
    }
}

}  // namespace

bool starts_like_picture(const uint8_t* bytes, size_t size)
{
    if (has_png_signature(bytes, size)) return true;
    if (size < PICTURE_MARK_BYTES || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t header_bytes = le32_at(bytes + BMP_FILE_HEADER_BYTES);
    if (!bmp_info_header_size(header_bytes)) return false;
    if (le32_at(bytes + BMP_PIXEL_OFFSET_AT) < BMP_FILE_HEADER_BYTES + header_bytes) return false;
    // The planes: behind 16-bit width and height in the core header, 32-bit ones in the others.
    const size_t planes_at = BMP_FILE_HEADER_BYTES + (header_bytes == 12 ? 8 : 12);
    return le16_at(bytes + planes_at) == 1;
}

bool is_picture_file(RunState& st, const std::string& path)
{
    // The file stays open for its reader (see read_file_start), so that the check costs
    // one read and the game file read is the one checked.
    uint8_t bytes[PICTURE_MARK_BYTES];
    const ptrdiff_t got = read_file_start(st.files, path, bytes, sizeof bytes);
    return got >= 0 && starts_like_picture(bytes, static_cast<size_t>(got));
}
