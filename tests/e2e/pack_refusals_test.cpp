// vormex2-pack end to end, what it refuses: every refusal prints why (exact console
// bytes), ends with status 1 and leaves every existing file as it was, with no
// temporary file left behind. Also its command line, and a whole console text.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "samples/packed_files.h"
#include "samples/screen_records.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/pack_trips.h"
#include "tests/support/png_files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

// The game files of the refusals: files that hold nothing, which a pack makes from
// the pictures (one that holds bytes of no picture is refused for that alone).
const Bytes OLD = {};

// Closes the console text of a game file that reached the packing step and was given up. Refusals
// of the name itself, such as an unsupported or missing file, do not print it.
std::string not_packed(const std::string& name)
{
    return "\"" + name + "\" : " + cp932("書き込みを中止しました（既存のファイルはそのままです）\n");
}

// The same where the game file was not there: nothing written, and no file made.
std::string nothing_written(const std::string& name)
{
    return "\"" + name + "\" : " + cp932("書き込みを中止しました\n");
}

// The line of a game file that held no picture vormex2 reads, `count` pictures added.
std::string added(const std::string& name, int count)
{
    return "\"" + name + "\" : " + cp932("画像を" + std::to_string(count) + "枚足しました\n");
}

// The message about a picture: its path and a text.
std::string about(const std::string& picture, const std::string& text)
{
    // The path has to be given as the console shows it, in upper case: PICS/SHOW1.BMP for
    // pics/SHOW1.BMP on disk. The text brings its own newline.
    return "\"" + picture + "\" : " + cp932(text);
}

// Pixels come from the seed and colours from the palette passed in, so two pictures can differ in
// size and content and still share one palette. The mode 4 cases depend on this, since they must
// fail on size or order and not on colours.
Bytes picture_bytes(int width, int height, uint32_t seed, const Bytes& raw_palette)
{
    return bmp_file_bytes(random_picture(width, height, seed), colour_table_of(raw_palette));
}

// One seed drives both pixels and palette, so equal seeds give identical files. 320×224 is a size
// that modes 0 to 3 accept, which makes this the picture to use where the size is not what is
// being tested.
Bytes screen_bytes(uint32_t seed)
{
    return picture_bytes(320, 224, seed, random_raw_palette(seed));
}

// A refusal: the game files (existing, all "old") stay, nothing else is left beside
// them, the console shows exactly `out`, the status is 1.
void expect_refused(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& out,
                    const std::vector<std::string>& game_files)
{
    // Written after the caller has placed the pictures and just before the run. An empty list
    // means that the run must not create any game file either.
    for (const std::string& name : game_files) dir.put(name, OLD);
    const RunResult run = run_pack_in(dir.path, args);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.status, 1);
    const std::map<std::string, Bytes> left = files_in(dir.path);
    // The count catches a temporary or extra file left beside the game files; the pictures lie in
    // pics/ and are not part of it. The loop then catches a member that is gone or changed, and
    // looks a name up before calling at(), so a missing file fails the check instead of throwing.
    EXPECT_EQ(left.size(), game_files.size()) << names_of(left);
    for (const std::string& name : game_files) EXPECT_TRUE(left.count(name) && left.at(name) == OLD) << name;
}

TEST(PackRefusals, BmpFilesItCannotRead)
{
    const Bytes good = screen_bytes(1);
    // 9 MiB of zeros behind a valid signature: the file passes as a BMP by its first two bytes,
    // and the expected complaint is about its size, not about its empty header.
    Bytes huge(9 * 1024 * 1024, 0);
    huge[0] = 'B';
    huge[1] = 'M';
    // Runs of 255 pixels: the second one runs past the row of 320.
    const Bytes broken_runs = with_field(with_field(good, 30, 1, 4), 1078, 0x01FF01FFu, 4);
    struct BmpCase {
        Bytes file;
        std::string text;
    };
    // Offsets into the BMP header: 10 is where the pixels start, 18 the width, 26 the planes, 28
    // the bits a pixel, 30 the compression and 46 the number of colours used. A pixel start of 54
    // leaves no room for the colour table, which ends at 1078. A width of 1000 would need 224000
    // bytes of pixels where the file has 71680, yet the size message is expected, so the size has
    // to be judged before the length.
    const BmpCase cases[] = {
        {Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "BMPファイルではありません\n"},
        {Bytes(), "BMPファイルではありません\n"},
        {Bytes(good.begin(), good.end() - 400), "ファイルが途中で切れています\n"},
        {with_field(good, 26, 2, 2), "BMPのヘッダが正しくありません\n"},
        {with_field(good, 10, 54, 4), "BMPのヘッダが正しくありません\n"},
        {with_field(good, 28, 16, 2), "このビット数のBMPには対応していません（16ビット）\n"},
        {with_field(good, 30, 4, 4), "この圧縮形式のBMPには対応していません\n"},
        {broken_runs, "圧縮された画素のデータが壊れています\n"},
        {with_field(good, 46, 300, 4), "カラーテーブルが256色を超えています\n"},
        {with_field(good, 18, 1000, 4), "このモードでは扱えない画像サイズです（1000×224）\n"},
        {huge, "どのモードの画像よりも大きいファイルです\n"},
    };
    for (const BmpCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScratchDir dir;
        dir.put("pics/SHOW1.BMP", c.file);
        expect_refused(dir, {"-M3", "SHOW.SCR", "pics/"},
                       "open PICS/SHOW1.BMP\n" + about("PICS/SHOW1.BMP", c.text) + not_packed("SHOW.SCR"),
                       {"SHOW.SCR"});
    }
}

TEST(PackRefusals, PicturesWhoseIndicesPassTheirColourTable)
{
    // Tables shorter than the depth allows, as writers trim them: taken while every
    // index has its entry; one pixel past the table (named by its place, top-down)
    // refuses the picture, whichever the depth, the compression or the format.
    struct IndexCase {
        std::string what;
        unsigned bits;
        uint32_t entries;
        bool rle8;
        bool png;
        int x, y;  // the pixel past the table
        uint8_t index;
    };
    const IndexCase cases[] = {
        {"BMP, 1 bit, a table of 1", 1, 1, false, false, 5, 3, 1},
        {"BMP, 4 bits, a table of 3", 4, 3, false, false, 319, 0, 3},
        {"BMP, 8 bits, a table of 16", 8, 16, false, false, 0, 223, 200},
        {"BMP, RLE8, a table of 4", 8, 4, true, false, 100, 50, 4},
        {"PNG, 2 bits, a PLTE of 3", 2, 3, false, true, 7, 9, 3},
        {"PNG, 8 bits, a PLTE of 1", 8, 1, false, true, 12, 0, 255},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every entry used, in bands, then the pixel past them.
        Picture picture{320, 224, Bytes(320 * 224)};
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = static_cast<uint8_t>(i / 320 / 8 % c.entries);
        const std::string name = c.png ? "SHOW1.PNG" : "SHOW1.BMP";
        const auto file_of = [&](const Picture& p) {
            if (!c.png) return indexed_bmp_bytes(p, c.bits, c.entries, c.rle8);
            PngDescription png{320, 224, static_cast<uint8_t>(c.bits), 3, false, Bytes(3 * c.entries, 0x40), {}, {}};
            png.samples = packed_rows(p.pixels, 320, 224, c.bits);
            return png_file(png);
        };
        {
            ScratchDir dir;
            dir.put("pics/" + name, file_of(picture));
            const RunResult run = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
            EXPECT_EQ(run.status, 0) << run.out;
        }
        picture.pixels[static_cast<size_t>(c.y) * 320 + static_cast<size_t>(c.x)] = c.index;
        ScratchDir dir;
        dir.put("pics/" + name, file_of(picture));
        expect_refused(dir, {"-M3", "SHOW.SCR", "pics/"},
                       "open PICS/" + name + "\n" +
                           about("PICS/" + name, "カラーテーブルにない番号の画素があります（x=" + std::to_string(c.x) +
                                                     ", y=" + std::to_string(c.y) + "、左上が0, 0。番号" +
                                                     std::to_string(c.index) + "、テーブルは" +
                                                     std::to_string(c.entries) + "色）\n") +
                           not_packed("SHOW.SCR"),
                       {"SHOW.SCR"});
    }
}

// One refusal by the rules of a mode. The name on the command line may be any accepted member of a
// set, while all of its members are checked to be unchanged. The order of the pictures matters: it
// is the order in which the tool opens them.
struct PictureCase {
    int mode;
    std::string name;                                     // the game file
    std::vector<std::string> members;                     // its files
    std::vector<std::pair<std::string, Bytes>> pictures;  // in pics/
    std::string refused;                                  // the picture refused
    std::string text;
};

// Each palette entry takes two bytes, so bytes 0 and 1 are colour 0 and bytes 4 and 5 are colour
// 2. In mode 2 both being black reads as the end of the data, which refuses even a first picture.
// With colour 0 alone black the first picture is accepted and only a second one is refused.
Bytes black_palette(bool colour2_black)
{
    Bytes raw = random_raw_palette(5);
    raw[0] = raw[1] = 0;
    if (colour2_black) raw[4] = raw[5] = 0;
    return raw;
}

TEST(PackRefusals, PicturesTheModeCannotHold)
{
    // Shared by the pictures of a case, so that a difference in colours cannot be the reason for
    // the refusal. The one case about colours takes another palette for its second picture.
    const Bytes lit = random_raw_palette(6);
    std::vector<std::pair<std::string, Bytes>> too_many_sets, too_many_entries;
    // One more than the 73 that fit. All are the same picture, so neither size nor content can
    // stop the run earlier, and the expected text has 74 open lines before the message.
    for (int k = 1; k <= 74; ++k) too_many_sets.push_back({"TITLE" + std::to_string(k) + ".BMP", screen_bytes(7)});
    // A 96×224 picture fills an entry by itself, as only a 96×208 one can be followed by a picture
    // 48 wide. So 51 pictures make 51 entries, one over the limit of 50.
    for (int k = 1; k <= 51; ++k)
        too_many_entries.push_back({"CHARA_" + std::to_string(k) + ".BMP", picture_bytes(96, 224, 8, lit)});
    const std::vector<std::string> set = {"TITLECL.DAT", "TITLEA.DAT", "TITLECG.DAT"};
    // Each case breaks one rule and keeps the others. For example, 288×144 is a size mode 1
    // accepts, so as TITLE2 it is refused only for differing from the 320×224 of TITLE1. Likewise
    // 48×96 is a valid size in mode 4, but not after a 96×224 picture.
    const std::vector<PictureCase> cases = {
        {3,
         "SHOW.SCR",
         {"SHOW.SCR"},
         {{"SHOW1.BMP", screen_bytes(1)}, {"SHOW2.BMP", picture_bytes(320, 232, 2, lit)}},
         "SHOW2.BMP",
         "このモードでは扱えない画像サイズです（320×232）\n"},
        {0,
         "VIEW.A",
         {"VIEW.CL", "VIEW.A", "VIEW.CG"},
         {{"VIEW.BMP", picture_bytes(320, 120, 3, lit)}},
         "VIEW.BMP",
         "このモードでは扱えない画像サイズです（320×120）\n"},
        {1,
         "TITLECL.DAT",
         set,
         {{"TITLE1.BMP", screen_bytes(1)}, {"TITLE2.BMP", picture_bytes(288, 144, 2, lit)}},
         "TITLE2.BMP",
         "1枚目と画像サイズが違います（288×144）\n"},
        {1,
         "TITLECG.DAT",
         set,
         {{"TITLE1.BMP", picture_bytes(640, 448, 2, lit)}},
         "TITLE1.BMP",
         "このモードでは扱えない画像サイズです（640×448）\n"},
        {1, "TITLECL.DAT", set, too_many_sets, "TITLE74.BMP", "1ファイルに入る画像は73枚までです\n"},
        {2,
         "END.PAK",
         {"END.PAK"},
         {{"END1.BMP", picture_bytes(320, 224, 1, black_palette(true))}},
         "END1.BMP",
         "色0と色2がどちらも黒のため、ここでデータの終わりと読まれます\n"},
        {2,
         "END.PAK",
         {"END.PAK"},
         {{"END1.BMP", picture_bytes(320, 224, 1, black_palette(false))},
          {"END2.BMP", picture_bytes(320, 224, 2, black_palette(false))}},
         "END2.BMP",
         "色0が黒のため、画像1枚のファイルと読まれます\n"},
        {2,
         "END.PAK",
         {"END.PAK"},
         {{"END1.BMP", screen_bytes(1)}, {"END2.BMP", screen_bytes(2)}, {"END3.BMP", screen_bytes(3)}},
         "END3.BMP",
         "1ファイルに入る画像は2枚までです\n"},
        {4,
         "CHARA.IDX",
         {"CHARA.IDX"},
         {{"CHARA_1.BMP", picture_bytes(96, 200, 1, lit)}},
         "CHARA_1.BMP",
         "このモードでは扱えない画像サイズです（96×200）\n"},
        {4,
         "CHARA.IDX",
         {"CHARA.IDX"},
         {{"CHARA_1.BMP", picture_bytes(96, 224, 1, lit)}, {"CHARA_2.BMP", picture_bytes(48, 96, 2, lit)}},
         "CHARA_2.BMP",
         "幅48の画像は96×208の画像の次にしか置けません\n"},
        {4,
         "CHARA.IDX",
         {"CHARA.IDX"},
         {{"CHARA_1.BMP", picture_bytes(96, 208, 1, lit)}, {"CHARA_2.BMP", picture_bytes(48, 32, 2, lit)}},
         "CHARA_2.BMP",
         "このモードでは扱えない画像サイズです（48×32）\n"},
        {4,
         "CHARA.IDX",
         {"CHARA.IDX"},
         {{"CHARA_1.BMP", picture_bytes(96, 208, 1, lit)},
          {"CHARA_2.BMP", picture_bytes(48, 96, 2, random_raw_palette(9))}},
         "CHARA_2.BMP",
         "前の96×208の画像と色が違います（同じ項目の2枚は同じパレットです）\n"},
        {4, "CHARA.IDX", {"CHARA.IDX"}, too_many_entries, "CHARA_51.BMP", "1ファイルに入る項目は50個までです\n"},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScratchDir dir;
        std::string out;
        // Builds the expected console text while placing the files. The refused picture is opened
        // before it is judged, so its own open line is added before the loop stops.
        for (const auto& [picture, bytes] : c.pictures) {
            dir.put("pics/" + picture, bytes);
            out += "open PICS/" + picture + "\n";
            if (picture == c.refused) break;
        }
        out += about("PICS/" + c.refused, c.text) + not_packed(c.name);
        expect_refused(dir, {"-M" + std::to_string(c.mode), c.name, "pics/"}, out, c.members);
    }
}

TEST(PackRefusals, NoPictureAndPicturesThatCannotBeOpened)
{
    {
        // With an empty picture directory the message names the first picture the tool looked for,
        // TITLE1.BMP. There is no open line, because that line appears only for a picture that
        // exists.
        ScratchDir dir;
        dir.make_dir("pics");
        expect_refused(dir, {"-M1", "TITLECL.DAT", "pics/"},
                       about("PICS/TITLE1.BMP", "画像ファイルがみつかりません。\n") + not_packed("TITLECL.DAT"),
                       {"TITLECL.DAT", "TITLEA.DAT", "TITLECG.DAT"});
    }
    {
        // A second picture that is there but cannot be read is no end of the pictures.
        ScratchDir dir;
        dir.put("pics/SHOW1.BMP", screen_bytes(1));
        // A directory under the picture's name exists but cannot be read as a file. If the name
        // were simply absent, SHOW1.BMP alone would be a complete set and the file would be
        // written.
        dir.make_dir("pics/SHOW2.BMP");
        expect_refused(dir, {"-M3", "SHOW.SCR", "pics/"},
                       "open PICS/SHOW1.BMP\n" + open_error_text("PICS/SHOW2.BMP") + not_packed("SHOW.SCR"),
                       {"SHOW.SCR"});
    }
}

TEST(PackRefusals, RunningOutOfDescriptorsIsSaidAsSuch)
{
    // Four descriptors: the standard three and one more. The game file's lock cannot be
    // taken, nor an output's directory opened: each program says why, rather than that
    // the lock cannot be made or the file cannot be opened.
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "Wine takes no descriptor limit of this host";
    ScratchDir dir;
    const Bytes shows = screen_record(random_raw_palette(1), random_picture(320, 224, 1));
    dir.put("SHOW.SCR", shows);
    dir.put("pics/SHOW1.BMP", screen_bytes(1));
    dir.make_dir("out");
    const std::string too_many = cp932("開いているファイルが多すぎます\n");
    for (const Program program : {Program::PACK, Program::CONVERTER}) {
        RunOptions options;
        options.program = program;
        options.cwd = dir.path;
        options.open_files_limit = 4;
        const bool pack = program == Program::PACK;
        const RunResult run = run_vormex2({"-M3", "SHOW.SCR", pack ? "pics/" : "out/"}, options);
        // The pack's first descriptor beyond the directory's would be the game file's lock.
        EXPECT_EQ(run.out, pack ? "\"SHOW.SCR\" : " + too_many + not_packed("SHOW.SCR")
                                : "open SHOW.SCR\n-->OUT/SHOW1.BMP\"OUT/SHOW1.BMP\" : " + too_many);
        EXPECT_EQ(run.status, 1);
    }
    EXPECT_TRUE(*read_file(dir / "SHOW.SCR") == shows);
    EXPECT_TRUE(files_in(dir / "out").empty());
}

TEST(PackRefusals, NamesThatNameNoGameFileOfTheMode)
{
    {
        ScratchDir dir;
        // The picture is there, so the refusal can only come from the extension, which mode 0 does
        // not take.
        dir.put("pics/X.BMP", screen_bytes(1));
        expect_refused(dir, {"-M0", "x.txt", "pics/"}, unsupported_file_text("X.TXT"), {});
    }
    {
        ScratchDir dir;
        // The file exists and belongs to a mode 1 set, but it is the map member, and a set can be
        // named only by its CL or CG file. The console shows the name in upper case whatever its
        // case on disk.
        expect_refused(dir, {"-M1", "TitleA.dat", "pics/"}, unsupported_file_text("TITLEA.DAT"), {"TitleA.dat"});
    }
    {
        ScratchDir dir;
        // Nothing in the directory matches the wildcard, so the pattern itself is reported as not
        // found.
        expect_refused(dir, {"-M3", "*.scr", "pics/"}, not_found_text("*.SCR"), {});
    }
}

TEST(PackRefusals, PicturesPackedIntoOneFileAreNotUsedForAnotherOfTheSameCut)
{
    // STAGE01.SCR and STAGE02.SCR both name their pictures STAGE01.BMP, ...: the first
    // file takes them, the second is not made of them.
    ScratchDir dir;
    dir.put("pics/STAGE01.BMP", screen_bytes(1));
    dir.put("STAGE01.SCR", OLD);
    dir.put("STAGE02.SCR", OLD);
    // The wildcard takes STAGE01.SCR first. One refused file is enough for status 1, even though
    // the other was written.
    const RunResult run = run_pack_in(dir.path, {"-M3", "STAGE0?.SCR", "pics/"});
    EXPECT_EQ(run.out, "open PICS/STAGE01.BMP\n" + added("STAGE01.SCR", 1) + "-->STAGE01.SCR\nopen PICS/STAGE01.BMP\n" +
                           about("PICS/STAGE01.BMP", "この実行で別のファイルに書き込んだ画像のため使いません\n") +
                           not_packed("STAGE02.SCR"));
    EXPECT_EQ(run.status, 1);
    // The size shows that the first file really was replaced, as the old content had three bytes.
    EXPECT_EQ(read_file(dir / "STAGE01.SCR")->size(), 73728u);
    EXPECT_TRUE(*read_file(dir / "STAGE02.SCR") == OLD);
}

TEST(PackRefusals, AWriteErrorLeavesEveryMemberOfTheSetAsItWas)
{
    // The map member (55296 bytes) is over the limit: the palette member was complete
    // by then, and is not renamed either.
    ScratchDir dir;
    dir.put("pics/TITLE1.BMP", screen_bytes(1));
    const std::vector<std::string> set = {"TITLECL.DAT", "TITLEA.DAT", "TITLECG.DAT"};
    for (const std::string& name : set) dir.put(name, OLD);
    // The run needs a limit on file size, so the options are filled in here, including the choice
    // of the packing program.
    RunOptions options;
    options.program = Program::PACK;
    options.cwd = dir.path;
    // Lies between the small palette member and the 55296 bytes of the map member, so the error
    // strikes in the middle of the set, after one member has been written in full.
    options.file_size_limit = 50000;
    const RunResult run = run_vormex2({"-M1", "TITLECL.DAT", "pics/"}, options);
    // The line about the added picture is printed before writing starts, so it appears although
    // nothing is added in the end. No arrow line follows, since no member got its final name.
    EXPECT_EQ(run.out,
              "open PICS/TITLE1.BMP\n" + added("TITLECL.DAT", 1) + write_error_text() + not_packed("TITLECL.DAT"));
    EXPECT_EQ(run.status, 1);
    // Just the three members: the finished palette member must not stay behind under a temporary
    // name.
    EXPECT_EQ(files_in(dir.path).size(), 3u) << names_of(files_in(dir.path));
    for (const std::string& name : set) EXPECT_TRUE(*read_file(dir / name) == OLD) << name;
}

TEST(PackRefusals, AnAbortEndsTheFileUnwritten)
{
    ScratchDir dir;
    dir.put("pics/SHOW1.BMP", screen_bytes(1));
    // Gives the run something left to do after the first picture. The expected text has no open
    // line for it, which shows that the abort was noticed between the two.
    dir.put("pics/SHOW2.BMP", screen_bytes(2));
    dir.put("SHOW.SCR", OLD);
    RunOptions options;
    options.program = Program::PACK;
    options.cwd = dir.path;
    // Wine drops a Ctrl+C that is pending before its own start: the key instead.
    if (TOOL_ON_WINDOWS) {
        options.input = StandardInput::BYTES;
        // Byte 3 is the character that Ctrl+C produces.
        options.input_bytes = {3};
    } else {
        options.interrupt_at_start = true;
    }
    const RunResult run = run_vormex2({"-M3", "SHOW.SCR", "pics/"}, options);
    EXPECT_EQ(run.out, "open PICS/SHOW1.BMP\n" + abort_text() + not_packed("SHOW.SCR"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(*read_file(dir / "SHOW.SCR") == OLD);
}

// A 24-bit BMP file of width x height, pixel (x, y) in the levels x % 32 of blue and
// y % 32 of green: 1024 colours, none of them rounded.
Bytes true_colour_bytes(int width, int height)
{
    // BMP rows are padded to a multiple of four bytes. A width of 320 gives 960 bytes and needs no
    // padding; 321 would give 963, rounded up to 964.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    // 54 bytes are the file header of 14 and the info header of 40; a 24-bit file has no colour
    // table, so the pixels follow at once. The zero fill also supplies the row padding and the red
    // of every pixel.
    Bytes file(54 + stride * static_cast<size_t>(height), 0);
    file[0] = 'B';
    file[1] = 'M';
    file = with_field(file, 10, 54, 4);
    file = with_field(file, 14, 40, 4);
    file = with_field(file, 18, static_cast<uint32_t>(width), 4);
    file = with_field(file, 22, static_cast<uint32_t>(height), 4);
    file = with_field(file, 26, 1, 2);
    file = with_field(file, 28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A positive height means that rows are stored from the bottom up, so y = 0 goes into
            // the last row of the file.
            uint8_t* pixel =
                file.data() + 54 + static_cast<size_t>(height - 1 - y) * stride + 3 * static_cast<size_t>(x);
            // Spreads a 5-bit level over 0 to 255: level 1 gives 8, 10 gives 82 and 31 gives 255.
            // The full 1024 colours need a picture at least 32 pixels wide and high.
            pixel[0] = static_cast<uint8_t>(x % 32 * 255 / 31);
            pixel[1] = static_cast<uint8_t>(y % 32 * 255 / 31);
        }
    return file;
}

// Changes pixel (0, 0) of a picture that vormex2 wrote to the index of pixel (8, 0): a
// colour of its palette.
void repaint_first_pixel(const ScratchDir& dir, const std::string& picture)
{
    std::optional<BmpFile> bmp = read_bmp(dir / picture);
    // A fatal assertion leaves only this helper, not the test that called it; the picture then
    // stays as converted and the caller carries on.
    ASSERT_TRUE(bmp);
    bmp->picture.pixels[0] = static_cast<uint8_t>(bmp->picture.pixels[8] + 1);
    dir.put(picture, bmp_file_bytes(bmp->picture, bmp->colour_table));
}

TEST(PackRefusals, AnExistingGameFileAndItsPictures)
{
    // Every picture is checked, and every bad one named; the game files stay as they
    // were and nothing is left beside them.
    ScratchDir samples;
    ASSERT_EQ(make_samples_in(samples.path), 0);
    const Bytes shows = *read_file(samples / "mode3/SHOWS.SCR"), duo = *read_file(samples / "mode2/DUO.PAK");
    const Bytes gallery = *read_file(samples / "mode4/GALLERY.IDX");
    const ChainedPackedFile chained = packed_one_palette_chained(random_raw_palette(3), random_picture(320, 224, 4));
    const Bytes cut = screen_bytes(1);
    struct ExistingCase {
        int mode;
        std::string name;
        std::map<std::string, Bytes> game;
        std::function<void(const ScratchDir&)> after_converting;
        std::string out;
    };
    const auto put = [](const std::string& picture, const Bytes& bytes) {
        return [=](const ScratchDir& dir) { dir.put("pics/" + picture, bytes); };
    };
    const ExistingCase cases[] = {
        {3,
         "SHOWS.SCR",
         {{"SHOWS.SCR", shows}},
         [&](const ScratchDir& dir) {
             std::remove((dir / "pics/SHOWS1.BMP").c_str());
             dir.put("pics/SHOWS2.BMP", Bytes(cut.begin(), cut.begin() + 2000));
         },
         about("PICS/SHOWS1.BMP", "画像ファイルがみつかりません。\n") + "open PICS/SHOWS2.BMP\n" +
             about("PICS/SHOWS2.BMP", "ファイルが途中で切れています\n") + "open PICS/SHOWS3.BMP\n" +
             not_packed("SHOWS.SCR")},
        {3,
         "SHOWS.SCR",
         {{"SHOWS.SCR", shows}},
         put("SHOWS5.BMP", screen_bytes(2)),
         "open PICS/SHOWS1.BMP\nopen PICS/SHOWS2.BMP\nopen PICS/SHOWS3.BMP\n" +
             about("PICS/SHOWS4.BMP", "画像ファイルがみつかりません（これより後の番号の画像があります）\n") +
             not_packed("SHOWS.SCR")},
        {3,
         "SHOWS.SCR",
         {{"SHOWS.SCR", shows}},
         put("SHOWS2.BMP", picture_bytes(320, 232, 2, random_raw_palette(2))),
         "open PICS/SHOWS1.BMP\nopen PICS/SHOWS2.BMP\n" +
             about("PICS/SHOWS2.BMP",
                   "ゲームファイルの画像とサイズが違います（320×232、ゲームファイルでは320×224）\n") +
             "open PICS/SHOWS3.BMP\n" + not_packed("SHOWS.SCR")},
        {2,
         "DUO.PAK",
         {{"DUO.PAK", duo}},
         put("DUO3.BMP", screen_bytes(3)),
         "open PICS/DUO1.BMP\nopen PICS/DUO2.BMP\n" +
             about("PICS/DUO3.BMP", "このモードではゲームファイルの2枚より後に画像を足せません\n") +
             not_packed("DUO.PAK")},
        {4,
         "GALLERY.IDX",
         {{"GALLERY.IDX", gallery}},
         put("GALLER_4.BMP", picture_bytes(96, 208, 4, random_raw_palette(4))),
         "open PICS/GALLER_1.BMP\nopen PICS/GALLER_2.BMP\nopen PICS/GALLER_3.BMP\nopen PICS/GALLER_4.BMP\n" +
             about("PICS/GALLER_4.BMP", "ゲームファイルの画像とサイズが違います（96×208、ゲームファイルでは48×96）\n") +
             not_packed("GALLERY.IDX")},
        // The second picture's map is the first one's patterns: the first cannot change
        // alone, and the line names the second and the bytes they share.
        {2,
         "CHAIN.PAK",
         {{"CHAIN.PAK", chained.file}},
         [](const ScratchDir& dir) { repaint_first_pixel(dir, "pics/CHAIN1.BMP"); },
         "open PICS/CHAIN1.BMP\nopen PICS/CHAIN2.BMP\n" +
             about("PICS/CHAIN1.BMP",
                   "PICS/CHAIN2.BMPと同じバイト（CHAIN.PAKの512から1023バイト目）を使っているため、"
                   "この画像だけを変えられません\n") +
             not_packed("CHAIN.PAK")},
        // A map member of 1119 entries, no size of the table: vormex2 reports it.
        {0,
         "VIEW.CL",
         {{"VIEW.CL", random_raw_palette(1)}, {"VIEW.A", Bytes(4476, 0)}, {"VIEW.CG", Bytes(64, 1)}},
         put("VIEW.BMP", screen_bytes(4)),
         xysize_error_text() + about("VIEW.CL", "vormex2がエラーなしに読めないファイルのため書き込みません\n") +
             not_packed("VIEW.CL")},
        // No game file, and a picture of more colours than a palette holds.
        {3,
         "NEW.SCR",
         {},
         put("NEW1.BMP", true_colour_bytes(320, 224)),
         "open PICS/NEW1.BMP\n" + true_colour_text("PICS/NEW1.BMP") +
             about("PICS/NEW1.BMP", "色が1024色あり、パレットの256色に収まりません\n") + nothing_written("NEW.SCR")},
        // No game file, and a gap.
        {3,
         "NEW.SCR",
         {},
         [](const ScratchDir& dir) {
             dir.put("pics/NEW1.BMP", screen_bytes(6));
             dir.put("pics/NEW3.BMP", screen_bytes(7));
         },
         "open PICS/NEW1.BMP\n" +
             about("PICS/NEW2.BMP", "画像ファイルがみつかりません（これより後の番号の画像があります）\n") +
             nothing_written("NEW.SCR")},
    };
    for (const ExistingCase& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.out);
        ScratchDir dir;
        for (const auto& [name, bytes] : c.game) dir.put(name, bytes);
        dir.make_dir("pics");
        if (!c.game.empty() && c.mode != 0) {
            ASSERT_EQ(run_vormex2_in(dir.path, {"-M" + std::to_string(c.mode), c.name, "pics/"}).status, 0);
        }
        c.after_converting(dir);
        const RunResult run = run_pack_in(dir.path, {"-M" + std::to_string(c.mode), c.name, "pics/"});
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, 1);
        const std::map<std::string, Bytes> left = files_in(dir.path);
        EXPECT_EQ(left, c.game) << names_of(left);
    }
}

TEST(PackRefusals, AGameFileInWhichTheModeFindsNoPictureIsLeftAsItIs)
{
    // Each mode given a file of another layout, or one too short for its first
    // picture: vormex2 finds no picture in it and says so; pack says the same and
    // writes nothing, though pictures of the mode's names are there.
    ScratchDir samples;
    ASSERT_EQ(make_samples_in(samples.path), 0);
    const Bytes shows = *read_file(samples / "mode3/SHOWS.SCR"), title_cl = *read_file(samples / "mode1/TITLECL.DAT");
    const Bytes scene_cl = *read_file(samples / "mode0/SCENE.CL"), gallery = *read_file(samples / "mode4/GALLERY.IDX");
    const Bytes lit = random_raw_palette(6);
    const Bytes short_palette(100, 7);
    struct OtherLayoutCase {
        std::string what;
        int mode;
        std::string name;
        std::map<std::string, Bytes> game;
        std::vector<std::pair<std::string, Bytes>> pictures;
    };
    const OtherLayoutCase cases[] = {
        {"a screen file given to -M4",
         4,
         "SHOWS.SCR",
         {{"SHOWS.SCR", shows}},
         {{"SHOWS_1.BMP", picture_bytes(96, 208, 1, lit)}}},
        {"a mode 1 palette member given to -M4",
         4,
         "TITLECL.DAT",
         {{"TITLECL.DAT", title_cl}},
         {{"TITLEC_1.BMP", picture_bytes(96, 224, 2, lit)}}},
        {"an indexed file's table alone given to -M3 (no whole palette)",
         3,
         "GALLERY.IDX",
         {{"GALLERY.IDX", Bytes(gallery.begin(), gallery.begin() + 300)}},
         {{"GALLER1.BMP", screen_bytes(3)}}},
        {"a mode 0 palette member given to -M2",
         2,
         "SCENE.CL",
         {{"SCENE.CL", scene_cl}},
         {{"SCENE1.BMP", screen_bytes(5)}}},
        {"a mode 1 set whose palette member is shorter than a palette",
         1,
         "TITLECL.DAT",
         {{"TITLECL.DAT", short_palette}, {"TITLEA.DAT", Bytes(4480, 0)}, {"TITLECG.DAT", Bytes(64, 1)}},
         {{"TITLE1.BMP", screen_bytes(6)}}},
        {"a mode 0 set whose palette member is shorter than a palette",
         0,
         "VIEW.CL",
         {{"VIEW.CL", short_palette}, {"VIEW.A", Bytes(4480, 0)}, {"VIEW.CG", Bytes(64, 1)}},
         {{"VIEW.BMP", screen_bytes(7)}}},
        {"a mode 0 palette member alone, shorter than a palette",
         0,
         "VIEW.CL",
         {{"VIEW.CL", short_palette}},
         {{"VIEW.BMP", screen_bytes(8)}}},
    };
    for (const OtherLayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        for (const auto& [name, bytes] : c.game) dir.put(name, bytes);
        for (const auto& [name, bytes] : c.pictures) dir.put("pics/" + name, bytes);
        const std::string mode = "-M" + std::to_string(c.mode);
        const RunResult converted = run_vormex2_in(dir.path, {mode, c.name, "out/"});
        EXPECT_EQ(converted.status, 1);
        EXPECT_TRUE(converted.out.ends_with(no_picture_text(c.name))) << converted.out;
        std::remove((dir / "out").c_str());
        const RunResult run = run_pack_in(dir.path, {mode, c.name, "pics/"});
        EXPECT_EQ(run.out, no_picture_text(c.name) + not_packed(c.name));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(files_in(dir.path), c.game) << names_of(files_in(dir.path));
    }
    {
        // A set whose members hold no byte is made from the pictures.
        ScratchDir dir;
        for (const char* member : {"VIEW.CL", "VIEW.A", "VIEW.CG"}) dir.put(member, {});
        dir.put("pics/VIEW.BMP", screen_bytes(9));
        const RunResult run = run_pack_in(dir.path, {"-M0", "VIEW.CL", "pics/"});
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(read_file(dir / "VIEW.CL")->size(), 512u);
    }
}

TEST(PackCommandLine, UsageAndModeAsVormex2ReadsThem)
{
    ScratchDir dir;
    struct LineCase {
        std::vector<std::string> args;
        std::string out;
    };
    // With no file name the usage text is shown, even if a mode is given. With a file name, a mode
    // that is absent, out of range or not a number gives the message about the mode.
    const LineCase cases[] = {
        {{}, pack_usage_text()},
        {{"-M3"}, pack_usage_text()},
        {{"SHOW.SCR"}, no_mode_text()},
        {{"-M5", "SHOW.SCR"}, no_mode_text()},
        {{"-Mx", "SHOW.SCR"}, no_mode_text()},
    };
    for (const LineCase& c : cases) {
        const RunResult run = run_pack_in(dir.path, c.args);
        EXPECT_EQ(run.out, c.out);
        // Differs from the status 1 of a refused file, so a caller can tell a bad command line
        // from a failed packing.
        EXPECT_EQ(run.status, 255);
    }
    // One directory serves all the cases, since none of them may write anything; a single look at
    // the end covers them all.
    EXPECT_TRUE(dir_names(dir.path).empty());
}

TEST(PackCommandLine, AWildcardRewritesEveryMatchingSetFromItsPictures)
{
    // Options anywhere, DOS paths, the set named by either member and found without
    // regard to case; a file that is not a member is refused and the others go on.
    ScratchDir dir;
    for (const std::string base : {"stage", "title"}) {
        dir.put("data/" + base + "CL.DAT", OLD);
        dir.put("data/" + base + "A.DAT", OLD);
        dir.put("data/" + base + "CG.DAT", OLD);
    }
    dir.put("pics/STAGE1.BMP", picture_bytes(288, 144, 1, random_raw_palette(1)));
    dir.put("pics/TITLE1.BMP", screen_bytes(2));
    dir.put("pics/TITLE2.BMP", screen_bytes(3));
    const RunResult run = run_pack_in(dir.path, {"DATA\\*.DAT", "PICS\\", "-m1"});
    // The members held nothing at first: the first pass adds the pictures.
    EXPECT_EQ(run.out, unsupported_file_text("DATA\\STAGEA.DAT") + "open PICS\\STAGE1.BMP\n" +
                           added("DATA\\STAGECG.DAT", 1) +
                           "-->DATA\\stageCL.DAT\n-->DATA\\stageA.DAT\n-->DATA\\stageCG.DAT\n"
                           "open PICS\\STAGE1.BMP\n" +
                           unchanged_text("DATA\\STAGECL.DAT") + unsupported_file_text("DATA\\TITLEA.DAT") +
                           "open PICS\\TITLE1.BMP\nopen PICS\\TITLE2.BMP\n" + added("DATA\\TITLECG.DAT", 2) +
                           "-->DATA\\titleCL.DAT\n-->DATA\\titleA.DAT\n-->DATA\\titleCG.DAT\n"
                           "open PICS\\TITLE1.BMP\nopen PICS\\TITLE2.BMP\n" +
                           unchanged_text("DATA\\TITLECL.DAT"));
    EXPECT_EQ(run.status, 1);  // the two map members were refused
    EXPECT_EQ(dir_names(dir / "data"), (std::vector<std::string>{"stageA.DAT", "stageCG.DAT", "stageCL.DAT",
                                                                 "titleA.DAT", "titleCG.DAT", "titleCL.DAT"}));
    EXPECT_EQ(read_file(dir / "data/titleCL.DAT")->size(), 2048u + 512);
    dir.make_dir("out");
    const RunResult converted = run_vormex2_in(dir.path, {"-M1", "DATA/TITLECL.DAT", "out/"});
    EXPECT_EQ(converted.status, 0) << converted.out;
}

}  // namespace

namespace {

// A game file of one layout whose pictures, as another mode reads it, would be written
// back in that mode's layout: refused, the layout it holds named where it holds one,
// the file untouched. The packed file's pictures (both modes name them NAME1.BMP) made
// a screen file of it; so they would of a file of no layout.
TEST(PackRefusals, AGameFileOfAnotherLayoutIsNotWritten)
{
    ScratchDir samples;
    ASSERT_EQ(make_samples_in(samples.path), 0);
    Bytes noise(30000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 >> 3);
    const std::pair<Bytes, std::string> games[] = {{files_in(samples / "mode2").at("ENDING.PAK"), "2"}, {noise, ""}};
    for (const auto& [game, holds] : games) {
        SCOPED_TRACE(holds);
        ScratchDir dir;
        dir.put("ENDING.PAK", files_in(samples / "mode2").at("ENDING.PAK"));
        dir.make_dir("pics");
        ASSERT_EQ(run_vormex2_in(dir.path, {"-M2", "ENDING.PAK", "pics/"}).status, 0);
        dir.put("ENDING.PAK", game);
        const RunResult run = run_pack_in(dir.path, {"-M3", "ENDING.PAK", "pics/"});
        EXPECT_EQ(run.status, 1);
        const std::string expected = printed(MSG_NOT_MODE_DATA, {"ENDING.PAK", "3"}) +
                                     (holds.empty() ? "" : printed(MSG_HOLDS_MODE, {"ENDING.PAK", holds}) + "\n") +
                                     not_packed("ENDING.PAK");
        EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
        EXPECT_TRUE(read_file(dir / "ENDING.PAK") == std::optional<Bytes>(game));
    }
}

}  // namespace
