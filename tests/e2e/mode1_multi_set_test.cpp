// Mode 1 end to end: multi-image file sets named by their palette or pattern member,
// their 2048-byte alignment, how a set ends, and the failures a user can meet.
#include <gtest/gtest.h>

#include "samples/multi_sets.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

// Drawn pictures and, for every odd variant, scenery with many repeated cells.
Picture set_picture(int variant, int width = 320, int height = 224)
{
    if (variant % 2 == 1) return tile_scene(width / 8, height / 8, variant);
    const Drawing drawings[] = {Drawing::GRADIENT, Drawing::RINGS, Drawing::STRIPES, Drawing::CHECKERBOARD};
    return draw_picture(drawings[variant / 2 % 4], width, height, variant);
}

// Image k of the sets below: picture and palette by variant k.
SetImage set_image(int variant, int width = 320, int height = 224)
{
    return {rainbow_palette(variant), set_picture(variant, width, height)};
}

std::vector<SetImage> set_images(int count, int width = 320, int height = 224)
{
    std::vector<SetImage> images;
    for (int k = 0; k < count; ++k) images.push_back(set_image(k, width, height));
    return images;
}

std::string opened(const std::string& cl, const std::string& a, const std::string& cg)
{
    return "open " + cl + "\nopen " + a + "\nopen " + cg + "\n";
}

std::string converted(const std::string& bmp_path)
{
    return "-->" + bmp_path + "\n";
}

void expect_image(const std::string& path, const SetImage& image)
{
    const std::optional<BmpFile> bmp = read_bmp(path);
    ASSERT_TRUE(bmp) << path;
    EXPECT_EQ(bmp->width, image.picture.width);
    EXPECT_EQ(bmp->height, image.picture.height);
    EXPECT_EQ(bmp->picture.pixels, image.picture.pixels) << path;
    EXPECT_EQ(check_decoded(path, image.picture, image.raw_palette), "") << path;
}

TEST(Mode1, PaletteOrPatternMemberNamesTheSetAndTheMapMemberIsRefused)
{
    ScratchDir dir;
    const std::vector<SetImage> images = set_images(3);
    write_multi_set(dir.path, "TITLE", ".DAT", multi_set(images));  // 3 palettes, 9 map blocks
    const std::string set_lines = opened("TITLECL.DAT", "TITLEA.DAT", "TITLECG.DAT") + converted("TITLE1.BMP") +
                                  converted("TITLE2.BMP") + converted("TITLE3.BMP");

    RunResult run = run_vormex2_in(dir.path, {"-M1", "TITLECL.DAT"});
    EXPECT_EQ(run.out, set_lines);
    EXPECT_EQ(run.status, 0);
    for (int k = 0; k < 3; ++k) expect_image(dir / ("TITLE" + std::to_string(k + 1) + ".BMP"), images[k]);
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"TITLE1.BMP", "TITLE2.BMP", "TITLE3.BMP", "TITLEA.DAT",
                                                             "TITLECG.DAT", "TITLECL.DAT"}));
    const std::optional<Bytes> from_palette_member = read_file(dir / "TITLE2.BMP");
    remove_bmp_files(dir);

    run = run_vormex2_in(dir.path, {"-M1", "TITLECG.DAT"});
    EXPECT_EQ(run.out, set_lines);
    EXPECT_EQ(read_file(dir / "TITLE2.BMP"), from_palette_member);
    remove_bmp_files(dir);

    // A wildcard finds all three: the map member gets the refusal, naming it, and
    // nothing else; the set converted twice rewrites its own outputs.
    run = run_vormex2_in(dir.path, {"-M1", "*.DAT"});
    EXPECT_EQ(run.out, unsupported_file_text("TITLEA.DAT") + set_lines + set_lines);
    EXPECT_EQ(run.status, 1);
    expect_image(dir / "TITLE3.BMP", images[2]);
}

TEST(Mode1, NamesOfMembersAndOutputs)
{
    const std::vector<SetImage> small = set_images(10, 288, 144);  // 36 x 18 cells, 10 map blocks
    const MultiSet small_set = multi_set(small);
    const MultiSet title_set = multi_set(set_images(3));
    struct NameCase {
        std::vector<std::string> members;  // palette, map and pattern member on disk
        const MultiSet& set;
        std::vector<std::string> args;
        std::string out;
        std::vector<std::string> written;  // below the scratch directory
    };
    std::string opening_out = opened("OPENINGCL.BIN", "OPENINGA.BIN", "OPENINGCG.BIN");
    std::vector<std::string> opening_files;
    for (int n = 1; n <= 10; ++n) {
        opening_out += converted("OUT/OPENIN" + std::to_string(n) + ".BMP");
        opening_files.push_back("out/OPENIN" + std::to_string(n) + ".BMP");
    }
    const NameCase cases[] = {
        // The suffix is matched in either case; the built members keep the base name's
        // case and get capital suffixes, found on disk without regard to case.
        {{"data/titlecl.dat", "data/titlea.dat", "data/titlecg.dat"},
         title_set,
         {"-M1", "data\\titlecl.dat"},
         opened("data\\titlecl.dat", "data\\titleA.dat", "data\\titleCG.dat") + converted("TITLE1.BMP") +
             converted("TITLE2.BMP") + converted("TITLE3.BMP"),
         {"TITLE1.BMP", "TITLE2.BMP", "TITLE3.BMP"}},
        // Set base names longer than six bytes are cut before the number.
        {{"OPENINGCL.BIN", "OPENINGA.BIN", "OPENINGCG.BIN"},
         small_set,
         {"-M1", "OPENINGCL.BIN", "out/"},
         opening_out,
         opening_files},
        // An empty set base name: the outputs are the bare numbers.
        {{"CL.DAT", "A.DAT", "CG.DAT"},
         title_set,
         {"-M1", "CL.DAT"},
         opened("CL.DAT", "A.DAT", "CG.DAT") + converted("1.BMP") + converted("2.BMP") + converted("3.BMP"),
         {"1.BMP", "2.BMP", "3.BMP"}},
    };
    for (const NameCase& c : cases) {
        ScratchDir dir;
        dir.make_dir("out");
        dir.put(c.members[0], c.set.palettes);
        dir.put(c.members[1], c.set.maps);
        dir.put(c.members[2], c.set.patterns);
        const RunResult run = run_vormex2_in(dir.path, c.args);
        EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, 0);
        for (size_t k = 0; k < c.written.size(); ++k)
            expect_image(dir / c.written[k], &c.set == &small_set ? small[k] : set_image(static_cast<int>(k)));
    }
}

// Pictures of exactly `patterns` different cells: cell i is filled with colour
// i % patterns + 1.
Picture cells_of(int patterns)
{
    Picture picture{320, 224, Bytes(320 * 224)};
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x)
            picture.pixels[y * 320 + x] = static_cast<uint8_t>(((y / 8) * 40 + x / 8) % patterns + 1);
    return picture;
}

TEST(Mode1, PatternAreasEndOnTheNext2048ByteBoundary)
{
    struct AreaCase {
        const char* what;
        int patterns;           // different cells of image 1
        uint32_t first_number;  // low byte 2: one pattern skipped in front
    };
    const AreaCase cases[] = {
        {"31 read: one sector", 31, 0},
        {"32 read: a whole further sector", 32, 0},
        {"31 read and one skipped: a whole further sector", 31, 2},
        {"33 read: two sectors", 33, 0},
        {"skip and 1 read", 1, 0x102},
    };
    for (const AreaCase& c : cases) {
        ScratchDir dir;
        const std::vector<SetImage> images = {{rainbow_palette(0), cells_of(c.patterns), c.first_number},
                                              {rainbow_palette(1), set_picture(1), 2},
                                              set_image(2)};
        write_multi_set(dir.path, "AREA", ".DAT", multi_set(images));
        const RunResult run = run_vormex2_in(dir.path, {"-M1", "AREACL.DAT"});
        EXPECT_EQ(run.out, opened("AREACL.DAT", "AREAA.DAT", "AREACG.DAT") + converted("AREA1.BMP") +
                               converted("AREA2.BMP") + converted("AREA3.BMP"))
            << c.what;
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(c.what);
            expect_image(dir / ("AREA" + std::to_string(k + 1) + ".BMP"), images[k]);
        }
    }
}

TEST(Mode1, TheSetEndsWithItsPalettesOrItsMapBlocks)
{
    struct EndCase {
        const char* what;
        int palettes;
        size_t map_blocks;
        size_t palette_member_cut;  // bytes taken off the end of the palette member
        int images;
    };
    const EndCase cases[] = {
        {"fewer palettes than blocks", 4, 9, 0, 4},
        {"the last palette one byte short", 4, 9, 1, 3},
        {"more palettes than blocks: the tenth ends quietly", 10, 9, 0, 9},
        {"73 blocks", 11, 73, 0, 11},
    };
    for (const EndCase& c : cases) {
        ScratchDir dir;
        const std::vector<SetImage> images = set_images(c.palettes);
        MultiSet set = multi_set(images, c.map_blocks);
        set.palettes.resize(set.palettes.size() - c.palette_member_cut);
        write_multi_set(dir.path, "END", ".DAT", set);
        const RunResult run = run_vormex2_in(dir.path, {"-M1", "ENDCG.DAT"});
        std::string expected = opened("ENDCL.DAT", "ENDA.DAT", "ENDCG.DAT");
        for (int n = 1; n <= c.images; ++n) expected += converted("END" + std::to_string(n) + ".BMP");
        EXPECT_EQ(run.out, expected) << c.what;
        EXPECT_EQ(run.status, 0);
        SCOPED_TRACE(c.what);
        expect_image(dir / ("END" + std::to_string(c.images) + ".BMP"), images[c.images - 1]);
        EXPECT_FALSE(file_exists(dir / ("END" + std::to_string(c.images + 1) + ".BMP")));
    }
}

TEST(Mode1, BrokenSetsEndWithTheirMessage)
{
    const MultiSet good = multi_set(set_images(2));
    MultiSet odd_map = good;
    odd_map.maps.push_back(0);  // 55297 bytes: no block size
    MultiSet odd_map_no_palette = odd_map;
    odd_map_no_palette.palettes.resize(511);
    MultiSet garbage = {Bytes(3000, 0x5A), Bytes(40960, 0xA5), Bytes(100, 0x33)};
    // Members on disk with a lower-case base name: the open lines show the paths as
    // built, the open errors upper-cased.
    const std::string lines = opened("titleCL.dat", "titleA.dat", "titleCG.dat");
    struct BrokenCase {
        const char* what;
        const MultiSet& set;
        std::string missing;  // member not written
        std::string out;
        int status;  // 1 after an error message
    };
    const BrokenCase cases[] = {
        {"map member of no known length", odd_map, "", lines + xysize_error_text(), 1},
        // No whole palette: no picture, and a line that says so.
        {"the same without a whole palette", odd_map_no_palette, "", lines + no_picture_text("TITLECG.DAT"), 1},
        {"no palette member", good, "titleCL.dat", lines + open_error_text("TITLECL.DAT"), 1},
        {"no map member", good, "titleA.dat", lines + open_error_text("TITLEA.DAT"), 1},
        {"no pattern member", good, "titleCG.dat", lines + open_error_text("TITLECG.DAT"), 1},
        // Any bytes at all, in lengths the table knows: images, and no fault.
        {"garbage", garbage, "", lines + converted("TITLE1.BMP") + converted("TITLE2.BMP"), 0},
    };
    for (const BrokenCase& c : cases) {
        ScratchDir dir;
        write_multi_set(dir.path, "title", ".dat", c.set);
        if (!c.missing.empty()) std::remove((dir / c.missing).c_str());
        // Named by the pattern member unless that is the one missing.
        const RunResult run =
            run_vormex2_in(dir.path, {"-M1", c.missing == "titleCG.dat" ? "titleCL.dat" : "titleCG.dat"});
        EXPECT_EQ(run.out, c.out) << c.what;
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(file_exists(dir / "TITLE1.BMP"), c.what == std::string("garbage")) << c.what;
    }
}

TEST(Mode1, OutputThatCannotBeCreatedEndsTheSet)
{
    ScratchDir dir;
    write_multi_set(dir.path, "TITLE", ".DAT", multi_set(set_images(2)));
    dir.make_dir("TITLE1.BMP");  // a directory where the first picture goes
    const RunResult run = run_vormex2_in(dir.path, {"-M1", "TITLECL.DAT"});
    EXPECT_EQ(run.out,
              opened("TITLECL.DAT", "TITLEA.DAT", "TITLECG.DAT") + "-->TITLE1.BMP" + open_error_text("TITLE1.BMP"));
    EXPECT_EQ(run.status, 1);
}

TEST(Mode1, PatternMemberThatEndsEarlyLeavesColourZero)
{
    ScratchDir dir;
    const std::vector<SetImage> images = set_images(2);
    MultiSet set = multi_set(images);
    set.patterns.resize(patterns_of(images[0]).size() / 2);  // half of image 1's patterns
    write_multi_set(dir.path, "CUT", ".DAT", set);
    const RunResult run = run_vormex2_in(dir.path, {"-M1", "CUTCL.DAT"});
    EXPECT_EQ(run.out, opened("CUTCL.DAT", "CUTA.DAT", "CUTCG.DAT") + converted("CUT1.BMP") + converted("CUT2.BMP"));
    const std::optional<BmpFile> second = read_bmp(dir / "CUT2.BMP");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->picture.pixels, Bytes(320 * 224, 0));
    const std::optional<BmpFile> first = read_bmp(dir / "CUT1.BMP");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->picture.pixels[0], images[0].picture.pixels[0]);
    EXPECT_EQ(first->picture.pixels.back(), 0);
}

TEST(Mode1, OtherNamesAreRefusedWithoutUsingAnEarlierSet)
{
    ScratchDir dir;
    write_multi_set(dir.path, "TITLE", ".DAT", multi_set(set_images(1)));
    std::remove((dir / "TITLEA.DAT").c_str());
    std::remove((dir / "TITLECG.DAT").c_str());
    write_multi_set(dir.path, "", ".X", multi_set(set_images(1)));  // CL.X, A.X, CG.X
    dir.put("C.X", Bytes(4096, 1));
    dir.put("ZZ.X", Bytes(4096, 1));
    dir.put(".X", Bytes(4096, 1));  // hidden: never found
    // The suffix is the last two bytes of the base name, even where the byte before
    // them is a lead byte (code page 932 0x83 0x43 would be one character): 0x83 C L
    // is the palette member of the set 0x83.
    const std::string lead = "\x83";
    const MultiSet lead_set = multi_set(set_images(1));
    dir.put(lead + "CL.X", lead_set.palettes);
    dir.put(lead + "A.X", lead_set.maps);
    dir.put(lead + "CG.X", lead_set.patterns);
    const RunResult run = run_vormex2_in(dir.path, {"-M1", "*.X"});
    // Found in byte order: A.X, C.X, CG.X, CL.X, ZZ.X, then the three 0x83 members.
    const std::string set_lines = opened("CL.X", "A.X", "CG.X") + converted("1.BMP");
    // The set's output 0x83 '1' is no code page 932 text (a lead byte before a byte that
    // cannot be its trail byte), so no Windows name can hold it: there it cannot be
    // created, an open error.
    const std::string lead_output =
        TOOL_ON_WINDOWS ? "-->" + lead + "1.BMP" + open_error_text(lead + "1.BMP") : converted(lead + "1.BMP");
    const std::string lead_lines = opened(lead + "CL.X", lead + "A.X", lead + "CG.X") + lead_output;
    EXPECT_EQ(run.out, unsupported_file_text("A.X") + unsupported_file_text("C.X") + set_lines + set_lines +
                           unsupported_file_text("ZZ.X") + unsupported_file_text(lead + "A.X") + lead_lines +
                           lead_lines);
    EXPECT_EQ(run.status, 1);
    if (TOOL_ON_WINDOWS)
        EXPECT_FALSE(file_exists(dir / (lead + "1.BMP")));
    else
        expect_image(dir / (lead + "1.BMP"), set_image(0));
}

TEST(Mode1, CtrlCEndsTheSetButNotTheBatch)
{
    ScratchDir dir;
    write_multi_set(dir.path, "A", ".DAT", multi_set(set_images(3)));
    write_multi_set(dir.path, "B", ".DAT", multi_set(set_images(2)));
    RunOptions options;
    options.cwd = dir.path;
    options.input = StandardInput::BYTES;
    options.input_bytes = {3};
    const RunResult run = run_vormex2({"-M1", "?CL.DAT"}, options);  // "*CL" would match every name
    EXPECT_EQ(run.out, opened("ACL.DAT", "AA.DAT", "ACG.DAT") + converted("A1.BMP") + abort_text() +
                           opened("BCL.DAT", "BA.DAT", "BCG.DAT") + converted("B1.BMP") + converted("B2.BMP"));
    EXPECT_EQ(run.status, 1);  // an abort was read
    EXPECT_FALSE(file_exists(dir / "A2.BMP"));
    expect_image(dir / "B2.BMP", set_image(1));
}

}  // namespace
