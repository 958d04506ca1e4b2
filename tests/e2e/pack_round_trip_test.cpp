// vormex2-pack end to end, the promise: for what vormex2 converts, packing its pictures
// and converting again gives byte-identical BMP files when no colour was rounded, and
// packing again after that gives the same game files. On every sample of every mode,
// on random pictures of every size the tables hold, and on BMP files of other writers.
#include <gtest/gtest.h>

#include "encode/game_file.h"
#include "encode/layouts.h"
#include "encode/tile_map.h"
#include "format/size_tables.h"
#include "image/bmp_reader.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/pack_trips.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

std::string mode_option(int mode)
{
    return "-M" + std::to_string(mode);
}

// The game files of a scratch directory: its regular files, not its folders.
std::map<std::string, Bytes> game_files(const ScratchDir& dir)
{
    return files_in(dir.path);
}

// Convert, pack, convert, pack for the game file `name` among the files of `dir`, the
// pictures as BMP files (`format` "-", an option word of no effect) or as PNG files
// ("--png").
void expect_converted_round_trip(const ScratchDir& dir, int mode, const std::string& name, const std::string& format)
{
    SCOPED_TRACE("mode " + std::to_string(mode) + " " + name + " " + format);
    dir.make_dir("first");
    dir.make_dir("second");
    const std::map<std::string, Bytes> original = game_files(dir);
    const RunResult converted = run_vormex2_in(dir.path, {format, mode_option(mode), name, "first/"});
    ASSERT_EQ(converted.status, 0) << converted.out;
    const std::map<std::string, Bytes> pictures = files_in(dir / "first");
    ASSERT_FALSE(pictures.empty());

    const RunResult packed = run_pack_in(dir.path, {mode_option(mode), name, "first/"});
    ASSERT_EQ(packed.status, 0) << packed.out;
    const std::map<std::string, Bytes> packed_files = game_files(dir);
    EXPECT_TRUE(packed_files == original) << "no edit, yet the game files changed";
    ASSERT_EQ(run_vormex2_in(dir.path, {format, mode_option(mode), name, "second/"}).status, 0);
    EXPECT_TRUE(files_in(dir / "second") == pictures)
        << names_of(files_in(dir / "second")) << "against " << names_of(pictures);

    ASSERT_EQ(run_pack_in(dir.path, {mode_option(mode), name, "second/"}).status, 0);
    EXPECT_TRUE(game_files(dir) == packed_files) << names_of(game_files(dir));
}

TEST(PackRoundTrip, EverySampleOfEveryMode)
{
    ScratchDir samples;
    ASSERT_EQ(make_samples_in(samples.path), 0);
    int game_files_tried = 0;
    for (int mode = 0; mode <= 4; ++mode) {
        const std::string folder = samples / ("mode" + std::to_string(mode));
        for (const auto& [file, bytes] : files_in(folder)) {
            // A set is named by its palette member, and copied whole into a directory of
            // its own.
            const bool names_set =
                (mode == 0 && file.ends_with(".CL")) || (mode == 1 && file.find("CL.") != std::string::npos);
            if (mode <= 1 && !names_set) continue;
            const std::string base = mode == 0 ? file.substr(0, file.size() - 3) : file.substr(0, file.find("CL."));
            for (const std::string format : {"-", "--png"}) {
                ScratchDir dir;
                for (const auto& [member, member_bytes] : files_in(folder))
                    if (mode > 1 ? member == file : member.starts_with(base) && member.size() <= file.size())
                        dir.put(member, member_bytes);
                expect_converted_round_trip(dir, mode, file, format);
            }
            ++game_files_tried;
        }
    }
    EXPECT_EQ(game_files_tried, 2 + 2 + 2 + 2 + 1);
}

struct PictureFile {
    std::string name;
    Picture picture;
    Bytes raw_palette;
};

// Pack pictures made by the test, convert, and compare: every BMP comes back byte for
// byte, and a second pack gives the same game files.
void expect_picture_round_trip(int mode, const std::string& game_name, const std::vector<PictureFile>& pictures,
                               size_t game_file_count)
{
    SCOPED_TRACE("mode " + std::to_string(mode) + " " + game_name);
    ScratchDir dir;
    for (const PictureFile& file : pictures) put_picture(dir, "pics/" + file.name, file.picture, file.raw_palette);
    const std::map<std::string, Bytes> written = files_in(dir / "pics");
    const RunResult packed = run_pack_in(dir.path, {mode_option(mode), game_name, "pics/"});
    ASSERT_EQ(packed.status, 0) << packed.out;
    const std::map<std::string, Bytes> packed_files = game_files(dir);
    EXPECT_EQ(packed_files.size(), game_file_count) << names_of(packed_files);

    dir.make_dir("out");
    ASSERT_EQ(run_vormex2_in(dir.path, {mode_option(mode), game_name, "out/"}).status, 0);
    const std::map<std::string, Bytes> converted = files_in(dir / "out");
    ASSERT_EQ(converted.size(), written.size()) << names_of(converted);
    for (const auto& [name, bytes] : written) {
        const auto back = converted.find(name);
        ASSERT_NE(back, converted.end()) << name;
        EXPECT_TRUE(back->second == bytes) << name << " differs after the round trip";
    }
    ASSERT_EQ(run_pack_in(dir.path, {mode_option(mode), game_name, "out/"}).status, 0);
    EXPECT_TRUE(game_files(dir) == packed_files);
}

TEST(PackRoundTrip, RandomPicturesOfEveryTileMapSize)
{
    // Every size the cell size table gives back (a row whose count an earlier row
    // takes never comes out of a lookup), in mode 0.
    uint32_t seed = 1;
    int sizes = 0;
    for (const CellSizeRow& row : cell_size_table) {
        if (row.count == 0) break;
        if (!tile_map_size_held(row.width * 8, row.height * 8)) continue;
        ++sizes;
        expect_picture_round_trip(
            0, "SCENE.CL",
            {{"SCENE.BMP", random_picture(row.width * 8, row.height * 8, seed), random_raw_palette(seed)}}, 3);
        ++seed;
    }
    EXPECT_EQ(sizes, 23);
}

TEST(PackRoundTrip, RandomPicturesOfTheMultiSetSizesAtTheCountsOfTheTable)
{
    // 40 x 28 cells: 9 pictures fill the 9-block map member, a tenth takes the 73-block
    // one; 36 x 18 cells likewise at 10 and 11; and a set of one.
    struct SetCase {
        int width, height, count;
    };
    for (const SetCase& c : {SetCase{320, 224, 9}, SetCase{320, 224, 10}, SetCase{288, 144, 10}, SetCase{288, 144, 11},
                             SetCase{288, 144, 1}}) {
        std::vector<PictureFile> pictures;
        for (int k = 1; k <= c.count; ++k)
            pictures.push_back({"TITLE" + std::to_string(k) + ".BMP",
                                random_picture(c.width, c.height, static_cast<uint32_t>(100 + k)),
                                random_raw_palette(static_cast<uint32_t>(200 + k))});
        expect_picture_round_trip(1, "titleCL.dat", pictures, 3);
    }
}

TEST(PackRoundTrip, RandomPicturesOfPackedScreenAndIndexedFiles)
{
    const Picture one = random_picture(320, 224, 7), two = random_picture(320, 224, 8);
    expect_picture_round_trip(2, "ENDING.PAK", {{"ENDING1.BMP", one, random_raw_palette(1)}}, 1);
    expect_picture_round_trip(
        2, "ENDING.PAK", {{"ENDING1.BMP", one, random_raw_palette(1)}, {"ENDING2.BMP", two, random_raw_palette(2)}}, 1);
    expect_picture_round_trip(3, "OPENING.SCR",
                              {{"OPENIN1.BMP", one, random_raw_palette(3)},
                               {"OPENIN2.BMP", two, random_raw_palette(4)},
                               {"OPENIN3.BMP", one, random_raw_palette(5)}},
                              1);

    // Mode 4: every size the entry size rule gives, a 96 x 208 picture alone at the
    // end, and the narrow second pictures at their shortest, around the 96 x 224 size
    // and at their tallest.
    std::vector<PictureFile> gallery;
    const auto add = [&](int width, int height, uint32_t palette_seed) {
        const std::string name = "GALLER_" + std::to_string(gallery.size() + 1) + ".BMP";
        gallery.push_back({name, random_picture(width == 48 ? 48 : 96, height, static_cast<uint32_t>(gallery.size())),
                           random_raw_palette(palette_seed)});
    };
    add(96, 224, 1);
    for (int height : {2, 30, 34, 96, 266, 32766}) {
        add(96, 208, static_cast<uint32_t>(height));
        add(48, height, static_cast<uint32_t>(height));
    }
    add(96, 208, 9);
    expect_picture_round_trip(4, "GALLERY.IDX", gallery, 1);
}

TEST(PackRoundTrip, FiftyEntriesFillAnIndexedFile)
{
    std::vector<PictureFile> entries;
    for (int k = 1; k <= 50; ++k)
        entries.push_back({"CHARA_" + std::to_string(k) + ".BMP", random_picture(96, 224, static_cast<uint32_t>(k)),
                           random_raw_palette(static_cast<uint32_t>(k))});
    expect_picture_round_trip(4, "CHARA.IDX", entries, 1);
}

// The layout encode/ gives the same pictures (filler 0), as the sample generator uses
// it: without a game file, the pack tool writes exactly that.
TileMapImage tile_map_part(const Picture& picture, const Bytes& raw)
{
    const TileMap map = encode_tile_map(picture.pixels.data(), picture.width / 8, picture.height / 8);
    return TileMapImage{raw, map_in_file_order(map.columns, map.rows, map.numbers.data()), map.patterns};
}

TEST(PackRoundTrip, WithoutAGameFileEachModeIsLaidOutAsTheEncodersLayItOut)
{
    struct LayoutCase {
        int mode;
        std::string name;
        std::vector<PictureFile> pictures;
        std::map<std::string, Bytes> files;
    };
    const Picture a = random_picture(320, 224, 41), b = random_picture(320, 224, 42);
    const Picture wide = random_picture(96, 208, 43), narrow = random_picture(48, 30, 44);
    const Bytes pa = random_raw_palette(45), pb = random_raw_palette(46);
    const SetMembers one = single_set_layout(tile_map_part(a, pa));
    const SetMembers set = multi_set_layout({tile_map_part(a, pa), tile_map_part(b, pb)}, 0);
    FileBytes screens;
    for (const auto& [picture, raw] : {std::pair{a, pa}, {b, pb}})
        append_screen_record(screens, raw, cells_in_row_order(picture.pixels.data(), 40, 28).data(), 0);
    Bytes pair = wide.pixels;
    pair.insert(pair.end(), narrow.pixels.begin(), narrow.pixels.end());
    const std::vector<LayoutCase> cases = {
        {0, "ONE.CL", {{"ONE.BMP", a, pa}}, {{"ONE.CL", one.palettes}, {"ONE.A", one.maps}, {"ONE.CG", one.patterns}}},
        {1,
         "SETCL.DAT",
         {{"SET1.BMP", a, pa}, {"SET2.BMP", b, pb}},
         {{"SETCL.DAT", set.palettes}, {"SETA.DAT", set.maps}, {"SETCG.DAT", set.patterns}}},
        {2,
         "TWO.PAK",
         {{"TWO1.BMP", a, pa}, {"TWO2.BMP", b, pb}},
         {{"TWO.PAK", packed_layout({tile_map_part(a, pa), tile_map_part(b, pb)})}}},
        {3, "TWO.SCR", {{"TWO1.BMP", a, pa}, {"TWO2.BMP", b, pb}}, {{"TWO.SCR", screens}}},
        {4,
         "TWO.IDX",
         {{"TWO_1.BMP", random_picture(96, 224, 47), pa}, {"TWO_2.BMP", wide, pb}, {"TWO_3.BMP", narrow, pb}},
         {}},
    };
    for (LayoutCase c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode == 4)
            c.files["TWO.IDX"] =
                indexed_layout({{pa, c.pictures[0].picture.pixels, 96 * 224}, {pb, pair, 96 * 208 + 48 * 30}}, 0);
        ScratchDir dir;
        for (const PictureFile& file : c.pictures)
            put_picture(dir, "pics/" + file.name, file.picture, file.raw_palette);
        ASSERT_EQ(run_pack_in(dir.path, {mode_option(c.mode), c.name, "pics/"}).status, 0);
        EXPECT_TRUE(game_files(dir) == c.files) << names_of(game_files(dir));
    }
}

// The file that another writer saved, as our reader sees it: what the converted BMP
// must show.
DecodedPicture read_other(const std::string& path)
{
    const Bytes bytes = *read_file(path);
    DecodedPicture bmp;
    EXPECT_EQ(read_bmp_picture(bytes.data(), bytes.size(), {640, 32766, 48 * 32766}, bmp).problem, BmpProblem::NONE)
        << path;
    return bmp;
}

// Packs the screen SHOW1.BMP that `dir` holds in pics/, converts it and compares the
// result with what the file holds: the same indices, the same colours.
void expect_screen_kept(const ScratchDir& dir, const std::string& what)
{
    SCOPED_TRACE(what);
    const DecodedPicture saved = read_other(dir / "pics/SHOW1.BMP");
    ASSERT_EQ(saved.width, 320);
    const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
    ASSERT_EQ(packed.out, "open PICS/SHOW1.BMP\n-->SHOW.SCR\n");
    ASSERT_EQ(packed.status, 0);
    dir.make_dir("out");
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "SHOW.SCR", "out/"}).status, 0);
    const std::optional<BmpFile> back = read_bmp(dir / "out/SHOW1.BMP");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->picture.pixels, saved.pixels);
    EXPECT_EQ(back->colour_table, Bytes(saved.colour_table, saved.colour_table + 1024));
}

TEST(PackRoundTrip, BmpFilesOfOtherWriters)
{
    const Picture picture = random_picture(320, 224, 21);
    const Bytes raw = random_raw_palette(22);
    {
        // Pillow's 8-bit BMP, of a full palette and of a 16-colour one (a short table).
        for (const int colours : {256, 16}) {
            ScratchDir dir;
            Picture few = picture;
            for (uint8_t& pixel : few.pixels) pixel = static_cast<uint8_t>(pixel % colours);
            dir.put("pixels.raw", few.pixels);
            const Bytes table = colour_table_of(raw);
            Bytes rgb;
            for (int i = 0; i < colours; ++i) rgb.insert(rgb.end(), {table[4 * i + 2], table[4 * i + 1], table[4 * i]});
            dir.put("palette.raw", rgb);
            dir.make_dir("pics");
            const std::string script =
                "from PIL import Image\n"
                "im = Image.frombytes('P', (320, 224), open('pixels.raw', 'rb').read())\n"
                "im.putpalette(open('palette.raw', 'rb').read())\n"
                "im.save('pics/SHOW1.BMP')\n";
            dir.put("save.py", Bytes(script.begin(), script.end()));
            ASSERT_EQ(run_command("cd '" + dir.path + "' && " + PIL_PYTHON + " save.py"), 0);
            expect_screen_kept(dir, "Pillow, " + std::to_string(colours) + " colours");
        }
    }
    {
        // ImageMagick's BMP3 from a BMP of ours, uncompressed (it compresses 8-bit rows
        // by default, which the pack tool refuses: see the refusal tests).
        ScratchDir dir;
        put_picture(dir, "ours.bmp", picture, raw);
        dir.make_dir("pics");
        ASSERT_EQ(run_command("cd '" + dir.path + "' && " + IMAGEMAGICK_CONVERT +
                              " ours.bmp -compress none BMP3:pics/SHOW1.BMP"),
                  0);
        expect_screen_kept(dir, "ImageMagick BMP3");
    }
    {
        // A top-down file with a V5 header gives the BMP that the converter writes.
        ScratchDir dir;
        put_picture(dir, "pics/SHOW1.BMP", picture, raw, {124, true, 256});
        expect_screen_kept(dir, "top-down");
        EXPECT_TRUE(*read_file(dir / "out/SHOW1.BMP") == bmp_file_bytes(picture, colour_table_of(raw)));
    }
}

TEST(PackRoundTrip, ColoursOffTheScaleAreRoundedToTheNearestAndSaidSo)
{
    ScratchDir dir;
    const Picture picture = random_picture(320, 224, 31);
    Bytes table = colour_table_of(random_raw_palette(32));
    // Entry 5: 100, 4 and 250 go to 98 (12), 8 (1, the larger at a tie) and 246 (30).
    table[4 * 5] = 100;
    table[4 * 5 + 1] = 4;
    table[4 * 5 + 2] = 250;
    dir.put("pics/SHOW1.BMP", bmp_file_bytes(picture, table));
    put_picture(dir, "pics/SHOW2.BMP", picture, random_raw_palette(33));
    const RunResult packed = run_pack_in(dir.path, {"-M3", "SHOW.SCR", "pics/"});
    EXPECT_EQ(packed.out,
              "open PICS/SHOW1.BMP\n\"PICS/SHOW1.BMP\" : " + cp932("32段階で表せない1色を近い色に丸めました\n") +
                  "open PICS/SHOW2.BMP\n-->SHOW.SCR\n");
    EXPECT_EQ(packed.status, 0);
    dir.make_dir("out");
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "SHOW.SCR", "out/"}).status, 0);
    const std::optional<BmpFile> back = read_bmp(dir / "out/SHOW1.BMP");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->picture.pixels, picture.pixels);
    table[4 * 5] = 98;
    table[4 * 5 + 1] = 8;
    table[4 * 5 + 2] = 246;
    EXPECT_EQ(back->colour_table, table);
    // The rounded colours are exact now: a second round trip gives the same bytes.
    ASSERT_EQ(run_pack_in(dir.path, {"-M3", "SHOW.SCR", "out/"}).out,
              "open OUT/SHOW1.BMP\nopen OUT/SHOW2.BMP\n" + unchanged_text("SHOW.SCR"));
}

}  // namespace
