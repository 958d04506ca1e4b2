// --auto end to end: each game file converted in the mode whose layout it holds, byte
// for byte as -Mn of that mode converts it, after a line naming the mode; files of no
// layout passed over with a line; a set converted once; and packed back the same way,
// a missing game file in the mode its pictures' names say.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/expected_text.h"
#include "tests/support/pack_trips.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

struct SampleGame {
    int mode;
    std::string name;
    std::string shown;  // the name the mode's driver is given
};

// Every sample game file, some by a member that names the set only under --auto.
const SampleGame GAMES[] = {
    {0, "SCENE.CG", "SCENE.CG"},       {1, "TITLECL.DAT", "TITLECL.DAT"}, {1, "STAGEA.DAT", "STAGECL.DAT"},
    {2, "DUO.PAK", "DUO.PAK"},         {2, "ENDING.PAK", "ENDING.PAK"},   {3, "SHOWS.SCR", "SHOWS.SCR"},
    {4, "GALLERY.IDX", "GALLERY.IDX"},
};

// A folder with every sample file side by side, as a game's folder holds them, and
// files of no mode.
void put_game_folder(const ScratchDir& dir)
{
    ScratchDir samples;
    ASSERT_EQ(make_samples_in(samples.path), 0);
    for (int mode = 0; mode <= 4; ++mode)
        for (const auto& [name, bytes] : files_in(samples / ("mode" + std::to_string(mode)))) dir.put(name, bytes);
    const std::string text = "Copy every file to the hard disk.\r\n";
    dir.put("README.TXT", Bytes(text.begin(), text.end()));
    Bytes noise(5000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    dir.put("NOISE.BIN", noise);
}

TEST(Auto, EachGameFileIsConvertedAsItsModeConvertsIt)
{
    for (const SampleGame& game : GAMES) {
        SCOPED_TRACE(game.name);
        ScratchDir by_mode, by_auto;
        put_game_folder(by_mode);
        put_game_folder(by_auto);
        by_mode.make_dir("out");
        by_auto.make_dir("out");
        const RunResult expected = run_vormex2_in(by_mode.path, {"-M" + std::to_string(game.mode), game.shown, "out/"});
        const RunResult run = run_vormex2_in(by_auto.path, {"--auto", game.name, "out/"});
        EXPECT_EQ(run.out, printed(MSG_READ_AS_MODE, {game.shown, std::to_string(game.mode)}) + "\n" + expected.out);
        EXPECT_EQ(run.status, expected.status);
        EXPECT_EQ(files_in(by_auto / "out"), files_in(by_mode / "out"));
        EXPECT_FALSE(files_in(by_auto / "out").empty());
    }
}

TEST(Auto, AWholeFolderConvertsEachGameFileOnceAndPassesOverTheRest)
{
    ScratchDir dir;
    put_game_folder(dir);
    dir.make_dir("out");
    const RunResult run = run_vormex2_in(dir.path, {"--auto", "*.*", "out"});
    EXPECT_EQ(run.status, 0) << run.out;
    for (const char* other : {"README.TXT", "NOISE.BIN"})
        EXPECT_NE(run.out.find(printed(MSG_NOT_GAME_DATA, {other}) + "\n"), std::string::npos) << run.out;
    // Each set once, by the first of its members that the pattern matched.
    const auto count = [&](const std::string& text) {
        size_t found = 0;
        for (size_t at = 0; (at = run.out.find(text, at)) != std::string::npos; at += text.size()) ++found;
        return found;
    };
    const std::pair<const char*, const char*> read_as[] = {
        {"DUO.PAK", "2"},     {"ENDING.PAK", "2"},  {"GALLERY.IDX", "4"}, {"SCENE.A", "0"}, {"SHOWS.SCR", "3"},
        {"STAGECL.DAT", "1"}, {"STRIPES.SCR", "3"}, {"TITLECL.DAT", "1"}, {"VISTA.A", "0"},
    };
    for (const auto& [name, mode] : read_as)
        EXPECT_EQ(count(printed(MSG_READ_AS_MODE, {name, mode}) + "\n"), 1u) << name;
    for (const char* set : {"SCENE.CL", "VISTA.CL", "STAGECL.DAT", "TITLECL.DAT"})
        EXPECT_EQ(count(std::string("open ") + set + "\n"), 1u) << set;
    // The pictures of every mode, as -Mn makes them.
    dir.make_dir("each");
    for (const SampleGame& game : GAMES)
        run_vormex2_in(dir.path, {"-M" + std::to_string(game.mode), game.shown, "each"});
    const auto all = files_in(dir / "out");
    for (const auto& [name, bytes] : files_in(dir / "each"))
        EXPECT_TRUE(all.count(name) && all.at(name) == bytes) << name;
}

TEST(Auto, AFileOfNoLayoutLeavesTheStatusAsItWas)
{
    ScratchDir dir;
    dir.put("NOTES.TXT", Bytes(700, 'x'));
    const RunResult run = run_vormex2_in(dir.path, {"--auto", "NOTES.TXT"});
    EXPECT_EQ(run.out, printed(MSG_NOT_GAME_DATA, {"NOTES.TXT"}) + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir_names(dir.path), std::vector<std::string>{"NOTES.TXT"});
}

// An indexed file of exactly one screen record's length, its tables in the record's
// palette, fits both layouts as well: refused, both named, never one guessed.
TEST(Auto, AFileThatFitsTwoLayoutsAlikeIsRefused)
{
    Bytes file(73728, 0);
    const auto put_be32 = [&](size_t at, uint32_t value) {
        for (int b = 0; b < 4; ++b) file[at + static_cast<size_t>(b)] = static_cast<uint8_t>(value >> (24 - 8 * b));
    };
    for (size_t e = 0; e < 3; ++e) {
        put_be32(96 + 8 * e, static_cast<uint32_t>(1112 + 24192 * e));  // 252 rows: a pair of pictures
        put_be32(100 + 8 * e, 24192);
        put_be32(496 + 8 * e, 600);
        put_be32(500 + 8 * e, 512);
    }
    for (size_t i = 600; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i % 61);
    ScratchDir dir;
    dir.put("BOTH.DAT", file);
    const RunResult run = run_vormex2_in(dir.path, {"--auto", "BOTH.DAT"});
    EXPECT_EQ(run.out, printed(MSG_MODES_ALIKE, {"BOTH.DAT", "3, 4"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir_names(dir.path), std::vector<std::string>{"BOTH.DAT"});
}

// vormex2-pack --auto over the folder that vormex2 --auto converted: each game file
// recognised as vormex2 recognised it, once, and nothing changed.
TEST(PackAuto, AWholeFolderIsPackedInTheModesItHolds)
{
    ScratchDir dir;
    put_game_folder(dir);
    dir.make_dir("pics");
    ASSERT_EQ(run_vormex2_in(dir.path, {"--auto", "*.*", "pics/"}).status, 0);
    const auto before = files_in(dir.path);
    const RunResult run = run_pack_in(dir.path, {"--auto", "*.*", "pics/"});
    EXPECT_EQ(run.status, 0) << run.out;
    const std::pair<const char*, const char*> packed_as[] = {
        {"DUO.PAK", "2"}, {"GALLERY.IDX", "4"}, {"SCENE.A", "0"}, {"SHOWS.SCR", "3"}, {"STAGECL.DAT", "1"},
    };
    for (const auto& [name, mode] : packed_as) {
        EXPECT_NE(run.out.find(printed(MSG_PACK_AS_MODE, {name, mode}) + "\n"), std::string::npos) << name;
        EXPECT_NE(run.out.find(printed(MSG_UNCHANGED, {name})), std::string::npos) << name;
    }
    EXPECT_EQ(run.out.find("\"SCENE.CL\""), std::string::npos);  // the set once, by SCENE.A
    EXPECT_NE(run.out.find(printed(MSG_NOT_GAME_DATA, {"README.TXT"})), std::string::npos);
    EXPECT_EQ(files_in(dir.path), before);
}

// A game file that is not there takes the one mode that names its pictures as they
// are named; where several do (modes 2 and 3 both write NAME1.BMP), or none, nothing
// is written.
TEST(PackAuto, AMissingGameFileTakesTheModeItsPicturesNamesSay)
{
    ScratchDir by_auto, by_mode;
    for (const ScratchDir* dir : {&by_auto, &by_mode}) {
        put_game_folder(*dir);
        dir->make_dir("pics");
        ASSERT_EQ(run_vormex2_in(dir->path, {"--auto", "*.*", "pics/"}).status, 0);
        std::remove((*dir / "GALLERY.IDX").c_str());
        std::remove((*dir / "ENDING.PAK").c_str());
    }
    const RunResult made = run_pack_in(by_auto.path, {"--auto", "GALLERY.IDX", "pics/"});
    const RunResult expected = run_pack_in(by_mode.path, {"-M4", "GALLERY.IDX", "pics/"});
    EXPECT_EQ(made.out, printed(MSG_PACK_AS_MODE, {"GALLERY.IDX", "4"}) + "\n" + expected.out);
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(read_file(by_auto / "GALLERY.IDX"), read_file(by_mode / "GALLERY.IDX"));

    const RunResult alike = run_pack_in(by_auto.path, {"--auto", "ENDING.PAK", "pics/"});
    EXPECT_EQ(alike.out, printed(MSG_PACK_MODES_ALIKE, {"ENDING.PAK", "2, 3"}));
    EXPECT_EQ(alike.status, 1);
    const RunResult none = run_pack_in(by_auto.path, {"--auto", "NONE.PAK", "pics/"});
    EXPECT_EQ(none.out, printed(MSG_MODE_UNKNOWN, {"NONE.PAK"}));
    EXPECT_EQ(none.status, 1);
    EXPECT_FALSE(read_file(by_auto / "ENDING.PAK").has_value());
    EXPECT_FALSE(read_file(by_auto / "NONE.PAK").has_value());
}

// --list writes nothing: each file's mode, its pictures, its palettes and the bytes no
// picture reads (a screen record's padding), as recognised or as -Mn reads it.
TEST(List, EachFileIsListedAsItsModeReadsItAndNothingIsWritten)
{
    ScratchDir dir;
    put_game_folder(dir);
    const auto before = files_in(dir.path);
    const RunResult run = run_vormex2_in(dir.path, {"--list", "*.*", "out/"});
    EXPECT_NE(
        run.out.find(printed(MSG_LISTED, {"SHOWS.SCR", "3", "3 (320x224 x3)", "3", std::to_string(3 * 1536)}) + "\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(printed(MSG_LISTED_NONE, {"README.TXT"})), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("SCENE.CL"), std::string::npos) << run.out;  // the set once, by SCENE.A
    EXPECT_NE(run.out.find("\"SCENE.A\""), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 1);  // README.TXT and NOISE.BIN fit no mode
    EXPECT_EQ(files_in(dir.path), before);

    const RunResult as_mode = run_vormex2_in(dir.path, {"-M3", "--list", "DUO.PAK"});
    EXPECT_EQ(as_mode.out.rfind("\"DUO.PAK\"", 0), 0u);
    EXPECT_NE(as_mode.out.find(printed(MSG_LISTED_NOT_LAYOUT, {"DUO.PAK", "3", "1 (320x224)", "1", "0"})),
              std::string::npos)
        << as_mode.out;
    EXPECT_EQ(as_mode.status, 1);
    const RunResult one = run_vormex2_in(dir.path, {"--list", "SHOWS.SCR"});
    EXPECT_EQ(one.status, 0) << one.out;
    EXPECT_EQ(files_in(dir.path), before);
}

// vormex2-pack --list writes nothing: each game file as vormex2 --list lists it, then
// what a pack would do with each picture file.
TEST(List, PackSaysWhichPicturesDifferFromTheGameFile)
{
    ScratchDir dir;
    put_game_folder(dir);
    dir.make_dir("pics");
    ASSERT_EQ(run_vormex2_in(dir.path, {"--auto", "*.*", "pics/"}).status, 0);
    dir.put("pics/DUO2.BMP", *read_file(dir / "pics/DUO1.BMP"));  // an edit
    std::remove((dir / "pics/SHOWS3.BMP").c_str());
    dir.put("pics/GALLER_5.BMP", *read_file(dir / "pics/GALLER_1.BMP"));
    const auto before = files_in(dir.path);
    const RunResult run = run_pack_in(dir.path, {"--list", "*.*", "pics/"});
    for (const auto& [message, picture] : std::vector<std::pair<const Message*, const char*>>{
             {&MSG_LISTED_SAME, "PICS/DUO1.BMP"},
             {&MSG_LISTED_DIFFERS, "PICS/DUO2.BMP"},
             {&MSG_LISTED_SAME, "PICS/SHOWS2.BMP"},
             {&MSG_LISTED_MISSING, "PICS/SHOWS3.BMP"},
             {&MSG_LISTED_SAME, "PICS/GALLER_4.BMP"},
             {&MSG_LISTED_ADDED, "PICS/GALLER_5.BMP"},
             {&MSG_LISTED_SAME, "PICS/SCENE.BMP"},
         })
        EXPECT_NE(run.out.find(printed(*message, {picture}) + "\n"), std::string::npos) << picture << "\n" << run.out;
    EXPECT_NE(run.out.find(printed(MSG_LISTED, {"SHOWS.SCR", "3", "3 (320x224 x3)", "3", std::to_string(3 * 1536)})),
              std::string::npos);
    EXPECT_EQ(run.status, 1);  // README.TXT and NOISE.BIN fit no mode
    EXPECT_EQ(files_in(dir.path), before);
}

}  // namespace
