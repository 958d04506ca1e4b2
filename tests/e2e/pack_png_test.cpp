// vormex2-pack on PNG files: every kind an editor saves comes back into the game file
// unchanged where its colours are the game's, true colour included, and the files it
// cannot use are refused with what is wrong.
#include <gtest/gtest.h>

#include "samples/pictures.h"
#include "samples/screen_records.h"
#include "tests/support/expected_text.h"
#include "tests/support/pack_trips.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

std::string in_quotes(const std::string& text)
{
    return "'" + text + "'";
}

std::string not_packed(const std::string& name)
{
    return "\"" + name + "\" : " + cp932("書き込みを中止しました（既存のファイルはそのままです）\n");
}

// A screen whose first picture is black and white, colours that every kind of PNG
// stores exactly, in indices 0 and 1 of a palette of other colours besides; and a
// second screen of many colours.
Bytes screen_file()
{
    Bytes raw = rainbow_palette(0);
    raw[0] = raw[1] = 0x00;  // entry 0 black
    raw[2] = 0x7F;           // entry 1 white: 31, 31, 31
    raw[3] = 0xFF;
    Picture picture = draw_picture(Drawing::CHECKERBOARD, 320, 224, 0);
    for (uint8_t& pixel : picture.pixels) pixel = pixel % 2;
    Bytes file = screen_record(raw, picture);
    append(file, screen_record(rainbow_palette(1), draw_picture(Drawing::RINGS, 320, 224, 1)));
    return file;
}

// The kind of a PNG file from its header: bits a sample, colour type, interlaced.
struct PngKind {
    int bit_depth;
    int colour_type;  // 0 grey, 2 RGB, 3 indexed, 4 grey and alpha, 6 RGBA
    bool interlaced;
    bool operator==(const PngKind&) const = default;
};

PngKind kind_of(const Bytes& png)
{
    return PngKind{png.at(24), png.at(25), png.at(28) != 0};
}

TEST(PackPng, EveryKindOfPngGivesTheGameFileBackAsItWas)
{
    const std::string pil = in_quotes(PIL_PYTHON) + " -c \"from PIL import Image; Image.open('ours.png')";
    const std::string im = in_quotes(IMAGEMAGICK_CONVERT) + " ours.png";
    struct Writer {
        std::string what;
        std::string command;  // writes pics/SHOW1.PNG from ours.png
        PngKind kind;
    };
    const Writer writers[] = {
        {"Pillow, P", pil + ".save('pics/SHOW1.PNG')\"", {8, 3, false}},
        {"Pillow, P in 1 bit", pil + ".save('pics/SHOW1.PNG', bits=1)\"", {1, 3, false}},
        {"Pillow, P in 2 bits", pil + ".save('pics/SHOW1.PNG', bits=2)\"", {2, 3, false}},
        {"Pillow, P in 4 bits", pil + ".save('pics/SHOW1.PNG', bits=4)\"", {4, 3, false}},
        {"Pillow, grey", pil + ".convert('L').save('pics/SHOW1.PNG')\"", {8, 0, false}},
        {"Pillow, one bit", pil + ".convert('1').save('pics/SHOW1.PNG')\"", {1, 0, false}},
        {"Pillow, grey and alpha", pil + ".convert('LA').save('pics/SHOW1.PNG')\"", {8, 4, false}},
        {"Pillow, RGB", pil + ".convert('RGB').save('pics/SHOW1.PNG')\"", {8, 2, false}},
        {"Pillow, RGBA", pil + ".convert('RGBA').save('pics/SHOW1.PNG')\"", {8, 6, false}},
        {"ImageMagick PNG8 (its own table)", im + " PNG8:pics/SHOW1.PNG", {8, 3, false}},
        {"ImageMagick grey", im + " -colorspace Gray PNG:pics/SHOW1.PNG", {1, 0, false}},
        {"ImageMagick RGB, interlaced", im + " -interlace PNG PNG24:pics/SHOW1.PNG", {8, 2, true}},
        {"ImageMagick RGBA, interlaced", im + " -interlace PNG PNG32:pics/SHOW1.PNG", {8, 6, true}},
        {"ImageMagick PNG8, interlaced", im + " -interlace PNG PNG8:pics/SHOW1.PNG", {8, 3, true}},
    };
    const Bytes game = screen_file();
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        ScratchDir dir;
        dir.put("SHOW.SCR", game);
        dir.make_dir("pics");
        ASSERT_EQ(run_vormex2_in(dir.path, {"--png", "-M3", "SHOW.SCR", "pics/"}).status, 0);
        const Bytes converted = *read_file(dir / "pics/SHOW1.PNG");
        std::rename((dir / "pics/SHOW1.PNG").c_str(), (dir / "ours.png").c_str());
        ASSERT_EQ(run_command("cd " + in_quotes(dir.path) + " && " + writer.command), 0) << writer.command;
        ASSERT_EQ(kind_of(*read_file(dir / "pics/SHOW1.PNG")), writer.kind);

        const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
        const bool true_colour = writer.kind.colour_type != 3;
        EXPECT_EQ(packed.out, "open PICS/SHOW1.PNG\n" + (true_colour ? true_colour_text("PICS/SHOW1.PNG") : "") +
                                  "open PICS/SHOW2.PNG\n" + unchanged_text("SHOW.SCR"));
        EXPECT_EQ(packed.status, 0);
        EXPECT_TRUE(*read_file(dir / "SHOW.SCR") == game);
        // And back again: the converter's own PNG file.
        dir.make_dir("back");
        ASSERT_EQ(run_vormex2_in(dir.path, {"--png", "-M3", "SHOW.SCR", "back/"}).status, 0);
        EXPECT_TRUE(*read_file(dir / "back/SHOW1.PNG") == converted);
    }
}

TEST(PackPng, GreyInTwoAndFourBitsComesBackToTheGamesGreysByRounding)
{
    // Four greys of the game (5-bit levels 0, 10, 21, 31: 0, 82, 172, 255) stored in two
    // bits a sample become 0, 85, 170, 255, and four others (0, 2, 4, 31: 0, 16, 32,
    // 255) in four bits 0, 17, 34, 255; each comes back to its own level, and so to
    // the index it had. (netpbm scales the samples as they are; ImageMagick would
    // quantize them in linear light, another grey.)
    struct Case {
        int depth;
        unsigned levels[4];
    };
    const Case cases[] = {{2, {0, 10, 21, 31}}, {4, {0, 2, 4, 31}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " bits");
        Bytes raw = rainbow_palette(0);
        for (int i = 0; i < 4; ++i) {
            const unsigned v = c.levels[i] << 10 | c.levels[i] << 5 | c.levels[i];
            raw[2 * i] = static_cast<uint8_t>(v >> 8);
            raw[2 * i + 1] = static_cast<uint8_t>(v);
        }
        Picture picture = draw_picture(Drawing::STRIPES, 320, 224, 0);
        for (uint8_t& pixel : picture.pixels) pixel = pixel % 4;
        const Bytes game = screen_record(raw, picture);
        ScratchDir dir;
        dir.put("SHOW.SCR", game);
        dir.make_dir("pics");
        ASSERT_EQ(run_vormex2_in(dir.path, {"--png", "-M3", "SHOW.SCR", "pics/"}).status, 0);
        const std::string depth = std::to_string(c.depth);
        const std::string most = std::to_string((1 << c.depth) - 1);
        ASSERT_EQ(
            run_command("cd " + in_quotes(dir.path) + " && " + in_quotes(NETPBM_PNGTOPNM) + " pics/SHOW1.PNG | " +
                        in_quotes(NETPBM_PPMTOPGM) + " | " + in_quotes(NETPBM_PNMDEPTH) + " " + most + " | " +
                        in_quotes(NETPBM_PNMTOPNG) + " -force >grey.png 2>/dev/null && mv grey.png pics/SHOW1.PNG"),
            0);
        ASSERT_EQ(kind_of(*read_file(dir / "pics/SHOW1.PNG")), (PngKind{c.depth, 0, false}));
        const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
        EXPECT_EQ(packed.out, "open PICS/SHOW1.PNG\n" + true_colour_text("PICS/SHOW1.PNG") + "\"PICS/SHOW1.PNG\" : " +
                                  cp932("32段階で表せない2色を近い色に丸めました\n") + unchanged_text("SHOW.SCR"));
        EXPECT_EQ(packed.status, 0);
        EXPECT_TRUE(*read_file(dir / "SHOW.SCR") == game);
    }
}

TEST(PackPng, PngFilesThatCannotBeUsedAreRefusedAndNothingIsWritten)
{
    const std::string pil = in_quotes(PIL_PYTHON) + " -c \"from PIL import Image; ";
    struct Refusal {
        std::string what;
        std::string command;  // spoils pics/SHOW1.PNG (or adds beside it), run in the directory
        std::string text;
    };
    const Refusal refusals[] = {
        {"a BMP file of the same number too", "cp pics/SHOW2.PNG pics/SHOW1.BMP",
         "\"PICS/SHOW1.BMP\" : " +
             cp932("同じ番号のPNGファイル \"PICS/SHOW1.PNG\" もあります（どちらか一方にしてください）\n")},
        {"a pixel not opaque",
         pil + "i = Image.open('pics/SHOW1.PNG').convert('RGBA'); i.putpixel((5, 3), (0, 0, 0, 128)); "
               "i.save('pics/SHOW1.PNG')\"",
         "\"PICS/SHOW1.PNG\" : " + cp932("不透明でない画素があります（x=5, y=3、左上が0, 0）\n")},
        {"16 bits a sample", in_quotes(IMAGEMAGICK_CONVERT) + " pics/SHOW1.PNG -depth 16 PNG48:pics/SHOW1.PNG",
         "\"PICS/SHOW1.PNG\" : " +
             cp932("16ビットのPNGには対応していません（1サンプル8ビット以下で保存してください）\n")},
        {"cut short", "head -c 100 pics/SHOW1.PNG >cut && mv cut pics/SHOW1.PNG",
         "\"PICS/SHOW1.PNG\" : " + cp932("ファイルが途中で切れています\n")},
    };
    const Bytes game = screen_file();
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        ScratchDir dir;
        dir.put("SHOW.SCR", game);
        dir.make_dir("pics");
        ASSERT_EQ(run_vormex2_in(dir.path, {"--png", "-M3", "SHOW.SCR", "pics/"}).status, 0);
        ASSERT_EQ(run_command("cd " + in_quotes(dir.path) + " && " + refusal.command), 0) << refusal.command;
        const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
        const std::string first = refusal.what.starts_with("a BMP") ? "PICS/SHOW1.BMP" : "PICS/SHOW1.PNG";
        EXPECT_EQ(packed.out, "open " + first + "\n" + refusal.text + "open PICS/SHOW2.PNG\n" + not_packed("SHOW.SCR"));
        EXPECT_EQ(packed.status, 1);
        EXPECT_TRUE(*read_file(dir / "SHOW.SCR") == game);
    }
}

}  // namespace
