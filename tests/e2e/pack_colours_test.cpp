// vormex2-pack and the colours of pictures as other programs save them: the game's
// palette and its index positions are kept whatever an editor or a tool does to the
// colour table (re-sorted, trimmed, rebuilt, or no table at all), also where the
// palette holds a colour several times; every kind of BMP those programs write is
// read; a colour the palette lacks replaces the palette, or with --keep-palette is
// refused; colours that merge when rounded are counted. A picture with an alpha channel
// is taken when every pixel is opaque and refused, naming the first pixel, when one is
// not; rows coded over their padding are read as their writer meant them.
#include <gtest/gtest.h>

#include "samples/pictures.h"
#include "samples/screen_records.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/pack_trips.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

std::string in_quotes(const std::string& text)
{
    return "'" + text + "'";
}

// Another program's save of pics/SHOW1.BMP over itself, as a shell command run in the
// directory: `command` with {IN} and {OUT} for the files.
struct Writer {
    std::string what;
    std::string command;
};

std::vector<Writer> writers()
{
    const std::string im = in_quotes(IMAGEMAGICK_CONVERT), gm = in_quotes(GRAPHICSMAGICK) + " convert",
                      ff = in_quotes(FFMPEG) + " -loglevel error -y -i {IN}",
                      pil = in_quotes(PIL_PYTHON) + " -c \"from PIL import Image; Image.open('{IN}')";
    return {
        {"ImageMagick, its plain save (RLE8, fifth header)", im + " {IN} {OUT}"},
        {"ImageMagick -type Palette -compress none (a re-sorted table)",
         im + " {IN} -type Palette -compress none BMP3:{OUT}"},
        {"ImageMagick -type TrueColor (24 bits)", im + " {IN} -type TrueColor BMP3:{OUT}"},
        {"ImageMagick -type TrueColorAlpha (32 bits, bit fields, fifth header)",
         im + " {IN} -type TrueColorAlpha BMP:{OUT}"},
        {"ImageMagick BMP2 (12-byte header)", im + " {IN} BMP2:{OUT}"},
        {"ImageMagick -alpha set bmp4 (32 bits, an alpha mask, all opaque)",
         im + " {IN} -alpha set -define bmp:format=bmp4 BMP:{OUT}"},
        {"GraphicsMagick, its plain save (RLE8)", gm + " {IN} {OUT}"},
        {"GraphicsMagick -type Palette -compress none", gm + " {IN} -type Palette -compress none BMP3:{OUT}"},
        {"netpbm", in_quotes(NETPBM_BMPTOPNM) + " {IN} | " + in_quotes(NETPBM_PPMTOBMP) + " >{OUT}"},
        {"ffmpeg", ff + " {OUT}"},
        {"ffmpeg, 32 bits", ff + " -pix_fmt bgra {OUT}"},
        {"ffmpeg paletteuse (a rebuilt table)", ff + " -vf 'split[a][b];[a]palettegen[p];[b][p]paletteuse' {OUT}"},
        {"Pillow, RGB (24 bits)", pil + ".convert('RGB').save('{OUT}')\""},
        {"Pillow, RGBA (32 bits)", pil + ".convert('RGBA').save('{OUT}')\""},
    };
}

// Runs the writer on pics/SHOW1.BMP of `dir`, the result in its place.
void rewrite(const ScratchDir& dir, const Writer& writer)
{
    std::string command = writer.command;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"{IN}", "ours.bmp"}, {"{OUT}", "pics/SHOW1.BMP"}})
        for (size_t at = command.find(from); at != std::string::npos; at = command.find(from, at + to.size()))
            command.replace(at, from.size(), to);
    std::rename((dir / "pics/SHOW1.BMP").c_str(), (dir / "ours.bmp").c_str());
    ASSERT_EQ(run_command("cd " + in_quotes(dir.path) + " && (" + command + ")"), 0) << command;
    ASSERT_TRUE(file_exists(dir / "pics/SHOW1.BMP")) << command;
}

// A screen file: the gradient through all 256 indices of a palette that holds most of
// its colours several times (entries i and i + 32 are one colour), and a second screen.
Bytes screen_file()
{
    Bytes file = screen_record(rainbow_palette(0), draw_picture(Drawing::GRADIENT, 320, 224, 0));
    append(file, screen_record(rainbow_palette(1), draw_picture(Drawing::RINGS, 320, 224, 1)));
    return file;
}

// Whether a BMP file holds colours rather than indices: 16 bits a pixel or more (the
// core header's depth lies 4 bytes earlier than the others').
bool holds_true_colour(const std::string& path)
{
    const Bytes bmp = *read_file(path);
    return (le32(bmp, 14) == 12 ? le16(bmp, 24) : le16(bmp, 28)) >= 16;
}

void convert_screens(const ScratchDir& dir)
{
    dir.make_dir("pics");
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "SHOW.SCR", "pics/"}).status, 0);
}

TEST(PackColours, PicturesAsOtherProgramsSaveThemLeaveTheGameFileAsItWas)
{
    const Bytes game = screen_file();
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.what);
        ScratchDir dir;
        dir.put("SHOW.SCR", game);
        convert_screens(dir);
        rewrite(dir, writer);
        const std::string true_colour =
            holds_true_colour(dir / "pics/SHOW1.BMP") ? true_colour_text("PICS/SHOW1.BMP") : "";
        const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
        EXPECT_EQ(packed.out,
                  "open PICS/SHOW1.BMP\n" + true_colour + "open PICS/SHOW2.BMP\n" + unchanged_text("SHOW.SCR"));
        EXPECT_EQ(packed.status, 0);
        EXPECT_TRUE(*read_file(dir / "SHOW.SCR") == game);
    }
}

// A square painted in a colour the palette lacks, in a picture that an editor saved in
// true colour or with a rebuilt table: the colour takes one entry that no pixel used,
// and of the game file only that entry and the square's pixels change.
TEST(PackColours, ANewColourTakesAFreeEntryAndChangesNothingElse)
{
    const Bytes game = screen_file();
    const std::string im = in_quotes(IMAGEMAGICK_CONVERT), square = " -fill '#31CE62' -draw 'rectangle 40,20 43,23' ";
    for (const Writer& writer :
         std::vector<Writer>{{"true colour", im + " {IN}" + square + "-type TrueColor BMP3:{OUT}"},
                             {"a rebuilt table", im + " {IN}" + square + "-type Palette -compress none BMP3:{OUT}"}}) {
        SCOPED_TRACE(writer.what);
        ScratchDir dir;
        dir.put("SHOW.SCR", game);
        convert_screens(dir);
        rewrite(dir, writer);
        const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
        EXPECT_EQ(packed.status, 0) << packed.out;
        EXPECT_NE(packed.out.find(cp932("使われていない番号に入れました（変わった番号: ")), std::string::npos)
            << packed.out;
        const Bytes now = *read_file(dir / "SHOW.SCR");
        ASSERT_EQ(now.size(), game.size());
        // The bytes that changed: one palette entry (2 bytes at most) and the pixels of
        // the square, which lies in one cell: its 16 pixels of one pattern.
        size_t palette_bytes = 0, pattern_bytes = 0, elsewhere = 0;
        for (size_t at = 0; at < now.size(); ++at) {
            if (now[at] == game[at]) continue;
            if (at < 512)
                ++palette_bytes;
            else if (at < 73728)
                ++pattern_bytes;
            else
                ++elsewhere;
        }
        EXPECT_LE(palette_bytes, 2u);
        EXPECT_GT(pattern_bytes, 0u);
        EXPECT_LE(pattern_bytes, 16u);
        EXPECT_EQ(elsewhere, 0u);
    }
}

// The counted lines in English take their nouns' number, and a game file that no edit
// changed says so rather than naming its members as written.
TEST(PackColours, EnglishLinesCountInTheRightNumber)
{
    const Bytes game = screen_file();
    const std::string im = in_quotes(IMAGEMAGICK_CONVERT);
    ScratchDir dir;
    dir.put("SHOW.SCR", game);
    convert_screens(dir);
    RunOptions options;
    options.program = Program::PACK;
    options.cwd = dir.path;
    options.environment = {"LC_ALL=en_US.UTF-8"};
    const RunResult unchanged = run_vormex2({"-M3", "SHOW.SCR", "pics/"}, options);
    EXPECT_EQ(unchanged.out, "open PICS/SHOW1.BMP\nopen PICS/SHOW2.BMP\n\"SHOW.SCR\" : unchanged: not written\n");
    // One colour off the 32 levels, in a square of a colour the palette lacks.
    rewrite(dir,
            Writer{"a square", im + " {IN} -fill '#31CE62' -draw 'rectangle 40,20 43,23' -type TrueColor BMP3:{OUT}"});
    const RunResult packed = run_vormex2({"-M3", "SHOW.SCR", "pics/"}, options);
    EXPECT_NE(packed.out.find("\"PICS/SHOW1.BMP\" : rounded to the nearest of the 32 levels: 1 colour\n"),
              std::string::npos)
        << packed.out;
    EXPECT_NE(packed.out.find("took entries no pixel used (entries changed: "), std::string::npos) << packed.out;
}

TEST(PackColours, FewColoursInOneOrFourBitsKeepTheIndicesOfColoursThePaletteHoldsTwice)
{
    // Indices 1 and 33, 2 and 34, ... show one colour each: a picture of two colours (in
    // four indices), and one of sixteen (in thirty-two), which the writers store in 1
    // and 4 bits with tables of their own.
    const Bytes raw = rainbow_palette(0);
    struct FewCase {
        int colours;
        std::string command;
    };
    const FewCase cases[] = {
        {2, in_quotes(IMAGEMAGICK_CONVERT) + " ours.bmp -colors 2 -compress none BMP3:pics/SHOW1.BMP"},
        {16, in_quotes(IMAGEMAGICK_CONVERT) + " ours.bmp -colors 16 -compress none BMP3:pics/SHOW1.BMP"},
        {2, in_quotes(NETPBM_BMPTOPNM) + " ours.bmp | " + in_quotes(NETPBM_PPMTOBMP) + " >pics/SHOW1.BMP"},
        {16, in_quotes(NETPBM_BMPTOPNM) + " ours.bmp | " + in_quotes(NETPBM_PPMTOBMP) + " >pics/SHOW1.BMP"},
    };
    for (const FewCase& c : cases) {
        SCOPED_TRACE(c.command + ", " + std::to_string(c.colours) + " colours");
        Picture picture = draw_picture(Drawing::RINGS, 320, 224, 0);
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = static_cast<uint8_t>(1 + picture.pixels[i] % c.colours + (i % 3 == 0 ? 32 : 0));
        ScratchDir dir;
        const Bytes game = screen_record(raw, picture);
        dir.put("SHOW.SCR", game);
        convert_screens(dir);
        std::rename((dir / "pics/SHOW1.BMP").c_str(), (dir / "ours.bmp").c_str());
        ASSERT_EQ(run_command("cd " + in_quotes(dir.path) + " && (" + c.command + ")"), 0);
        const Bytes saved = *read_file(dir / "pics/SHOW1.BMP");
        EXPECT_EQ(le16(saved, 28), c.colours == 2 ? 1 : 4);
        const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
        EXPECT_EQ(packed.status, 0) << packed.out;
        EXPECT_TRUE(*read_file(dir / "SHOW.SCR") == game);
    }
}

TEST(PackColours, WithoutAGameFileTrueColourTakesItsColoursInTheOrderTheyAppear)
{
    ScratchDir dir;
    const Bytes raw = random_raw_palette(3);
    put_picture(dir, "ours.bmp", random_picture(320, 224, 4), raw);
    dir.make_dir("pics");
    ASSERT_EQ(run_command("cd " + in_quotes(dir.path) + " && " + in_quotes(IMAGEMAGICK_CONVERT) +
                          " ours.bmp -type TrueColor BMP3:pics/SHOW1.BMP"),
              0);
    const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
    ASSERT_EQ(packed.status, 0) << packed.out;
    dir.make_dir("back");
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "SHOW.SCR", "back/"}).status, 0);
    const std::optional<BmpFile> back = read_bmp(dir / "back/SHOW1.BMP");
    const std::optional<BmpFile> ours = read_bmp(dir / "ours.bmp");
    ASSERT_TRUE(back && ours);
    // The same colours at every pixel; the first pixel's colour is entry 0.
    for (size_t i = 0; i < ours->picture.pixels.size(); ++i)
        ASSERT_TRUE(std::equal(back->colour_table.begin() + 4 * back->picture.pixels[i],
                               back->colour_table.begin() + 4 * back->picture.pixels[i] + 3,
                               ours->colour_table.begin() + 4 * ours->picture.pixels[i]))
            << "pixel " << i;
    EXPECT_EQ(back->picture.pixels[0], 0);
}

TEST(PackColours, AColourThePaletteLacksReplacesItOrIsRefused)
{
    ScratchDir dir;
    const Bytes game = screen_file();
    dir.put("SHOW.SCR", game);
    convert_screens(dir);
    // Entry 7 of SHOW1's table made a colour that the palette does not have; pixel
    // (10, 2) painted with it, the first from the top left.
    std::optional<BmpFile> bmp = read_bmp(dir / "pics/SHOW1.BMP");
    ASSERT_TRUE(bmp);
    for (uint8_t& pixel : bmp->picture.pixels)
        if (pixel == 7) pixel = 6;
    bmp->picture.pixels[2 * 320 + 10] = 7;
    bmp->colour_table[4 * 7] = 16;  // blue, green, red: levels 2, 5 and 6
    bmp->colour_table[4 * 7 + 1] = 41;
    bmp->colour_table[4 * 7 + 2] = 49;
    dir.put("pics/SHOW1.BMP", bmp_file_bytes(bmp->picture, bmp->colour_table));

    const RunResult kept = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/", "--keep-palette"});
    EXPECT_EQ(kept.out, "open PICS/SHOW1.BMP\n\"PICS/SHOW1.BMP\" : " +
                            cp932("ゲームのパレットにない色です（#312910、最初は(10, 2)の画素）\n") +
                            "open PICS/SHOW2.BMP\n\"SHOW.SCR\" : " +
                            cp932("書き込みを中止しました（既存のファイルはそのままです）\n"));
    EXPECT_EQ(kept.status, 1);
    EXPECT_TRUE(*read_file(dir / "SHOW.SCR") == game);

    // By default the picture's own table becomes the palette: the entry that changed,
    // and those the picture's table holds otherwise (none), are counted.
    const RunResult replaced = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
    EXPECT_EQ(replaced.out,
              "open PICS/SHOW1.BMP\n\"PICS/SHOW1.BMP\" : " +
                  cp932("ゲームのパレットにない色があるため、画像の色をパレットにしました（1色が変わりました）\n") +
                  "open PICS/SHOW2.BMP\n-->SHOW.SCR\n");
    EXPECT_EQ(replaced.status, 0);
    dir.make_dir("back");
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "SHOW.SCR", "back/"}).status, 0);
    const std::optional<BmpFile> back = read_bmp(dir / "back/SHOW1.BMP");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->picture.pixels, bmp->picture.pixels);
    EXPECT_EQ(Bytes(back->colour_table.begin() + 28, back->colour_table.begin() + 31), (Bytes{16, 41, 49}));
    // Only the first record changed.
    const Bytes now = *read_file(dir / "SHOW.SCR");
    EXPECT_TRUE(std::equal(game.begin() + 73728, game.end(), now.begin() + 73728));
}

TEST(PackColours, ColoursThatBecomeOneWhenRoundedAreCounted)
{
    ScratchDir dir;
    Bytes table = colour_table_of(random_raw_palette(7));
    // Entries 3 and 4: 100 and 101 both round to 98 (level 12), the rest equal.
    for (int c = 0; c < 3; ++c) table[4 * 3 + c] = table[4 * 4 + c] = 98;
    table[4 * 3] = 100;
    table[4 * 4] = 101;
    dir.put("pics/SHOW1.BMP", bmp_file_bytes(random_picture(320, 224, 8), table));
    const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
    EXPECT_EQ(packed.out, "open PICS/SHOW1.BMP\n\"PICS/SHOW1.BMP\" : " +
                              cp932("32段階で表せない2色を近い色に丸めました（うち1色は別の色と同じになりました）\n") +
                              "-->SHOW.SCR\n");
    EXPECT_EQ(packed.status, 0);
}

// What the pack tool says of SHOW.SCR's first picture: its line and a refusal's text
// (none when it is taken), then the second picture's line and the end of the file.
std::string first_picture_said(const std::string& refusal, bool true_colour)
{
    if (refusal.empty())
        return "open PICS/SHOW1.BMP\n" + (true_colour ? true_colour_text("PICS/SHOW1.BMP") : "") +
               "open PICS/SHOW2.BMP\n" + unchanged_text("SHOW.SCR");
    return "open PICS/SHOW1.BMP\n\"PICS/SHOW1.BMP\" : " + cp932(refusal) +
           "open PICS/SHOW2.BMP\n\"SHOW.SCR\" : " + cp932("書き込みを中止しました（既存のファイルはそのままです）\n");
}

std::string not_opaque(int x, int y)
{
    return "不透明でない画素があります（x=" + std::to_string(x) + ", y=" + std::to_string(y) + "、左上が0, 0）\n";
}

TEST(PackColours, AlphaIsTakenWhenEveryPixelIsOpaqueAndElseRefusedNamingTheFirstPixel)
{
    // ImageMagick's saves with an erased pixel, and 32-bit files made as GIMP saves a
    // picture with transparency (a fifth header, bit fields, an alpha mask) or with
    // alpha in the fourth bytes of a 40-byte header; alpha 0 throughout is what many
    // writers leave when they keep none.
    const Bytes game = screen_file();
    const std::string im = in_quotes(IMAGEMAGICK_CONVERT);
    struct AlphaCase {
        std::string what;
        std::string command;  // a writer's save of ours.bmp, else the file made of it by hand
        AlphaForm form;
        std::string refusal;
    };
    const AlphaCase cases[] = {
        {"ImageMagick -type TrueColorAlpha, (5, 7) erased",
         im + " {IN} -alpha set -region 1x1+5+7 -alpha transparent -type TrueColorAlpha BMP:{OUT}",
         {},
         not_opaque(5, 7)},
        {"ImageMagick bmp4, (300, 200) erased",
         im + " {IN} -alpha set -region 1x1+300+200 -alpha transparent -define bmp:format=bmp4 BMP:{OUT}",
         {},
         not_opaque(300, 200)},
        {"fifth header, alpha 255", "", {true, 255}, ""},
        {"fifth header, alpha 0 throughout", "", {true, 0}, ""},
        {"fifth header, (319, 0) transparent", "", {true, 255, 319, 0, 0}, not_opaque(319, 0)},
        {"fifth header, (0, 223) at 254", "", {true, 255, 0, 223, 254}, not_opaque(0, 223)},
        {"40-byte header, fourth bytes 0", "", {false, 0}, ""},
        {"40-byte header, fourth bytes 255", "", {false, 255}, ""},
        {"40-byte header, one fourth byte 0 among 255", "", {false, 255, 17, 100, 0}, not_opaque(17, 100)},
        {"40-byte header, one fourth byte 255 among 0", "", {false, 0, 160, 112, 255}, not_opaque(0, 0)},
    };
    for (const AlphaCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        dir.put("SHOW.SCR", game);
        convert_screens(dir);
        if (!c.command.empty()) {
            rewrite(dir, {c.what, c.command});
        } else {
            const std::optional<BmpFile> ours = read_bmp(dir / "pics/SHOW1.BMP");
            ASSERT_TRUE(ours);
            dir.put("pics/SHOW1.BMP", bgra_bmp_bytes(ours->picture, ours->colour_table, c.form));
        }
        const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
        EXPECT_EQ(packed.out, first_picture_said(c.refusal, true));
        EXPECT_EQ(packed.status, c.refusal.empty() ? 0 : 1);
        EXPECT_TRUE(*read_file(dir / "SHOW.SCR") == game);
    }
}

TEST(PackColours, RowsCodedOverTheirPaddingGiveThePicturesSize)
{
    // ImageMagick codes 8-bit rows as runs over the whole padded row (324 pixels for
    // 321 and 322): such a picture is read, and one of the wrong size is refused for
    // its size; 320 pixels have no padding.
    const Bytes game = screen_file();
    const std::string im = in_quotes(IMAGEMAGICK_CONVERT);
    const auto widened = [&](int more) {
        return im + " {IN} \\( {IN} -crop " + std::to_string(more) +
               "x224+0+0 \\) +append -type Palette -compress RLE BMP3:{OUT}";
    };
    struct WidthCase {
        int width;
        std::string command;
    };
    const WidthCase cases[] = {
        {320, im + " {IN} -type Palette -compress RLE BMP3:{OUT}"},
        {321, widened(1)},
        {322, widened(2)},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.width);
        ScratchDir dir;
        dir.put("SHOW.SCR", game);
        convert_screens(dir);
        rewrite(dir, {"ImageMagick", c.command});
        const Bytes saved = *read_file(dir / "pics/SHOW1.BMP");
        ASSERT_EQ(le32(saved, 18), static_cast<uint32_t>(c.width));
        ASSERT_EQ(le32(saved, 30), 1u);  // RLE8
        const std::string refusal = c.width == 320
                                        ? ""
                                        : "ゲームファイルの画像とサイズが違います（" + std::to_string(c.width) +
                                              "×224、ゲームファイルでは320×224）\n";
        const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
        EXPECT_EQ(packed.out, first_picture_said(refusal, false));
        EXPECT_EQ(packed.status, c.width == 320 ? 0 : 1);
        EXPECT_TRUE(*read_file(dir / "SHOW.SCR") == game);
    }
}

}  // namespace
