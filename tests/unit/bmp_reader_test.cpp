// The BMP reader of the pack tool: every form of a file that it takes gives the same
// picture and colours; every other file is refused for the reason it has.
#include <gtest/gtest.h>

#include "image/bmp_reader.h"
#include "samples/pictures.h"
#include "tests/support/bmp_files.h"

namespace {

// Bounds for width, height and their product, in that order: 640 and 32766 pass one by one, 641
// and 32767 do not, and the product may not exceed 48 * 32766 = 1,572,768 pixels.
const PictureLimits LIMITS{640, 32766, 48 * 32766};

// 13 x 5 pixels (rows padded by 3 bytes), every index distinct by position and below
// 200, so that a table of 200 entries holds them all.
Picture odd_picture()
{
    Picture picture{13, 5, Bytes(65)};
    for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>((i * 7 + 1) % 200);
    return picture;
}

BmpProblem read(const Bytes& file, DecodedPicture& bmp)
{
    return read_bmp_picture(file.data(), file.size(), LIMITS, bmp).problem;
}

TEST(BmpReader, EveryFormGivesThePictureTopRowFirstAndItsColours)
{
    const Picture picture = odd_picture();
    const Bytes table = colour_table_of(rainbow_palette(3));
    struct FormCase {
        BmpForm form;
        const char* what;
    };
    // Each form gives the header size, whether rows are stored top-down, and the number of table
    // entries. In the last case some pixels, such as the 253 at position 36, lie past the 200
    // entries, and they must still come through unchanged.
    const FormCase cases[] = {
        {{40, false, 256}, "Windows header, bottom-up"},
        {{40, true, 256}, "Windows header, top-down"},
        {{12, false, 256}, "OS/2 core header, 3-byte entries"},
        {{52, false, 256}, "52-byte header"},
        {{56, true, 256}, "56-byte header, top-down"},
        {{64, false, 256}, "OS/2 2 header"},
        {{108, false, 256}, "V4 header"},
        {{124, true, 256}, "V5 header, top-down"},
        {{40, false, 200}, "a table of 200 entries"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture bmp;
        // A fatal check: if a form is refused, the test ends here, before it compares a picture
        // that was not decoded.
        ASSERT_EQ(read(bmp_file_bytes(picture, table, c.form), bmp), BmpProblem::NONE);
        EXPECT_EQ(bmp.width, 13);
        EXPECT_EQ(bmp.height, 5);
        EXPECT_FALSE(bmp.true_colour);
        EXPECT_EQ(bmp.pixels, picture.pixels);
        EXPECT_EQ(bmp.table_entries, c.form.table_entries);
        // The decoded table has room for 256 entries of 4 bytes whatever the file stores. 3-byte
        // entries are widened, the fourth byte is 0, and entries the file lacks are black: with a
        // table of 200, entries 200 to 255 must be zero.
        for (size_t i = 0; i < 256; ++i) {
            const bool in_table = i < c.form.table_entries;
            for (size_t b = 0; b < 3; ++b)
                ASSERT_EQ(bmp.colour_table[4 * i + b], in_table ? table[4 * i + b] : 0) << "entry " << i;
            ASSERT_EQ(bmp.colour_table[4 * i + 3], 0);
        }
    }
}

TEST(BmpReader, TheLastRowMayEndAtItsLastPixel)
{
    const Picture picture = odd_picture();
    Bytes file = bmp_file_bytes(picture, colour_table_of(rainbow_palette(0)));
    // A row takes 13 + 3 = 16 bytes, so the file now ends exactly at the last pixel. One byte less
    // would cut the picture.
    file.resize(file.size() - 3);  // the top row (stored last) without its padding
    DecodedPicture bmp;
    ASSERT_EQ(read(file, bmp), BmpProblem::NONE);
    EXPECT_EQ(bmp.pixels, picture.pixels);
}

TEST(BmpReader, APixelOffsetInsideTheColourTableIsABrokenHeader)
{
    // Colours used 0 (all 256) but the rows begin after 16 entries; and, with no table
    // at all, at offset 54.
    Bytes file = bmp_file_bytes(odd_picture(), colour_table_of(rainbow_palette(1)), {40, false, 16});
    // With a count of 0 the table would run from 54 to 54 + 1024 = 1078, while the rows start at
    // 54 + 64 = 118.
    file[46] = 0;
    DecodedPicture bmp;
    EXPECT_EQ(read(file, bmp), BmpProblem::BAD_HEADER);
    EXPECT_EQ(read(with_field(file, 10, 54, 4), bmp), BmpProblem::BAD_HEADER);
}

TEST(BmpReader, RefusesEveryOtherFileForItsReason)
{
    const Bytes good = bmp_file_bytes(odd_picture(), colour_table_of(rainbow_palette(2)));
    struct RefusalCase {
        Bytes file;
        BmpProblem problem;
        const char* what;
    };
    // Mostly one field of the good file is changed, so that one reason applies. The cuts fall at
    // 17 bytes (the header size field ends at 18), inside the header, inside the table, and one
    // pixel beyond the 3 padding bytes. With 17 colours the table ends at 54 + 68 = 122, past rows
    // at 118; with 255 it ends at 1074, before rows at 1078. The oversized pictures also lack
    // data, yet must be TOO_LARGE: the limits are checked before the length.
    const RefusalCase cases[] = {
        {Bytes(good.begin(), good.begin() + 17), BmpProblem::NOT_BMP, "shorter than the header size field"},
        {with_field(good, 0, 'P', 1), BmpProblem::NOT_BMP, "no BM"},
        {Bytes(good.begin(), good.begin() + 40), BmpProblem::NOT_BMP, "the information header cut"},
        {Bytes(good.begin(), good.begin() + 500), BmpProblem::TRUNCATED, "the colour table cut"},
        {Bytes(good.begin(), good.end() - 4), BmpProblem::TRUNCATED, "the last row cut"},
        {with_field(good, 10, 0xFFFFFF00u, 4), BmpProblem::TRUNCATED, "pixel offset far past the end"},
        {with_field(good, 14, 13, 4), BmpProblem::BAD_HEADER, "a header size between the core and the shortest"},
        {with_field(good, 14, 125, 4), BmpProblem::BAD_HEADER, "a header longer than the fifth"},
        {with_field(good, 26, 2, 2), BmpProblem::BAD_HEADER, "two planes"},
        {with_field(good, 18, 0, 4), BmpProblem::BAD_HEADER, "width 0"},
        {with_field(good, 18, 0xFFFFFFFBu, 4), BmpProblem::BAD_HEADER, "a negative width"},
        {with_field(good, 22, 0, 4), BmpProblem::BAD_HEADER, "height 0"},
        {with_field(good, 10, 40, 4), BmpProblem::BAD_HEADER, "rows inside the header"},
        {with_field(good, 46, 255, 4), BmpProblem::NONE, "255 colours used: fits"},
        {with_field(with_field(good, 10, 54 + 64, 4), 46, 17, 4), BmpProblem::BAD_HEADER, "a table past the rows"},
        {with_field(good, 28, 16, 2), BmpProblem::DEPTH, "16 bits"},
        {with_field(good, 28, 3, 2), BmpProblem::DEPTH, "3 bits"},
        {with_field(good, 30, 2, 4), BmpProblem::COMPRESSION, "4-bit runs in an 8-bit file"},
        {with_field(good, 30, 3, 4), BmpProblem::COMPRESSION, "bit fields in an 8-bit file"},
        {with_field(good, 30, 4, 4), BmpProblem::COMPRESSION, "JPEG"},
        {with_field(good, 46, 257, 4), BmpProblem::TOO_MANY_COLOURS, "257 colours used"},
        {with_field(good, 18, 641, 4), BmpProblem::TOO_LARGE, "wider than any mode's picture"},
        {with_field(good, 22, 0x80000000u, 4), BmpProblem::TOO_LARGE, "the most negative height"},
        {with_field(good, 22, 32767, 4), BmpProblem::TOO_LARGE, "taller than any mode's picture"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture bmp;
        EXPECT_EQ(read(c.file, bmp), c.problem);
        // The case of 255 colours is accepted and has pixels; a refusal must leave none behind.
        if (c.problem != BmpProblem::NONE) {
            EXPECT_TRUE(bmp.pixels.empty());
        }
    }
    // A refusal for depth still reports the depth it found.
    DecodedPicture bmp;
    EXPECT_EQ(read(with_field(good, 28, 16, 2), bmp), BmpProblem::DEPTH);
    EXPECT_EQ(bmp.bits_per_pixel, 16);
}

TEST(BmpReader, FewBitsRunsAndTrueColourGiveTheirPixels)
{
    const Bytes two(8, 0), sixteen(64, 0);
    struct DecodeCase {
        Bytes file;
        bool true_colour;
        Bytes pixels;  // top row first: indices, or blue, green, red
        const char* what;
    };
    const DecodeCase cases[] = {
        // 10 x 2 at 1 bit: rows of 2 bytes padded to 4, bottom row first.
        {bmp_of(40, 10, 2, 1, 0, two, {0xFF, 0xC0, 0, 0, 0xA5, 0x40, 0, 0}),
         false,
         {1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         "1 bit"},
        {bmp_of(40, 3, -2, 4, 0, sixteen, {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0}),
         false,
         {1, 2, 3, 4, 5, 6},
         "4 bits, top-down"},
        // RLE8, 4 x 3: a run, end of line; a literal of 3 (padded) and a move one pixel
        // on; end of line; then the top row's run and the end of the picture.
        {bmp_of(40, 4, 3, 8, 1, Bytes(1024, 0), {4, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 0, 0, 0, 2, 9, 0, 1}),
         false,
         {9, 9, 0, 0, 1, 2, 3, 0, 7, 7, 7, 7},
         "RLE8"},
        // RLE4, 5 x 2: runs of alternating nibbles, a literal of 3, end of picture
        // before the top row's last pixels.
        {bmp_of(40, 5, 2, 4, 2, sixteen, {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1}),
         false,
         {3, 4, 5, 0, 0, 1, 2, 1, 2, 1},
         "RLE4"},
        {bmp_of(40, 2, 1, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0}), true, {1, 2, 3, 4, 5, 6}, "24 bits"},
        {bmp_of(40, 2, 1, 32, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}), true, {1, 2, 3, 4, 5, 6}, "32 bits"},
        {bmp_of(40, 1, 1, 32, 3, {}, {0x11, 0x22, 0x33, 0x44}, masks_of(0xFF000000, 0xFF0000, 0xFF00)),
         true,
         {0x22, 0x33, 0x44},
         "bit fields behind a 40-byte header"},
        // 10-bit components in the fifth header's masks: 1023 is 255, 12 is 3.
        {bmp_of(124, 1, 1, 32, 3, {}, {0xFF, 0x33, 0x00, 0x00}, masks_of(0x3FF00000, 0xFFC00, 0x3FF)),
         true,
         {255, 3, 0},
         "bit fields of 10 bits in a fifth header"},
        {bmp_of(16, 2, 1, 8, 0, Bytes(1024, 0), {5, 6, 0, 0}), false, {5, 6}, "a 16-byte header"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture bmp;
        ASSERT_EQ(read(c.file, bmp), BmpProblem::NONE);
        EXPECT_EQ(bmp.true_colour, c.true_colour);
        EXPECT_EQ(bmp.pixels, c.pixels);
    }
}

TEST(BmpReader, RefusesRunsThatLeaveThePicture)
{
    const Bytes table(1024, 0);
    struct RunCase {
        Bytes file;
        BmpProblem problem;
        const char* what;
    };
    // Pictures of 4 x 2 for the runs. A literal of 4 fills the row, so a move of 1 leaves it; a
    // move up by 3 leaves the two rows. The literal of 5 is both too wide and short of data, and
    // the missing data decides. Mask 0xFF0F0000 has a gap at bits 20 to 23.
    const RunCase cases[] = {
        {bmp_of(40, 4, 2, 8, 1, table, {5, 1, 0, 1}), BmpProblem::BAD_RLE, "a run past the row"},
        {bmp_of(40, 4, 2, 8, 1, table, {0, 4, 1, 2, 3, 4, 0, 2, 1, 0, 0, 1}), BmpProblem::BAD_RLE,
         "a move past the row"},
        {bmp_of(40, 4, 2, 8, 1, table, {0, 2, 0, 3, 0, 1}), BmpProblem::BAD_RLE, "a move past the picture"},
        {bmp_of(40, 4, 2, 8, 1, table, {4, 1, 0, 0, 2, 1}), BmpProblem::TRUNCATED, "no end of the picture"},
        {bmp_of(40, 4, 2, 8, 1, table, {0, 5, 1, 2}), BmpProblem::TRUNCATED, "a literal cut short"},
        {bmp_of(40, 4, -2, 8, 1, table, {0, 1}), BmpProblem::BAD_HEADER, "runs top-down"},
        {bmp_of(40, 1, 1, 32, 3, {}, {0, 0, 0, 0}, masks_of(0xFF0F0000, 0xFF00, 0xFF)), BmpProblem::BAD_HEADER,
         "a mask of two runs"},
        {bmp_of(40, 1, 1, 32, 3, {}, {0, 0, 0, 0}, masks_of(0, 0xFF00, 0xFF)), BmpProblem::BAD_HEADER, "no red"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture bmp;
        EXPECT_EQ(read(c.file, bmp), c.problem);
        // Holds even when decoding had begun: the case without an end fills the whole bottom row
        // first.
        EXPECT_TRUE(bmp.pixels.empty());
    }
}

TEST(BmpReader, RunsMayCoverTheirRowsPaddingAndNoFurther)
{
    // Writers code the rows of a width that is no multiple of 4 bytes over the whole
    // padded row; the padding's pixels are dropped. One pixel further is broken.
    const Bytes table(1024, 0);
    const auto rle8_rows = [&](int32_t width, const Bytes& codes) { return bmp_of(40, width, 2, 8, 1, table, codes); };
    const auto rle4_rows = [&](int32_t width, const Bytes& codes) {
        return bmp_of(40, width, 2, 4, 2, Bytes(64, 0), codes);
    };
    struct PaddingCase {
        Bytes file;
        BmpProblem problem;
        Bytes pixels;  // top row first, on NONE
        const char* what;
    };
    const PaddingCase cases[] = {
        // 5 pixels a row, padded to 8: runs of 8, then a run of 3 and a literal of 5.
        {rle8_rows(5, {8, 7, 0, 0, 3, 1, 0, 5, 2, 3, 4, 5, 6, 0, 0, 1}),
         BmpProblem::NONE,
         {1, 1, 1, 2, 3, 7, 7, 7, 7, 7},
         "RLE8, 5 pixels: runs and a literal over the padding"},
        {rle8_rows(5, {9, 7, 0, 1}), BmpProblem::BAD_RLE, {}, "RLE8, 5 pixels: a run of 9"},
        {rle8_rows(5, {0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 1}), BmpProblem::BAD_RLE, {}, "RLE8, a literal of 9"},
        // A move into the padding, then the end of the line.
        {rle8_rows(5, {2, 4, 0, 2, 6, 0, 0, 0, 5, 3, 0, 1}),
         BmpProblem::NONE,
         {3, 3, 3, 3, 3, 4, 4, 0, 0, 0},
         "RLE8, a move into the padding"},
        {rle8_rows(5, {2, 4, 0, 2, 7, 0, 0, 1}), BmpProblem::BAD_RLE, {}, "RLE8, a move past the padding"},
        // 321 pixels (324 with the padding), as ImageMagick codes them, and one more.
        {rle8_rows(321, {255, 1, 69, 2, 0, 0, 255, 3, 69, 4, 0, 1}),
         BmpProblem::NONE,
         [] {
             Bytes rows(255, 3);
             rows.resize(321, 4);
             rows.resize(255 + 321, 1);
             rows.resize(642, 2);
             return rows;
         }(),
         "RLE8, 321 pixels"},
        {rle8_rows(321, {255, 1, 70, 2, 0, 1}), BmpProblem::BAD_RLE, {}, "RLE8, 321 pixels: a run to 325"},
        // 5 pixels at 4 bits take 3 bytes, padded to 4: 8 pixels.
        {rle4_rows(5, {8, 0x12, 0, 0, 0, 8, 0x34, 0x56, 0x78, 0x9A, 0, 1}),
         BmpProblem::NONE,
         {3, 4, 5, 6, 7, 1, 2, 1, 2, 1},
         "RLE4, 5 pixels: a run and a literal over the padding"},
        {rle4_rows(5, {9, 0x12, 0, 1}), BmpProblem::BAD_RLE, {}, "RLE4, 5 pixels: a run of 9"},
        {rle8_rows(8, {9, 7, 0, 1}), BmpProblem::BAD_RLE, {}, "RLE8, 8 pixels: no padding to cover"},
    };
    for (const PaddingCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture bmp;
        ASSERT_EQ(read(c.file, bmp), c.problem);
        EXPECT_EQ(bmp.pixels, c.pixels);
    }
}

TEST(BmpReader, AlphaIsTakenWhenEveryPixelIsOpaqueAndElseNamesTheFirstPixel)
{
    // 2 x 2 pixels at 32 bits, bottom row first: the fourth bytes, or the bits under the
    // header's alpha mask. Alpha 0 in every pixel is no alpha at all.
    const auto pixels = [](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {  // alpha from the top left
        return Bytes{1, 2, 3, c, 4, 5, 6, d, 7, 8, 9, a, 10, 11, 12, b};
    };
    const Bytes bgra = masks_of(0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    const Bytes rgba = masks_of(0xFF000000u, 0xFF0000, 0xFF00, 0xFF);  // alpha in the first byte
    struct AlphaCase {
        Bytes file;
        BmpProblem problem;
        int64_t x, y;  // the pixel named
        const char* what;
    };
    const AlphaCase cases[] = {
        {bmp_of(40, 2, 2, 32, 0, {}, pixels(0, 0, 0, 0)), BmpProblem::NONE, 0, 0, "fourth bytes all 0"},
        {bmp_of(40, 2, 2, 32, 0, {}, pixels(255, 255, 255, 255)), BmpProblem::NONE, 0, 0, "fourth bytes all 255"},
        {bmp_of(40, 2, 2, 32, 0, {}, pixels(255, 255, 0x80, 255)), BmpProblem::NOT_OPAQUE, 0, 1, "one half-opaque"},
        {bmp_of(40, 2, 2, 32, 0, {}, pixels(0, 0, 0, 255)), BmpProblem::NOT_OPAQUE, 0, 0, "0 beside 255"},
        {bmp_of(40, 2, -2, 32, 0, {}, pixels(255, 255, 255, 0)), BmpProblem::NOT_OPAQUE, 1, 0, "top-down"},
        {bmp_of(124, 2, 2, 32, 3, {}, pixels(0, 0, 0, 0), bgra), BmpProblem::NONE, 0, 0, "fifth header, alpha all 0"},
        {bmp_of(124, 2, 2, 32, 3, {}, pixels(255, 255, 255, 255), bgra), BmpProblem::NONE, 0, 0,
         "fifth header, alpha all 255"},
        {bmp_of(124, 2, 2, 32, 3, {}, pixels(255, 0, 255, 255), bgra), BmpProblem::NOT_OPAQUE, 1, 0,
         "fifth header, one transparent"},
        {bmp_of(108, 2, 2, 32, 3, {}, pixels(255, 255, 255, 0), bgra), BmpProblem::NOT_OPAQUE, 1, 1,
         "fourth header, one transparent"},
        {bmp_of(56, 2, 2, 32, 3, {}, pixels(255, 254, 255, 255), bgra), BmpProblem::NOT_OPAQUE, 1, 0,
         "56-byte header, one not quite opaque"},
        // The alpha mask on the first byte: the fourth bytes are blue.
        {bmp_of(124, 1, 1, 32, 3, {}, {0xFF, 1, 2, 3}, rgba), BmpProblem::NONE, 0, 0, "alpha in the first byte"},
        {bmp_of(124, 1, 2, 32, 3, {}, {0xFF, 1, 2, 3, 0x7F, 1, 2, 3}, rgba), BmpProblem::NOT_OPAQUE, 0, 0,
         "alpha in the first byte, one half-opaque"},
        // Bit fields without an alpha mask: the byte no colour uses.
        {bmp_of(40, 2, 2, 32, 3, {}, pixels(0, 255, 255, 255), masks_of(0xFF0000, 0xFF00, 0xFF)),
         BmpProblem::NOT_OPAQUE, 0, 0, "bit fields behind a 40-byte header"},
        {bmp_of(124, 2, 2, 32, 3, {}, pixels(0, 255, 255, 255), masks_of(0xFF0000, 0xFF00, 0xFF, 0)),
         BmpProblem::NOT_OPAQUE, 0, 0, "a fifth header whose alpha mask is 0"},
        {bmp_of(124, 1, 1, 32, 3, {}, {0, 0, 0, 0x80}, masks_of(0xFF0000, 0xFF00, 0xFF, 0xFF800000u)),
         BmpProblem::BAD_HEADER, 0, 0, "an alpha mask over red"},
    };
    for (const AlphaCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture bmp;
        const BmpRead result = read_bmp_picture(c.file.data(), c.file.size(), LIMITS, bmp);
        ASSERT_EQ(result.problem, c.problem);
        if (c.problem == BmpProblem::NOT_OPAQUE) {
            EXPECT_EQ(result.x, c.x);
            EXPECT_EQ(result.y, c.y);
            EXPECT_TRUE(bmp.pixels.empty());
        }
    }
}

TEST(BmpReader, AnIndexPastTheTableRefusesTheFileNamingItsFirstPixel)
{
    // Colour counts below what the depth addresses: the first pixel past the table, in
    // rows from the top whichever the stored order, is named with its index.
    const Bytes two_entries(8, 0), three_entries(12, 0);
    struct PastCase {
        Bytes file;
        int64_t x, y;
        uint8_t index;
        const char* what;
    };
    const PastCase cases[] = {
        // 4 x 2 at 2 bits, bottom row first: the top row holds 0 1 2 3.
        {bmp_of(40, 4, 2, 2, 0, three_entries, {0x00, 0, 0, 0, 0x1B, 0, 0, 0}, {}, 3), 3, 0, 3, "2 bits"},
        // RLE4, 5 x 2: the bottom row's run of nibbles 1 and 2 is inside, the top row's
        // literal 0 0 0 2 is not.
        {bmp_of(40, 5, 2, 4, 2, two_entries, {5, 0x11, 0, 0, 0, 4, 0x00, 0x02, 0, 1}, {}, 2), 3, 0, 2, "RLE4"},
        // Top-down, 8 bits: the second row's third pixel.
        {bmp_of(40, 3, -2, 8, 0, two_entries, {1, 0, 1, 0, 0, 1, 9, 0}, {}, 2), 2, 1, 9, "8 bits, top-down"},
    };
    for (const PastCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture bmp;
        const BmpRead result = read_bmp_picture(c.file.data(), c.file.size(), LIMITS, bmp);
        EXPECT_EQ(result.problem, BmpProblem::INDEX_PAST_TABLE);
        EXPECT_EQ(result.x, c.x);
        EXPECT_EQ(result.y, c.y);
        EXPECT_EQ(result.index, c.index);
        EXPECT_TRUE(bmp.pixels.empty());
    }
}

TEST(BmpReader, ChecksThePixelCountBeforeItAllocates)
{
    // 640 x 32766 passes width and height one by one, not their product.
    Bytes file = bmp_file_bytes(odd_picture(), colour_table_of(rainbow_palette(2)));
    // The product is 20,970,240 pixels, while the file still has 5 rows of data. Expecting
    // TOO_LARGE rather than TRUNCATED shows that the product is tested before the data's length.
    file = with_field(with_field(file, 18, 640, 4), 22, 32766, 4);
    DecodedPicture bmp;
    EXPECT_EQ(read(file, bmp), BmpProblem::TOO_LARGE);
}

}  // namespace
