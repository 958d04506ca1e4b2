// vormex2-pack on game files that exist: what it keeps. Converting and packing again
// without an edit gives every file back byte for byte, on files of every mode that no
// encoder of ours laid out; an edit changes the edited picture's bytes alone where it
// fits, and says where what follows had to move where it does not; pictures past the
// existing ones are added and counted; --out and --backup leave the originals.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "samples/multi_sets.h"
#include "samples/packed_files.h"
#include "samples/single_sets.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/game_files.h"
#include "tests/support/pack_trips.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"
#include "walk/game_walk.h"

namespace {

// Mode 3 gives "-M3", the same word for the converter and the packer, so both read a game file in
// the same mode.
std::string mode_option(int mode)
{
    return "-M" + std::to_string(mode);
}

// Five modes times twelve seeds make 60 generated games, each in a scratch directory of its own.
// Nothing is edited between converting and packing, so any difference in the end comes from the
// two tools.
TEST(PackExisting, UneditedPicturesLeaveEveryByteOfGeneratedFiles)
{
    for (int mode = 0; mode <= 4; ++mode) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            const GeneratedGameFile game = random_game_file(mode, seed);
            // Mode and seed are all that random_game_file is given, so a failure that names them
            // can be made again on its own.
            SCOPED_TRACE("mode " + std::to_string(mode) + ", seed " + std::to_string(seed));
            ScratchDir dir;
            for (const auto& [name, bytes] : game.files) dir.put(name, bytes);
            dir.make_dir("pics");
            const RunResult converted = run_vormex2_in(dir.path, {mode_option(mode), game.name, "pics/"});
            ASSERT_EQ(converted.status, 0) << converted.out;
            const RunResult packed = run_pack_in(dir.path, {mode_option(mode), game.name, "pics/"});
            EXPECT_EQ(packed.status, 0) << packed.out;
            // The count catches a stray file left beside the game's own, which the loop below
            // would pass over, since it looks up only the names the game started with.
            const std::map<std::string, Bytes> after = files_in(dir.path);
            EXPECT_EQ(after.size(), game.files.size()) << names_of(after);
            // count() is asked before at(), so a file that is gone fails the expectation instead
            // of throwing out of the test.
            for (const auto& [name, bytes] : game.files)
                EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed";
        }
    }
}

// One sample game file of a mode in a scratch directory of its own, its pictures
// converted into pics/.
struct SampleGame {
    // Used three ways: as the digit after -M, as the samples' directory ("mode3/") and, cast to
    // Mode, as the walk's mode.
    int mode;
    std::string name;                  // as vormex2 is given it
    // A position here is also the member number that a Span carries, so reordering the names would
    // make the span checks look into the wrong file.
    std::vector<std::string> members;  // its files, in the order of the walk's members
};

// The cases below pick a sample by its position, which here equals its mode. Keep the two alike
// when adding one: SAMPLES[4] is taken for the indexed file, and modes up to 2 are taken for tile
// maps.
const SampleGame SAMPLES[] = {
    {0, "SCENE.CL", {"SCENE.CL", "SCENE.A", "SCENE.CG"}},
    {1, "TITLECL.DAT", {"TITLECL.DAT", "TITLEA.DAT", "TITLECG.DAT"}},
    {2, "DUO.PAK", {"DUO.PAK"}},
    {3, "SHOWS.SCR", {"SHOWS.SCR"}},
    {4, "GALLERY.IDX", {"GALLERY.IDX"}},
};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, not
// the test that called it.
void put_sample(const ScratchDir& dir, const SampleGame& game)
{
    // The whole set of samples is made in a second directory, so that dir holds the members of one
    // game and nothing else that a test could stumble on.
    ScratchDir samples;
    ASSERT_EQ(make_samples_in(samples.path), 0);
    for (const std::string& member : game.members)
        dir.put(member, *read_file(samples / ("mode" + std::to_string(game.mode) + "/" + member)));
    dir.make_dir("pics");
    ASSERT_EQ(run_vormex2_in(dir.path, {mode_option(game.mode), game.name, "pics/"}).status, 0);
}

TEST(PackExisting, AGameFileThatNoEditChangesIsLeftUntouched)
{
    // Not written again: a file set to an old time keeps it, and nothing is kept as
    // NAME~; with --out the files are still written where they are asked for.
    for (const SampleGame& game : SAMPLES) {
        SCOPED_TRACE(game.name);
        ScratchDir dir;
        put_sample(dir, game);
        // 24 * 400 hours is 400 days back, far enough that a file written during the test could
        // not show the same time by chance. It is set after put_sample, because writing the
        // members would renew it.
        const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
        for (const std::string& member : game.members) std::filesystem::last_write_time(dir / member, old_time);
        // --backup is given so that a replacement would betray itself twice, by a new time and by
        // a NAME~ file.
        const RunResult packed = run_pack_in(dir.path, {mode_option(game.mode), game.name, "pics/", "--backup"});
        ASSERT_EQ(packed.status, 0) << packed.out;
        EXPECT_NE(packed.out.find(unchanged_text(game.name)), std::string::npos) << packed.out;
        for (const std::string& member : game.members) {
            EXPECT_EQ(std::filesystem::last_write_time(dir / member), old_time) << member;
            EXPECT_FALSE(file_exists(dir / (member + "~"))) << member;
        }
        dir.make_dir("new");
        const RunResult out = run_pack_in(dir.path, {"--out=new", mode_option(game.mode), game.name, "pics/"});
        ASSERT_EQ(out.status, 0) << out.out;
        // The results of read_file are compared as they come, without dereferencing, so a file
        // missing from new/ is reported as a mismatch.
        for (const std::string& member : game.members)
            EXPECT_EQ(read_file(dir / ("new/" + member)), read_file(dir / member)) << member;
    }
}

// A palette of 256 different colours: the match by colour then keeps every index.
Bytes distinct_palette(int variant)
{
    // 256 colours of two bytes each, high byte first.
    Bytes raw(512);
    for (unsigned i = 0; i < 256; ++i) {
        // Distinct because 255 * 97 = 24735 stays below 32768, so no two entries of a variant meet
        // again after the mask to 15 bits. Variant 0 starts with 1 and 98, stored as 00 01 and 00
        // 62; variant 1 starts with 1 + 1031 = 1032, stored as 04 08.
        const unsigned value = (i * 97 + static_cast<unsigned>(variant) * 1031 + 1) & 0x7FFF;
        raw[2 * i] = static_cast<uint8_t>(value >> 8);
        raw[2 * i + 1] = static_cast<uint8_t>(value);
    }
    return raw;
}

// The tile-map samples again in palettes of distinct colours, for edits that copy a
// cell's indices.
void put_distinct_sample(const ScratchDir& dir, const SampleGame& game)
{
    // Reached with modes 0 to 2 only, so default stands for mode 2. The names written must be
    // those in SAMPLES, as the conversion at the end and walk_of open them by that name.
    switch (game.mode) {
        case 0:
            write_single_set(dir.path, "SCENE",
                             single_set(distinct_palette(0), tile_picture(tile_scene(40, 28, 0), 2, true)));
            break;
        case 1:
            // Each picture has a palette variant of its own, so one shown in its neighbour's
            // colours would not pass the comparison by colour.
            write_multi_set(dir.path, "TITLE", ".DAT",
                            multi_set({{distinct_palette(0), tile_scene(40, 28, 0)},
                                       {distinct_palette(1), tile_scene(40, 28, 1), 2},
                                       {distinct_palette(2), draw_picture(Drawing::RINGS, 320, 224, 2)}}));
            break;
        default:
            write_file(dir / "DUO.PAK",
                       packed_two_palettes({distinct_palette(1), draw_picture(Drawing::CHECKERBOARD, 320, 224, 1)},
                                           {distinct_palette(2), tile_scene(40, 28, 4), 2}));
            break;
    }
    dir.make_dir("pics");
    ASSERT_EQ(run_vormex2_in(dir.path, {mode_option(game.mode), game.name, "pics/"}).status, 0);
}

// The walk of the game file's members as they are now.
GameWalk walk_of(const ScratchDir& dir, const SampleGame& game)
{
    // The members are handed over in the order of game.members, and the spans that come back are
    // numbered by it. The files stay open until the walk is done, since it reads through them; the
    // tests then use only the positions it found.
    GameSource source;
    std::vector<std::FILE*> files;
    for (size_t i = 0; i < game.members.size(); ++i) {
        std::FILE* file = std::fopen((dir / game.members[i]).c_str(), "rb");
        files.push_back(file);
        source.members[i] = MemberSource{file != nullptr, file, read_file(dir / game.members[i])->size()};
    }
    GameWalk walk = walk_game_file(static_cast<Mode>(game.mode), source);
    for (std::FILE* file : files)
        if (file != nullptr) std::fclose(file);
    return walk;
}

// A picture file in pics/ rewritten with its pixels changed.
void edit_picture(const ScratchDir& dir, const std::string& picture,
                  const std::function<void(Picture&, const Bytes&)>& edit)
{
    // The file goes back under its own name with the colour table it had, so the packer sees
    // changed pixels and nothing else. The edit works on palette indices, not on colours.
    std::optional<BmpFile> bmp = read_bmp(dir / ("pics/" + picture));
    ASSERT_TRUE(bmp);
    edit(bmp->picture, bmp->colour_table);
    dir.put("pics/" + picture, bmp_file_bytes(bmp->picture, bmp->colour_table));
}

// Copies cell (0, 0) over cell (1, 1), in a palette of distinct colours: no cell that
// the picture did not have.
void copy_a_cell(Picture& picture, const Bytes&)
{
    // Pixel (x, y) goes to (8 + x, 8 + y), so the picture must be at least 16 x 16. With a width
    // of 320, (3, 2) is written at 10 * 320 + 11 = 3211. As the pattern is already in use, the
    // edit needs no room for a new one.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.pixels[static_cast<size_t>(8 + y) * picture.width + 8 + x] = picture.at(x, y);
}

// A few pixels of a screen or an entry in another colour of its palette.
void repaint_pixels(Picture& picture, const Bytes&)
{
    // Flipping the lowest bit swaps neighbours, 6 with 7, so each of these 37 pixels changes and
    // still fits a byte. The picture must be at least 40 wide and 6 high; the narrowest one edited
    // is 48 wide.
    for (int x = 3; x < 40; ++x) picture.pixels[static_cast<size_t>(5) * picture.width + x] ^= 1;
}

// Every cell different from every other one.
void distinct_cells(Picture& picture, const Bytes&)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Each cell names its own column and row in its first two pixels: no two alike.
            const int in_cell = x % 8 + (y % 8) * 8;
            // Pixel (10, 17) lies in column 1, row 2 at in_cell 2 + 1 * 8 = 10 and gets 37 + 202 +
            // 10 = 249. Larger sums wrap to a byte, which does no harm, as the first two pixels
            // alone tell the cells apart. Those hold while columns and rows stay below 256; a 320
            // x 224 picture has 40 and 28.
            const int value = in_cell == 0 ? x / 8 : in_cell == 1 ? y / 8 : (x / 8) * 37 + (y / 8) * 101 + in_cell;
            picture.pixels[static_cast<size_t>(y) * picture.width + x] = static_cast<uint8_t>(value);
        }
}

// Converts the game file again into back/: each picture must show what pics/ holds.
void expect_converted_as_edited(const ScratchDir& dir, const SampleGame& game)
{
    // Call it once for each scratch directory, after packing. It reads the packed game file
    // through the converter, so it checks what a user would see and not how the bytes were laid
    // out.
    dir.make_dir("back");
    const RunResult converted = run_vormex2_in(dir.path, {mode_option(game.mode), game.name, "back/"});
    ASSERT_EQ(converted.status, 0) << converted.out;
    const std::map<std::string, Bytes> back = files_in(dir / "back"), pictures = files_in(dir / "pics");
    // With equal counts, finding each name of pics/ in back/ also proves that back/ holds no
    // picture besides.
    ASSERT_EQ(back.size(), pictures.size()) << names_of(back);
    for (const auto& [name, bytes] : pictures) {
        const std::optional<BmpFile> want = read_bmp(dir / ("pics/" + name)), got = read_bmp(dir / ("back/" + name));
        ASSERT_TRUE(want && got) << name;
        // Must hold before the loop, which uses the wanted picture's positions to index the other
        // one.
        ASSERT_EQ(got->picture.pixels.size(), want->picture.pixels.size()) << name;
        // Compared by colour and not by index, since two indices of one colour look the same. A
        // table entry is four bytes, of which the first three are compared: index 5 is bytes 20 to
        // 22.
        for (size_t i = 0; i < want->picture.pixels.size(); ++i)
            ASSERT_EQ(Bytes(got->colour_table.begin() + 4 * got->picture.pixels[i],
                            got->colour_table.begin() + 4 * got->picture.pixels[i] + 3),
                      Bytes(want->colour_table.begin() + 4 * want->picture.pixels[i],
                            want->colour_table.begin() + 4 * want->picture.pixels[i] + 3))
                << name << " pixel " << i;
    }
}

// A span includes its start and excludes its end: one from 100 to 120 holds 100 and 119 but not
// 120. The member must match too, as the same offset in another file is another byte.
bool within(const std::vector<Span>& spans, int member, uint64_t at)
{
    for (const Span& span : spans)
        if (span.member == member && at >= span.at && at < span.end()) return true;
    return false;
}

TEST(PackExisting, AnEditThatFitsChangesOnlyTheEditedPicturesBytes)
{
    // A tile map's cell copied over another, a screen's and an entry's pixels changed.
    struct FitCase {
        int sample;
        std::string picture;
        // Place in the walk's pictures, counted from 0, while the file names count from 1:
        // TITLE2.BMP is 1.
        size_t index;
    };
    const FitCase cases[] = {{0, "SCENE.BMP", 0},  {1, "TITLE2.BMP", 1},   {2, "DUO2.BMP", 1},    {2, "DUO1.BMP", 0},
                             {3, "SHOWS2.BMP", 1}, {4, "GALLER_4.BMP", 3}, {4, "GALLER_1.BMP", 0}};
    for (const FitCase& c : cases) {
        const SampleGame& game = SAMPLES[c.sample];
        SCOPED_TRACE(game.name + " " + c.picture);
        ScratchDir dir;
        const bool tile_map = game.mode <= 2;
        if (tile_map)
            put_distinct_sample(dir, game);
        else
            put_sample(dir, game);
        // Walked before the packer runs, because the spans must say where the picture lay in the
        // old bytes that the result is compared with.
        const GameWalk before = walk_of(dir, game);
        std::vector<Bytes> old;
        for (const std::string& member : game.members) old.push_back(*read_file(dir / member));
        edit_picture(dir, c.picture, tile_map ? copy_a_cell : repaint_pixels);
        const RunResult packed = run_pack_in(dir.path, {mode_option(game.mode), game.name, "pics/"});
        ASSERT_EQ(packed.status, 0) << packed.out;
        // Remarks have the form "NAME" : text, so output without " : " means that the packer
        // reported nothing moved, rounded or refused.
        EXPECT_EQ(packed.out.find(" : "), std::string::npos) << packed.out;  // no line of its own
        expect_converted_as_edited(dir, game);
        // Every byte that changed is one of the edited picture's own.
        const WalkedPicture& picture = before.pictures[c.index];
        std::vector<Span> own = {picture.palette, picture.map, picture.pixels, picture.area};
        // Counted over all members together. Without it the test would also pass if the packer had
        // written nothing at all.
        size_t changed = 0;
        for (size_t m = 0; m < game.members.size(); ++m) {
            const Bytes now = *read_file(dir / game.members[m]);
            // Equal sizes are part of what fitting means, and they keep the loop below inside the
            // old bytes.
            ASSERT_EQ(now.size(), old[m].size()) << game.members[m];
            for (size_t at = 0; at < now.size(); ++at) {
                if (now[at] == old[m][at]) continue;
                ++changed;
                ASSERT_TRUE(within(own, static_cast<int>(m), at)) << game.members[m] << " byte " << at;
            }
        }
        EXPECT_GT(changed, 0u);
    }
}

// The text says that the picture does not fit in its old place, so what lies behind it in the
// member was shifted by that many bytes. The picture appears with its directory in capitals, the
// member by its bare name.
std::string moved_text(const std::string& picture, const std::string& member, uint64_t bytes)
{
    return "\"PICS/" + picture + "\" : " + cp932("元の場所に入らないため、" + member + "のこれより後ろを") +
           std::to_string(bytes) + cp932("バイトずらしました\n");
}

TEST(PackExisting, AnEditThatDoesNotFitMovesWhatFollowsAndSaysSo)
{
    struct MoveCase {
        int sample;
        std::string picture;
        size_t index;
        int member;  // where what follows moves
    };
    // Member 2 is SCENE.CG and TITLECG.DAT, member 0 the single file DUO.PAK. Each case edits the
    // first picture, so that any others lie behind it and have to move.
    const MoveCase cases[] = {{0, "SCENE.BMP", 0, 2}, {1, "TITLE1.BMP", 0, 2}, {2, "DUO1.BMP", 0, 0}};
    for (const MoveCase& c : cases) {
        const SampleGame& game = SAMPLES[c.sample];
        SCOPED_TRACE(game.name + " " + c.picture);
        ScratchDir dir;
        put_sample(dir, game);
        const GameWalk before = walk_of(dir, game);
        std::vector<Bytes> old;
        for (const std::string& member : game.members) old.push_back(*read_file(dir / member));
        edit_picture(dir, c.picture, distinct_cells);
        const RunResult packed = run_pack_in(dir.path, {mode_option(game.mode), game.name, "pics/"});
        ASSERT_EQ(packed.status, 0) << packed.out;
        expect_converted_as_edited(dir, game);
        const GameWalk after = walk_of(dir, game);
        ASSERT_EQ(after.pictures.size(), before.pictures.size());
        const Bytes now = *read_file(dir / game.members[static_cast<size_t>(c.member)]);
        // The growth of the member is taken as the distance moved. The message, and the new place
        // of each later picture, must then agree with this one number.
        const uint64_t moved = now.size() - old[static_cast<size_t>(c.member)].size();
        EXPECT_GT(moved, 0u);
        EXPECT_NE(packed.out.find(moved_text(c.picture, game.members[static_cast<size_t>(c.member)], moved)),
                  std::string::npos)
            << packed.out;
        // The pictures behind it: their patterns moved as they were.
        for (size_t k = c.index + 1; k < before.pictures.size(); ++k) {
            // Both places come from walks, the second one of the packed files themselves. If the
            // member grew by 640 bytes, patterns that began at 4096 must now begin at 4736, with
            // the same bytes. Only c.member was read into now, so the later patterns have to lie
            // in that member.
            const Span was = before.pictures[k].pixels, is = after.pictures[k].pixels;
            EXPECT_EQ(is.at, was.at + moved);
            EXPECT_TRUE(std::equal(old[is.member].begin() + static_cast<std::ptrdiff_t>(was.at),
                                   old[is.member].begin() + static_cast<std::ptrdiff_t>(was.end()),
                                   now.begin() + static_cast<std::ptrdiff_t>(is.at)));
        }
    }
}

TEST(PackExisting, AnEntryThatGrowsGoesToTheEndOfTheIndexedFile)
{
    const SampleGame& game = SAMPLES[4];
    ScratchDir dir;
    put_sample(dir, game);
    const Bytes old = *read_file(dir / "GALLERY.IDX");
    // The entry's narrow picture, 48 x 96, becomes 48 x 120.
    std::optional<BmpFile> narrow = read_bmp(dir / "pics/GALLER_4.BMP");
    ASSERT_TRUE(narrow);
    // The width stays 48, so the 96 old rows keep their shape. The resize from 4608 to 5760 pixels
    // adds 24 rows of index 3 below them.
    Picture taller{48, 120, narrow->picture.pixels};
    taller.pixels.resize(48 * 120, 3);
    dir.put("pics/GALLER_4.BMP", bmp_file_bytes(taller, narrow->colour_table));
    const RunResult packed = run_pack_in(dir.path, {"-M4", "GALLERY.IDX", "pics/"});
    ASSERT_EQ(packed.status, 0) << packed.out;
    // Says that the picture could not be put in its old place and went to the end of the file. It
    // is expected for GALLER_3 as well, though only GALLER_4 was edited: the two move together.
    const std::string line = cp932("元の場所に置けないため、ファイルの終わりに置きました\n");
    EXPECT_EQ(packed.out,
              "open PICS/GALLER_1.BMP\nopen PICS/GALLER_2.BMP\nopen PICS/GALLER_3.BMP\n"
              "open PICS/GALLER_4.BMP\n\"PICS/GALLER_3.BMP\" : " +
                  line + "\"PICS/GALLER_4.BMP\" : " + line + "-->GALLERY.IDX\n");
    expect_converted_as_edited(dir, game);
    // The old bytes stay where they were; only the entry's table entry points elsewhere.
    const Bytes now = *read_file(dir / "GALLERY.IDX");
    ASSERT_GT(now.size(), old.size());
    // Bytes 112 to 119 are left out: they are the one table entry that may change, and they are
    // checked by value below.
    for (size_t at = 0; at < old.size(); ++at)
        if (at < 96 + 16 || at >= 96 + 24) {
            ASSERT_EQ(now[at], old[at]) << "byte " << at;
        }
    // Two big-endian numbers: where the entry starts, which is exactly the old end of the file,
    // and its length, 19968 + 5760 = 25728.
    EXPECT_EQ(be32(now, 96 + 16), old.size());
    EXPECT_EQ(be32(now, 96 + 20), 19968u + 48 * 120);
}

// Says that so many pictures were added to the named game file; the count is the total for the
// file, not one line a picture.
std::string added_text(const std::string& name, int count)
{
    return "\"" + name + "\" : " + cp932("画像を" + std::to_string(count) + "枚足しました\n");
}

TEST(PackExisting, PicturesPastTheExistingOnesAreAddedAndCounted)
{
    struct AddCase {
        int sample;
        std::vector<std::pair<std::string, Picture>> added;
        std::string out;
    };
    const Picture screen = random_picture(320, 224, 5);
    // The added names carry on from the last existing number, so TITLE3 is followed by TITLE4 and
    // TITLE5. In the last case GALLER_1, which nobody edited, is also expected to move to the end
    // of the file.
    const AddCase cases[] = {
        {1,
         {{"TITLE4.BMP", screen}, {"TITLE5.BMP", random_picture(320, 224, 6)}},
         "open PICS/TITLE1.BMP\nopen PICS/TITLE2.BMP\nopen PICS/TITLE3.BMP\nopen PICS/TITLE4.BMP\n"
         "open PICS/TITLE5.BMP\n" +
             added_text("TITLECL.DAT", 2) + "-->TITLECL.DAT\n-->TITLEA.DAT\n-->TITLECG.DAT\n"},
        {3,
         {{"SHOWS4.BMP", screen}},
         "open PICS/SHOWS1.BMP\nopen PICS/SHOWS2.BMP\nopen PICS/SHOWS3.BMP\nopen PICS/SHOWS4.BMP\n" +
             added_text("SHOWS.SCR", 1) + "-->SHOWS.SCR\n"},
        {4,
         {{"GALLER_5.BMP", random_picture(96, 208, 7)}, {"GALLER_6.BMP", random_picture(48, 30, 8)}},
         "open PICS/GALLER_1.BMP\nopen PICS/GALLER_2.BMP\nopen PICS/GALLER_3.BMP\nopen PICS/GALLER_4.BMP\n"
         "open PICS/GALLER_5.BMP\nopen PICS/GALLER_6.BMP\n\"PICS/GALLER_1.BMP\" : " +
             cp932("元の場所に置けないため、ファイルの終わりに置きました\n") + added_text("GALLERY.IDX", 2) +
             "-->GALLERY.IDX\n"},
    };
    for (const AddCase& c : cases) {
        const SampleGame& game = SAMPLES[c.sample];
        SCOPED_TRACE(game.name);
        ScratchDir dir;
        put_sample(dir, game);
        const GameWalk before = walk_of(dir, game);
        const Bytes raw = random_raw_palette(9);
        for (const auto& [name, picture] : c.added) put_picture(dir, "pics/" + name, picture, raw);
        const RunResult packed = run_pack_in(dir.path, {mode_option(game.mode), game.name, "pics/"});
        // The output is checked before the status, so that a failed pack still shows what it
        // printed before the ASSERT ends the test.
        EXPECT_EQ(packed.out, c.out);
        ASSERT_EQ(packed.status, 0);
        // The added pictures lie in pics/ too, so this compares them along with the old ones,
        // which must come through unharmed.
        expect_converted_as_edited(dir, game);
        EXPECT_EQ(walk_of(dir, game).pictures.size(), before.pictures.size() + c.added.size());
    }
}

// The same edit is packed twice, first into new/ and then over the originals. The first result
// serves as the expected content of the second.
TEST(PackExisting, OutWritesElsewhereAndBackupKeepsTheReplacedFile)
{
    const SampleGame& game = SAMPLES[1];
    ScratchDir dir;
    put_sample(dir, game);
    std::vector<Bytes> old;
    for (const std::string& member : game.members) old.push_back(*read_file(dir / member));
    edit_picture(dir, "TITLE2.BMP", distinct_cells);
    dir.make_dir("new");
    const RunResult out = run_pack_in(dir.path, {"--out=new", "-M1", "TITLECL.DAT", "pics/"});
    ASSERT_EQ(out.status, 0) << out.out;
    EXPECT_NE(out.out.find("-->NEW/TITLECL.DAT\n-->NEW/TITLEA.DAT\n-->NEW/TITLECG.DAT\n"), std::string::npos)
        << out.out;
    std::vector<Bytes> packed;
    for (size_t m = 0; m < game.members.size(); ++m) {
        EXPECT_TRUE(*read_file(dir / game.members[m]) == old[m]) << game.members[m];  // read, never changed
        packed.push_back(*read_file(dir / ("new/" + game.members[m])));
    }
    // Member 2 is TITLECG.DAT. It must differ from the original, or the comparisons after the
    // second pack could not tell a replaced file from an untouched one.
    EXPECT_FALSE(packed[2] == old[2]);

    // The originals are still as they were, as just checked, so this run starts from the same
    // input as the first and must give the same bytes.
    const RunResult backup = run_pack_in(dir.path, {"-M1", "TITLECL.DAT", "pics/", "--backup"});
    ASSERT_EQ(backup.status, 0) << backup.out;
    for (size_t m = 0; m < game.members.size(); ++m) {
        // The old bytes must be in NAME~ and the new ones under the plain name, for each of the
        // three members.
        EXPECT_TRUE(*read_file(dir / (game.members[m] + "~")) == old[m]) << game.members[m];
        EXPECT_TRUE(*read_file(dir / game.members[m]) == packed[m]) << game.members[m];
    }
}

}  // namespace
