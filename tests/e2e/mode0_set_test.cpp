// Mode 0 end to end: single file sets (.CL palette, .A map, .CG patterns) into one
// unnumbered BMP, the member paths, the map sizes, the first-pattern skip, and every
// failure a user can meet.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <random>

#include "samples/single_sets.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

std::string open_lines(const std::string& base, const std::string& dir = "")
{
    return "open " + dir + base + ".CL\nopen " + dir + base + ".A\nopen " + dir + base + ".CG\n";
}

// The scenery of 40 x 28 cells: 1120 entries, most of them repeats.
Picture scene(int variant = 0, int columns = 40, int rows = 28)
{
    return tile_scene(columns, rows, variant);
}

void expect_image(const std::string& bmp_path, const Picture& picture, const Bytes& raw_palette)
{
    const std::optional<BmpFile> bmp = read_bmp(bmp_path);
    ASSERT_TRUE(bmp) << bmp_path;
    EXPECT_EQ(bmp->width, picture.width);
    EXPECT_EQ(bmp->height, picture.height);
    EXPECT_EQ(bmp->file_size, static_cast<uint32_t>(picture.width * picture.height + 1078));
    EXPECT_TRUE(bmp->picture.pixels == picture.pixels) << bmp_path << ": pixels differ";
    EXPECT_EQ(check_decoded(bmp_path, picture, raw_palette), "") << bmp_path;
}

TEST(Mode0, NamingAnyMemberGivesTheSamePathsAndTheSameImage)
{
    ScratchDir dir;
    const TiledPicture tiles = tile_picture(scene(), 0, true);  // all four attributes
    ASSERT_LT(tiles.patterns.size(), 400u) << "the scene should repeat most of its cells";
    write_single_set(dir.path, "SCENE", single_set(rainbow_palette(0), tiles));
    std::optional<Bytes> first;
    for (const char* named : {"SCENE.CL", "SCENE.A", "SCENE.CG"}) {
        const RunResult run = run_vormex2_in(dir.path, {"-M0", named});
        EXPECT_EQ(run.out, open_lines("SCENE") + "-->SCENE.BMP\n") << named;
        EXPECT_EQ(run.status, 0);
        expect_image(dir / "SCENE.BMP", scene(), rainbow_palette(0));
        const std::optional<Bytes> written = read_file(dir / "SCENE.BMP");
        if (!first) first = written;
        EXPECT_EQ(written, first) << named;
        std::remove((dir / "SCENE.BMP").c_str());
    }
    // A wildcard that matches all three members converts the set three times.
    const RunResult run = run_vormex2_in(dir.path, {"-M0", "*.*"});
    const std::string once = open_lines("SCENE") + "-->SCENE.BMP\n";
    EXPECT_EQ(run.out, once + once + once);
    EXPECT_EQ(read_file(dir / "SCENE.BMP"), first);
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"SCENE.A", "SCENE.BMP", "SCENE.CG", "SCENE.CL"}));
}

TEST(Mode0, MemberPathsKeepTheNameAndTakeTheirExtensionUpperCase)
{
    ScratchDir dir;
    dir.make_dir("out");
    const SingleSet set = single_set(rainbow_palette(1), scene(1));
    dir.put("data/title.cl", set.palette);
    dir.put("data/title.a", set.map);
    dir.put("data/title.cg", set.patterns);
    struct PathCase {
        std::vector<std::string> args;
        std::string out;
        std::string written;
    };
    const PathCase cases[] = {
        {{"-M0", "data/title.cl"},
         "open data/title.cl\nopen data/title.A\nopen data/title.CG\n-->TITLE.BMP\n",
         "TITLE.BMP"},
        {{"-M0", "data\\*.a", "out\\"},
         "open data\\title.CL\nopen data\\title.a\nopen data\\title.CG\n-->OUT\\TITLE.BMP\n",
         "out/TITLE.BMP"},
        {{"-M0", "DATA/TITLE.CG", "out/"},
         "open DATA/title.CL\nopen DATA/title.A\nopen DATA/title.cg\n-->OUT/TITLE.BMP\n",
         "out/TITLE.BMP"},
    };
    for (const PathCase& c : cases) {
        const RunResult run = run_vormex2_in(dir.path, c.args);
        EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, 0);
        expect_image(dir / c.written, scene(1), rainbow_palette(1));
        std::remove((dir / c.written).c_str());
    }
}

TEST(Mode0, ImagesWiderThan64CellsAreReadInTwoStrips)
{
    ScratchDir dir;
    const Picture wide = scene(2, 80, 56);
    write_single_set(dir.path, "WIDE", single_set(rainbow_palette(2), wide));
    const Picture banner = scene(3, 80, 32);
    write_single_set(dir.path, "BANNER", single_set(rainbow_palette(3), banner));
    const RunResult run = run_vormex2_in(dir.path, {"-M0", "*.CL"});
    EXPECT_EQ(run.out, open_lines("BANNER") + "-->BANNER.BMP\n" + open_lines("WIDE") + "-->WIDE.BMP\n");
    expect_image(dir / "WIDE.BMP", wide, rainbow_palette(2));
    expect_image(dir / "BANNER.BMP", banner, rainbow_palette(3));
}

TEST(Mode0, MapLengthGivesTheSizeAndOnlyTableCountsMakeAnImage)
{
    ScratchDir dir;
    const SingleSet set = single_set(rainbow_palette(0), scene());
    ASSERT_EQ(set.map.size(), 4480u);
    struct LengthCase {
        size_t map_length;
        bool converts;
    };
    const LengthCase cases[] = {
        {4481, true},  // 1120 entries and a byte that is never used
        {4483, true},
        {4476, false},  // 1119 entries
        {0, false},     // count 0 is the closing row: 0 x 0 cells
        {3, false},
        {65471, false},          // the longest map member that the blocks can hold
        {65472, false},          // longer ones are refused before anything is allocated
        {65472 + 17920, false},  // 4480 entries after a 16-bit wrap: still no image
        {300000, false},
    };
    for (const LengthCase& c : cases) {
        Bytes map = set.map;
        map.resize(c.map_length, 0x5A);
        write_single_set(dir.path, "LEN", {set.palette, map, set.patterns});
        const RunResult run = run_vormex2_in(dir.path, {"-M0", "LEN.A"});
        EXPECT_EQ(run.out, open_lines("LEN") + (c.converts ? "-->LEN.BMP\n" : xysize_error_text())) << c.map_length;
        EXPECT_EQ(run.status, c.converts ? 0 : 1) << c.map_length;
        EXPECT_EQ(file_exists(dir / "LEN.BMP"), c.converts) << c.map_length;
        if (c.converts) expect_image(dir / "LEN.BMP", scene(), rainbow_palette(0));
        std::remove((dir / "LEN.BMP").c_str());
    }
}

TEST(Mode0, FirstEntryEndingIn2SkipsOnePattern)
{
    // Low byte 2 of the first entry's number skips one pattern in front of the set's
    // own (filled with 0xEE, which would show); no other entry's number has that
    // effect: with numbers from 0 the third pattern is number 2.
    ScratchDir dir;
    for (const uint32_t first_number : {2u, 0x010302u, 0u, 1u, 0x000201u}) {
        const TiledPicture tiles = tile_picture(scene(4), first_number);
        const SingleSet set = single_set(rainbow_palette(4), tiles);
        EXPECT_EQ(set.patterns.size(), 64 * (tiles.patterns.size() + ((first_number & 0xFF) == 2 ? 1 : 0)));
        write_single_set(dir.path, "SKIP", set);
        const RunResult run = run_vormex2_in(dir.path, {"-M0", "SKIP.CL"});
        EXPECT_EQ(run.out, open_lines("SKIP") + "-->SKIP.BMP\n") << first_number;
        expect_image(dir / "SKIP.BMP", scene(4), rainbow_palette(4));
    }
    // The same pattern member read without the skip would show the filler.
    write_single_set(dir.path, "NOSKIP",
                     {rainbow_palette(4), map_in_file_order(tile_picture(scene(4), 0)),
                      pattern_stream_of(tile_picture(scene(4), 0), 1)});
    run_vormex2_in(dir.path, {"-M0", "NOSKIP.CL"});
    const std::optional<BmpFile> bmp = read_bmp(dir / "NOSKIP.BMP");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->picture.at(0, 0), 0xEE);
}

TEST(Mode0, MissingAndShortMembers)
{
    const SingleSet set = single_set(rainbow_palette(5), scene(5));
    struct MemberCase {
        const char* what;
        std::optional<Bytes> palette, map, patterns;  // nothing: the member is missing
        const char* named;
        std::string out;
        bool written;
        int status;  // 1 after an error message
    };
    const MemberCase cases[] = {
        {"no palette member", std::nullopt, set.map, set.patterns, "x.a",
         "open x.CL\nopen x.a\nopen x.CG\n" + open_error_text("X.CL"), false, 1},
        {"no map member", set.palette, std::nullopt, set.patterns, "x.cl",
         "open x.cl\nopen x.A\nopen x.CG\n" + open_error_text("X.A"), false, 1},
        {"no pattern member", set.palette, set.map, std::nullopt, "x.cl",
         "open x.cl\nopen x.A\nopen x.CG\n-->X.BMP" + open_error_text("X.CG"), false, 1},
        // A palette cut short ends the set quietly: no picture, which a line tells.
        {"palette of 511 bytes", Bytes(set.palette.begin(), set.palette.end() - 1), set.map, set.patterns, "x.cl",
         "open x.cl\nopen x.A\nopen x.CG\n" + no_picture_text("X.CL"), false, 1},
        {"empty palette member", Bytes{}, set.map, set.patterns, "x.cl",
         "open x.cl\nopen x.A\nopen x.CG\n" + no_picture_text("X.CL"), false, 1},
        {"empty map member", set.palette, Bytes{}, set.patterns, "x.cl",
         "open x.cl\nopen x.A\nopen x.CG\n" + xysize_error_text(), false, 1},
        {"palette of 513 bytes", palette_member({set.palette}, 513), set.map, set.patterns, "x.cl",
         "open x.cl\nopen x.A\nopen x.CG\n-->X.BMP\n", true, 0},
    };
    for (const MemberCase& c : cases) {
        ScratchDir set_dir;
        if (c.palette) set_dir.put("x.cl", *c.palette);
        if (c.map) set_dir.put("x.a", *c.map);
        if (c.patterns) set_dir.put("x.cg", *c.patterns);
        const RunResult run = run_vormex2_in(set_dir.path, {"-M0", c.named});
        EXPECT_EQ(run.out, c.out) << c.what;
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(file_exists(set_dir / "X.BMP"), c.written) << c.what;
    }
}

TEST(Mode0, EmptyPatternMemberGivesAnImageOfIndexZero)
{
    ScratchDir dir;
    const SingleSet set = single_set(rainbow_palette(5), scene(5));
    write_single_set(dir.path, "BLANK", {set.palette, set.map, Bytes{}});
    const RunResult run = run_vormex2_in(dir.path, {"-M0", "BLANK.CL"});
    EXPECT_EQ(run.out, open_lines("BLANK") + "-->BLANK.BMP\n");
    const std::optional<BmpFile> bmp = read_bmp(dir / "BLANK.BMP");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->picture.pixels, Bytes(320 * 224, 0));
}

// Each refusal names the file it refuses, upper-cased.
TEST(Mode0, OtherExtensionsAreUnsupportedAndNeverReuseAnEarlierSet)
{
    ScratchDir dir;
    write_single_set(dir.path, "SCENE", single_set(rainbow_palette(0), scene()));
    dir.put("SCENE.TXT", Bytes(100, 'x'));
    dir.put("SCENE", Bytes(100, 'x'));
    dir.put("SCENE.AB", Bytes(100, 'x'));
    dir.put("SCENE.C", Bytes(100, 'x'));
    // In byte order: SCENE, SCENE.A, SCENE.AB, SCENE.C, SCENE.CG, SCENE.CL, SCENE.TXT.
    const RunResult run = run_vormex2_in(dir.path, {"-M0", "SCENE*.*"});
    const std::string converted = open_lines("SCENE") + "-->SCENE.BMP\n";
    EXPECT_EQ(run.out, unsupported_file_text("SCENE") + converted + unsupported_file_text("SCENE.AB") +
                           unsupported_file_text("SCENE.C") + converted + converted +
                           unsupported_file_text("SCENE.TXT"));
    EXPECT_EQ(run.status, 1);
}

TEST(Mode0, OutputThatCannotBeWrittenOrCreated)
{
    ScratchDir dir;
    write_single_set(dir.path, "SCENE", single_set(rainbow_palette(0), scene()));
    {
        // A directory where the picture goes: its file cannot be created.
        ScratchDir taken;
        write_single_set(taken.path, "SCENE", single_set(rainbow_palette(0), scene()));
        taken.make_dir("SCENE.BMP");
        const RunResult run = run_vormex2_in(taken.path, {"-M0", "SCENE.CL"});
        EXPECT_EQ(run.out, open_lines("SCENE") + "-->SCENE.BMP" + open_error_text("SCENE.BMP"));
        EXPECT_EQ(run.status, 1);
    }

    RunOptions options;
    options.cwd = dir.path;
    options.file_size_limit = 20000;  // headers, colour table and some rows fit
    const RunResult cut = run_vormex2({"-M0", "SCENE.CL"}, options);
    EXPECT_EQ(cut.out, open_lines("SCENE") + "-->SCENE.BMP" + write_error_text() + "\n");
    EXPECT_EQ(cut.status, 1);
    // Neither the cut image nor its temporary file is left.
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"SCENE.A", "SCENE.CG", "SCENE.CL"}));
}

TEST(Mode0, GarbageMembersNeverCrash)
{
    // Random maps of table sizes and of any length, with every attribute value and
    // numbers anywhere, against pattern members too short for them: each set ends as
    // its outcome says (an image or a size error), and the run goes on.
    std::mt19937 random(56);
    ScratchDir dir;
    const size_t lengths[] = {4480, 17920, 256, 2560 * 4, 4480 + 2, 1, 7, 1000, 4096, 17923, 17924};
    std::string expected;
    for (size_t k = 0; k < std::size(lengths); ++k) {
        Bytes map(lengths[k]);
        for (uint8_t& b : map) b = static_cast<uint8_t>(random());
        if (k % 2 == 0)  // small numbers as well, so that repeats and new ones mix
            for (size_t e = 0; e + 3 < map.size(); e += 4) map[e + 1] = map[e + 2] = 0;
        Bytes patterns(random() % 5000);
        for (uint8_t& b : patterns) b = static_cast<uint8_t>(random());
        const std::string base = std::string("G") + static_cast<char>('A' + k);
        write_single_set(dir.path, base, {rainbow_palette(static_cast<int>(k)), map, patterns});
        const size_t count = lengths[k] / 4;
        const bool known = count == 1120 || count == 4480 || count == 64 || count == 2560 || count == 1024;
        expected += open_lines(base) + (known ? "-->" + base + ".BMP\n" : xysize_error_text());
    }
    const RunResult run = run_vormex2_in(dir.path, {"-M0", "G*.CL"});
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.status, 1);  // some of the sizes are unknown
    const std::optional<BmpFile> large = read_bmp(dir / "GB.BMP");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->width, 640);
    EXPECT_EQ(large->height, 448);
}

}  // namespace
