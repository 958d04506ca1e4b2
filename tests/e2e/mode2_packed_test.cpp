// Mode 2 end to end: packed files in both layouts, the palette end test, the skipped
// pattern of each image, short files and the abort key.
#include <gtest/gtest.h>

#include "modes/input_streams.h"
#include "samples/packed_files.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

// Drawn pictures and, for every odd variant, scenery with many repeated cells.
Picture packed_picture(int variant)
{
    if (variant % 2 == 1) return tile_scene(40, 28, variant);
    const Drawing drawings[] = {Drawing::GRADIENT, Drawing::RINGS, Drawing::STRIPES, Drawing::CHECKERBOARD};
    return draw_picture(drawings[variant / 2 % 4], 320, 224, variant);
}

// A raw palette whose colour 0 is not black, as the second palette of a two-palette
// file must be.
Bytes lit_palette(int variant)
{
    Bytes raw = rainbow_palette(variant);
    raw[0] = 0x04;
    raw[1] = 0x21;
    return raw;
}

SetImage packed_image(int variant, uint32_t first_number = 0)
{
    return {lit_palette(variant), packed_picture(variant), first_number};
}

std::string converted(const std::string& bmp_path)
{
    return "-->" + bmp_path + "\n";
}

void expect_image(const std::string& path, const Picture& picture, const Bytes& raw_palette)
{
    const std::optional<BmpFile> bmp = read_bmp(path);
    ASSERT_TRUE(bmp) << path;
    EXPECT_EQ(bmp->file_size, 72758u);
    EXPECT_EQ(bmp->picture.pixels, picture.pixels) << path;
    EXPECT_EQ(check_decoded(path, picture, raw_palette), "") << path;
}

TEST(Mode2, OnePaletteFileWithOneImage)
{
    ScratchDir dir;
    const SetImage image = {rainbow_palette(0), packed_picture(0)};
    dir.put("ENDING.DAT", packed_one_palette(image));
    const RunResult run = run_vormex2_in(dir.path, {"-M2", "ENDING.DAT"});
    EXPECT_EQ(run.out, "open ENDING.DAT\n" + converted("ENDING1.BMP"));
    EXPECT_EQ(run.status, 0);
    expect_image(dir / "ENDING1.BMP", image.picture, image.raw_palette);
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"ENDING.DAT", "ENDING1.BMP"}));
}

TEST(Mode2, OnePaletteFileWhoseMapStartReadsAsASecondPalette)
{
    ScratchDir dir;
    const Bytes first_palette = rainbow_palette(2);
    const ChainedPackedFile chained = packed_one_palette_chained(first_palette, packed_picture(1));
    dir.put("ENDING.DAT", chained.file);
    const RunResult run = run_vormex2_in(dir.path, {"-M2", "ENDING.DAT"});
    EXPECT_EQ(run.out, "open ENDING.DAT\n" + converted("ENDING1.BMP") + converted("ENDING2.BMP"));
    expect_image(dir / "ENDING1.BMP", chained.first_picture, first_palette);
    expect_image(dir / "ENDING2.BMP", packed_picture(1), chained.second_palette);
}

TEST(Mode2, TwoPaletteFilesAndTheSkipOfEachImage)
{
    struct TwoPaletteCase {
        uint32_t first, second;  // first pattern numbers; a low byte of 2 skips a pattern
        uint8_t colour0[2];      // colour 0 of palette 2, which tells the layout
    };
    const TwoPaletteCase cases[] = {
        {0, 0, {0x04, 0x21}},
        {2, 0, {0x00, 0x01}},
        {0, 2, {0x01, 0x00}},
        {0x302, 0x1002, {0x80, 0x00}},
    };
    for (const TwoPaletteCase& c : cases) {
        ScratchDir dir;
        const SetImage first = packed_image(0, c.first);
        SetImage second = packed_image(1, c.second);
        second.raw_palette[0] = c.colour0[0];
        second.raw_palette[1] = c.colour0[1];
        dir.put("LONGNAME.PAK", packed_two_palettes(first, second));
        dir.make_dir("out");
        const RunResult run = run_vormex2_in(dir.path, {"-M2", "*.PAK", "out\\"});
        SCOPED_TRACE(::testing::Message() << c.first << ", " << c.second);
        EXPECT_EQ(run.out, "open LONGNAME.PAK\n" + converted("OUT\\LONGNA1.BMP") + converted("OUT\\LONGNA2.BMP"));
        EXPECT_EQ(run.status, 0);
        expect_image(dir / "out/LONGNA1.BMP", first.picture, first.raw_palette);
        expect_image(dir / "out/LONGNA2.BMP", second.picture, second.raw_palette);
    }
}

TEST(Mode2, FilesTooLargeToHoldInMemoryGiveTheSameImages)
{
    // Packed files are read from memory up to a size and through three streams on the
    // file above it: the same two-palette file with the skip of each image, as it is
    // and with bytes behind its patterns that take it over the size, gives the same.
    for (const bool padded : {false, true}) {
        SCOPED_TRACE(padded ? "over the size" : "held in memory");
        ScratchDir dir;
        const SetImage first = packed_image(0, 2);
        const SetImage second = packed_image(1, 0x1002);
        Bytes file = packed_two_palettes(first, second);
        if (padded) file.resize(MEMORY_STREAM_LIMIT + 1, 0x5A);
        dir.put("BIG.PAK", file);
        const RunResult run = run_vormex2_in(dir.path, {"-M2", "BIG.PAK"});
        EXPECT_EQ(run.out, "open BIG.PAK\n" + converted("BIG1.BMP") + converted("BIG2.BMP"));
        expect_image(dir / "BIG1.BMP", first.picture, first.raw_palette);
        expect_image(dir / "BIG2.BMP", second.picture, second.raw_palette);
    }
}

TEST(Mode2, ShortAndEndingFiles)
{
    const Bytes whole = packed_one_palette({rainbow_palette(0), packed_picture(0)});
    Bytes black_first = whole;
    black_first[0] = black_first[1] = black_first[4] = black_first[5] = 0;  // colours 0 and 2 black
    Bytes only_colour_two = whole;
    only_colour_two[0] = only_colour_two[1] = 0;
    only_colour_two[4] = 0;
    only_colour_two[5] = 1;  // bytes 0, 1 and 4 zero, 5 not: an image
    Bytes map_cut = whole;
    map_cut.resize(512 + 4479);  // one byte short of the map block
    Bytes patterns_cut = whole;
    patterns_cut.resize(4992 + 64 * 3 + 10);  // three patterns and part of a row
    struct ShortCase {
        const char* what;
        Bytes file;
        std::string out;  // empty: no picture, which a line tells (status 1)
    };
    const ShortCase cases[] = {
        {"empty", {}, ""},
        {"shorter than a palette", Bytes(511, 0x7F), ""},
        {"a palette and a map start", Bytes(600, 0x7F), ""},
        {"shorter than the probe", Bytes(513, 0x7F), ""},
        {"first palette ends the file", black_first, ""},
        {"map block one byte short", map_cut, ""},
        {"colour 2 not black", only_colour_two, converted("P1.BMP")},
        {"patterns run out: colour 0", patterns_cut, converted("P1.BMP")},
    };
    for (const ShortCase& c : cases) {
        ScratchDir dir;
        dir.put("P.BIN", c.file);
        const RunResult run = run_vormex2_in(dir.path, {"-M2", "P.BIN"});
        EXPECT_EQ(run.out, "open P.BIN\n" + (c.out.empty() ? no_picture_text("P.BIN") : c.out)) << c.what;
        EXPECT_EQ(run.status, c.out.empty() ? 1 : 0) << c.what;
        EXPECT_EQ(file_exists(dir / "P1.BMP"), !c.out.empty()) << c.what;
    }

    ScratchDir dir;
    dir.put("P.BIN", patterns_cut);
    run_vormex2_in(dir.path, {"-M2", "P.BIN"});
    const std::optional<BmpFile> bmp = read_bmp(dir / "P1.BMP");
    ASSERT_TRUE(bmp);
    const Picture source = packed_picture(0);
    // The first cell has its whole pattern; the picture's last new pattern was never
    // in the file.
    EXPECT_EQ(bmp->picture.at(0, 0), source.at(0, 0));
    EXPECT_EQ(bmp->picture.at(319, 223), 0);
}

TEST(Mode2, OutputThatCannotBeCreatedEndsTheFile)
{
    ScratchDir dir;
    dir.put("A.PAK", packed_two_palettes(packed_image(0), packed_image(1)));
    dir.put("B.PAK", packed_one_palette({rainbow_palette(0), packed_picture(0)}));
    for (const char* taken : {"A1.BMP", "B1.BMP"}) dir.make_dir(taken);  // directories where the pictures go
    const RunResult run = run_vormex2_in(dir.path, {"-M2", "*.PAK"});
    EXPECT_EQ(run.out, "open A.PAK\n-->A1.BMP" + open_error_text("A1.BMP") + "open B.PAK\n-->B1.BMP" +
                           open_error_text("B1.BMP"));
    EXPECT_EQ(run.status, 1);
}

TEST(Mode2, CtrlCEndsTheFileButNotTheBatch)
{
    ScratchDir dir;
    const SetImage first = packed_image(0);
    const SetImage second = packed_image(1);
    dir.put("A.PAK", packed_two_palettes(first, second));
    dir.put("B.PAK", packed_two_palettes(first, second));
    RunOptions options;
    options.cwd = dir.path;
    options.input = StandardInput::BYTES;
    options.input_bytes = {3};
    const RunResult run = run_vormex2({"-M2", "*.PAK"}, options);
    EXPECT_EQ(run.out, "open A.PAK\n" + converted("A1.BMP") + abort_text() + "open B.PAK\n" + converted("B1.BMP") +
                           converted("B2.BMP"));
    EXPECT_EQ(run.status, 1);  // an abort was read
    EXPECT_FALSE(file_exists(dir / "A2.BMP"));
    expect_image(dir / "B2.BMP", second.picture, second.raw_palette);
}

}  // namespace
