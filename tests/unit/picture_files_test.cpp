// Picture files told by their first bytes: BMP files as this tool writes them and as
// editors save them, and PNG files; game data that happens to begin with "BM" is not.
// A file is a picture by its first bytes exactly when the pack tool's reader takes it
// as one.
#include <gtest/gtest.h>

#include "command/picture_files.h"
#include "image/bmp_reader.h"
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
        {"no header size of BMP", bmp_start(125, 1078, 1), false},
        {"a 16-byte header", bmp_start(16, 1078, 1), true},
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

TEST(PictureFiles, EveryHeaderSizeThatTheReaderTakesMakesAPictureFile)
{
    // A 2 x 1 picture of 8 bits behind information headers of every size: by its first
    // bytes a picture file exactly when the BMP reader reads it; the pixels inside the
    // headers, neither.
    struct SizeCase {
        uint32_t header_bytes;
        bool read;
    };
    const SizeCase cases[] = {
        {0, false},  {4, false},  {11, false},  {12, true},   {13, false},  {15, false},
        {16, true},  {20, true},  {24, true},   {36, true},   {40, true},   {41, true},
        {52, true},  {56, true},  {60, true},   {64, true},   {100, true},  {108, true},
        {123, true}, {124, true}, {125, false}, {128, false}, {256, false}, {0x80000028u, false},
    };
    const PictureLimits limits{640, 32766, 48 * 32766};
    const Bytes pixels = {5, 6, 0, 0};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.header_bytes);
        Bytes file;
        if (c.header_bytes == 12) {
            file = Bytes(26, 0);  // the core header: 16-bit sizes, 3-byte entries
            file[0] = 'B';
            file[1] = 'M';
            file = with_field(with_field(with_field(file, 14, 12, 4), 18, 2, 2), 20, 1, 2);
            file = with_field(with_field(file, 22, 1, 2), 24, 8, 2);
            file.resize(26 + 3 * 256, 0);
            file = with_field(file, 10, static_cast<uint32_t>(file.size()), 4);
            file.insert(file.end(), pixels.begin(), pixels.end());
        } else if (c.header_bytes >= 16 && c.header_bytes <= 256) {
            file = bmp_of(c.header_bytes, 2, 1, 8, 0, Bytes(1024, 0), pixels);
        } else {
            file = bmp_of(40, 2, 1, 8, 0, Bytes(1024, 0), pixels);
            file = with_field(file, 14, c.header_bytes, 4);
        }
        const Bytes start(file.begin(), file.begin() + static_cast<long>(PICTURE_MARK_BYTES));
        EXPECT_EQ(starts_like_picture(start.data(), start.size()), c.read);
        DecodedPicture picture;
        const BmpRead read = read_bmp_picture(file.data(), file.size(), limits, picture);
        EXPECT_EQ(read.problem == BmpProblem::NONE, c.read);
        if (c.read) {
            EXPECT_EQ(picture.pixels, Bytes({5, 6}));
        }

        // The pixel offset inside the headers refuses it on both sides.
        const Bytes inside = with_field(file, 10, 14 + c.header_bytes - 1, 4);
        EXPECT_FALSE(starts_like_picture(inside.data(), PICTURE_MARK_BYTES));
        EXPECT_NE(read_bmp_picture(inside.data(), inside.size(), limits, picture).problem, BmpProblem::NONE);
    }
}

}  // namespace
