// The BMP reader of the pack tool: every form of an 8-bit file that it takes gives the
// same picture and colours; every other file is refused for the reason it has.
#include <gtest/gtest.h>

#include "image/bmp_reader.h"
#include "samples/pictures.h"
#include "tests/support/bmp_files.h"

namespace {

const BmpLimits LIMITS{640, 32766, 48 * 32766};

// 13 x 5 pixels (rows padded by 3 bytes), every index distinct by position.
Picture odd_picture()
{
    Picture picture{13, 5, Bytes(65)};
    for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>(i * 7 + 1);
    return picture;
}

BmpProblem read(const Bytes& file, IndexedBmp& bmp)
{
    return read_indexed_bmp(file.data(), file.size(), LIMITS, bmp);
}

TEST(BmpReader, EveryFormGivesThePictureTopRowFirstAndItsColours)
{
    const Picture picture = odd_picture();
    const Bytes table = colour_table_of(rainbow_palette(3));
    struct FormCase {
        BmpForm form;
        const char* what;
    };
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
        IndexedBmp bmp;
        ASSERT_EQ(read(bmp_file_bytes(picture, table, c.form), bmp), BmpProblem::NONE);
        EXPECT_EQ(bmp.width, 13);
        EXPECT_EQ(bmp.height, 5);
        EXPECT_EQ(bmp.top_down, c.form.top_down);
        EXPECT_EQ(bmp.pixels, picture.pixels);
        EXPECT_EQ(bmp.table_entries, c.form.table_entries);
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
    file.resize(file.size() - 3);  // the top row (stored last) without its padding
    IndexedBmp bmp;
    ASSERT_EQ(read(file, bmp), BmpProblem::NONE);
    EXPECT_EQ(bmp.pixels, picture.pixels);
}

TEST(BmpReader, DefaultTableCutShortByThePixelOffsetHoldsWhatFits)
{
    // Colours used 0 (all 256) but the rows begin after 16 entries.
    Bytes file = bmp_file_bytes(odd_picture(), colour_table_of(rainbow_palette(1)), {40, false, 16});
    file[46] = 0;
    IndexedBmp bmp;
    ASSERT_EQ(read(file, bmp), BmpProblem::NONE);
    EXPECT_EQ(bmp.table_entries, 16u);
}

TEST(BmpReader, RefusesEveryOtherFileForItsReason)
{
    const Bytes good = bmp_file_bytes(odd_picture(), colour_table_of(rainbow_palette(2)));
    struct RefusalCase {
        Bytes file;
        BmpProblem problem;
        const char* what;
    };
    const RefusalCase cases[] = {
        {Bytes(good.begin(), good.begin() + 17), BmpProblem::NOT_BMP, "shorter than the header size field"},
        {with_field(good, 0, 'P', 1), BmpProblem::NOT_BMP, "no BM"},
        {Bytes(good.begin(), good.begin() + 40), BmpProblem::NOT_BMP, "the information header cut"},
        {Bytes(good.begin(), good.begin() + 500), BmpProblem::TRUNCATED, "the colour table cut"},
        {Bytes(good.begin(), good.end() - 4), BmpProblem::TRUNCATED, "the last row cut"},
        {with_field(good, 10, 0xFFFFFF00u, 4), BmpProblem::TRUNCATED, "pixel offset far past the end"},
        {with_field(good, 14, 20, 4), BmpProblem::BAD_HEADER, "an unknown header size"},
        {with_field(good, 26, 2, 2), BmpProblem::BAD_HEADER, "two planes"},
        {with_field(good, 18, 0, 4), BmpProblem::BAD_HEADER, "width 0"},
        {with_field(good, 18, 0xFFFFFFFBu, 4), BmpProblem::BAD_HEADER, "a negative width"},
        {with_field(good, 22, 0, 4), BmpProblem::BAD_HEADER, "height 0"},
        {with_field(good, 10, 40, 4), BmpProblem::BAD_HEADER, "rows inside the header"},
        {with_field(good, 46, 255, 4), BmpProblem::NONE, "255 colours used: fits"},
        {with_field(with_field(good, 10, 54 + 64, 4), 46, 17, 4), BmpProblem::BAD_HEADER, "a table past the rows"},
        {with_field(good, 28, 24, 2), BmpProblem::NOT_8_BIT, "24 bits"},
        {with_field(good, 28, 4, 2), BmpProblem::NOT_8_BIT, "4 bits"},
        {with_field(good, 30, 1, 4), BmpProblem::COMPRESSED, "run-length encoded"},
        {with_field(good, 30, 3, 4), BmpProblem::COMPRESSED, "bit fields"},
        {with_field(good, 46, 257, 4), BmpProblem::TOO_MANY_COLOURS, "257 colours used"},
        {with_field(good, 18, 641, 4), BmpProblem::TOO_LARGE, "wider than any mode's picture"},
        {with_field(good, 22, 0x80000000u, 4), BmpProblem::TOO_LARGE, "the most negative height"},
        {with_field(good, 22, 32767, 4), BmpProblem::TOO_LARGE, "taller than any mode's picture"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        IndexedBmp bmp;
        EXPECT_EQ(read(c.file, bmp), c.problem);
        if (c.problem != BmpProblem::NONE) {
            EXPECT_TRUE(bmp.pixels.empty());
        }
    }
    IndexedBmp bmp;
    EXPECT_EQ(read(with_field(good, 28, 24, 2), bmp), BmpProblem::NOT_8_BIT);
    EXPECT_EQ(bmp.bits_per_pixel, 24);
}

TEST(BmpReader, ChecksThePixelCountBeforeItAllocates)
{
    // 640 x 32766 passes width and height one by one, not their product.
    Bytes file = bmp_file_bytes(odd_picture(), colour_table_of(rainbow_palette(2)));
    file = with_field(with_field(file, 18, 640, 4), 22, 32766, 4);
    IndexedBmp bmp;
    EXPECT_EQ(read(file, bmp), BmpProblem::TOO_LARGE);
}

}  // namespace
