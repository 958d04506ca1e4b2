// Picture files told by their first bytes: BMP files as this tool writes them and as
// editors save them, and PNG files; game data that happens to begin with "BM" is not.
#include <gtest/gtest.h>

#include "command/picture_files.h"
#include "tests/support/bmp_files.h"

namespace {

// A BMP file header and the start of an information header of `header_bytes`.
Bytes bmp_start(uint32_t header_bytes, uint32_t pixel_offset, uint16_t planes)
{
    Bytes bytes(PICTURE_MARK_BYTES, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    bytes = with_field(bytes, 10, pixel_offset, 4);
    bytes = with_field(bytes, 14, header_bytes, 4);
    return with_field(bytes, header_bytes == 12 ? 22 : 26, planes, 2);
}

TEST(PictureFiles, BmpAndPngFilesByTheirFirstBytes)
{
    struct StartCase {
        const char* what;
        Bytes bytes;
        bool picture;
    };
    const Bytes whole = bmp_start(40, 1078, 1);
    const StartCase cases[] = {
        {"this tool's BMP", bmp_start(40, 1078, 1), true},
        {"an OS/2 core header", bmp_start(12, 26 + 3 * 256, 1), true},
        {"a version 5 header", bmp_start(124, 138, 1), true},
        {"a version 4 header, pixels right behind it", bmp_start(108, 122, 1), true},
        {"PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, true},
        {"no header size of BMP", bmp_start(41, 1078, 1), false},
        {"pixels inside the headers", bmp_start(40, 53, 1), false},
        {"no plane", bmp_start(40, 1078, 0), false},
        {"cut before its planes", Bytes(whole.begin(), whole.end() - 1), false},
        {"PNG without its last byte", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, false},
        {"PNG with a line end changed", {0x89, 'P', 'N', 'G', '\n', '\n', 0x1A, '\n'}, false},
        {"\"BM\" and screen data",
         {'B', 'M', 0x7F, 0xFF, 0x03, 0xE0, 0x00, 0x1F, 1,  2,  3,  4,  5,  6,
          7,   8,   9,    10,   11,   12,   13,   14,   15, 16, 17, 18, 19, 20},
         false},
        {"empty", {}, false},
    };
    for (const StartCase& c : cases)
        EXPECT_EQ(starts_like_picture(c.bytes.data(), c.bytes.size()), c.picture) << c.what;
}

}  // namespace
