// vormex2-pack's command line, read as vormex2 reads it: picture files among the
// matches of a wildcard are passed over, a hint counts for the exit status, a
// destination word that names a directory is that directory, and the directory of the
// pictures is never made (a missing one holds no pictures to read).
#include <gtest/gtest.h>

#include "samples/screen_records.h"
#include "tests/support/expected_text.h"
#include "tests/support/pack_trips.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

Bytes one_screen(int seed)
{
    return screen_record(rainbow_palette(seed), draw_picture(Drawing::RINGS, 320, 224, seed));
}

std::string picture_not_found_text(const std::string& path_upper)
{
    return "\"" + path_upper + "\" : " + cp932("画像ファイルがみつかりません。\n");
}

std::string not_packed_text(const std::string& path_upper)
{
    return "\"" + path_upper + "\" : " + cp932("書き込みを中止しました（既存のファイルはそのままです）\n");
}

std::string destination_hint(const std::string& word_upper)
{
    return "\"" + word_upper + "\" : " + cp932("出力先ではありません（ワイルドカードは引用符で囲んでください）\n");
}

// A game file and the picture that vormex2 wrote for it, side by side, with a PNG.
void put_game_file_and_pictures(const ScratchDir& dir)
{
    dir.put("OPENING.SCR", one_screen(0));
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "OPENING.SCR"}).status, 0);  // OPENIN1.BMP
    dir.put("NOTE.PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
}

TEST(PackCommand, PicturesAmongTheMatchesAreNotWritten)
{
    ScratchDir dir;
    put_game_file_and_pictures(dir);
    const Bytes picture = *read_file(dir / "OPENIN1.BMP");
    // In byte order: NOTE.PNG, OPENIN1.BMP, OPENING.SCR.
    const RunResult run = run_pack_in(dir.path, {"-M3", "*.*"});
    EXPECT_EQ(run.out, picture_not_packed_text("NOTE.PNG") + picture_not_packed_text("OPENIN1.BMP") +
                           "open OPENIN1.BMP\n" + unchanged_text("OPENING.SCR"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir / "OPENIN1.BMP"), picture);
}

TEST(PackCommand, WordsAsVormex2ReadsThem)
{
    ScratchDir dir;
    dir.put("OPENING.SCR", one_screen(0));
    dir.make_dir("pics");
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "OPENING.SCR", "pics"}).status, 0);  // pics/OPENIN1.BMP
    dir.put("OTHER.SCR", one_screen(1));
    struct WordCase {
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    const std::string own = TOOL_ON_WINDOWS ? "\\" : "/";  // the host's separator for a word without one
    const WordCase cases[] = {
        // A directory named without its final separator.
        {{"-M3", "OPENING.SCR", "pics"}, "open PICS" + own + "OPENIN1.BMP\n" + unchanged_text("OPENING.SCR"), 0},
        // A destination word that names a file: the hint, then the current directory,
        // which holds no picture.
        {{"-M3", "OPENING.SCR", "OTHER.SCR"},
         destination_hint("OTHER.SCR") + picture_not_found_text("OPENIN1.BMP") + not_packed_text("OPENING.SCR"),
         1},
        // A directory of pictures that is not there is not made.
        {{"-M3", "OPENING.SCR", "missing/"},
         picture_not_found_text("MISSING/OPENIN1.BMP") + not_packed_text("OPENING.SCR"),
         1},
    };
    for (const WordCase& c : cases) {
        const RunResult run = run_pack_in(dir.path, c.args);
        EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args);
    }
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"OPENING.SCR", "OTHER.SCR", "pics"}));
}

TEST(PackCommand, HelpAndVersion)
{
    ScratchDir dir;
    const RunResult help = run_pack_in(dir.path, {"--help"});
    EXPECT_TRUE(help.out.starts_with("Usage: vormex2-pack -Mn ")) << help.out;
    for (const char* option : {"--out=DIR", "--backup", "--keep-palette", "--quiet", "--help", "--version", "--"})
        EXPECT_NE(help.out.find("  " + std::string(option) + " "), std::string::npos) << option;
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(run_pack_in(dir.path, {"/?"}).out, help.out);
    EXPECT_EQ(run_pack_in(dir.path, {"-M3", "-h"}).out, help.out);
    EXPECT_EQ(run_pack_in(dir.path, {"--png", "-h"}).out, unknown_option_text("--png"));  // not its own
    const RunResult version = run_pack_in(dir.path, {"--version"});
    EXPECT_EQ(version.out, version_text("vormex2-pack"));
    EXPECT_EQ(version.status, 0);
}

}  // namespace

namespace {

// Packs pics/ into A.SCR with the pictures edited anew (seed), so that the game file is
// replaced; the backups' names afterwards.
std::vector<std::string> backups_after(const ScratchDir& dir, const std::vector<std::string>& options, int seed,
                                       const std::vector<std::string>& environment = {})
{
    put_picture(dir, "pics/A1.BMP", random_picture(320, 224, static_cast<uint32_t>(seed)), rainbow_palette(0));
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-M3", "A.SCR", "pics/"});
    RunOptions run_options;
    run_options.program = Program::PACK;
    run_options.cwd = dir.path;
    run_options.environment = environment;
    EXPECT_EQ(run_vormex2(args, run_options).status, 0);
    std::vector<std::string> names;
    for (const std::string& name : dir_names(dir.path))
        if (name.starts_with("A.SCR") && name != "A.SCR") names.push_back(name);
    return names;
}

}  // namespace

TEST(PackCommand, BackupsAreNamedAsCpAndMvNameThem)
{
    using Names = std::vector<std::string>;
    struct BackupCase {
        std::vector<std::string> options;
        std::vector<std::string> environment;
        Names first, second;  // the backups after one pack, and after a second one
    };
    const BackupCase cases[] = {
        {{"--backup"}, {}, {"A.SCR~"}, {"A.SCR~"}},
        {{"--backup=simple"}, {}, {"A.SCR~"}, {"A.SCR~"}},
        {{"--backup=never"}, {"VERSION_CONTROL=numbered"}, {"A.SCR~"}, {"A.SCR~"}},
        {{"--backup=numbered"}, {}, {"A.SCR.~1~"}, {"A.SCR.~1~", "A.SCR.~2~"}},
        {{"--backup=t"}, {}, {"A.SCR.~1~"}, {"A.SCR.~1~", "A.SCR.~2~"}},
        {{"--backup"}, {"VERSION_CONTROL=numbered"}, {"A.SCR.~1~"}, {"A.SCR.~1~", "A.SCR.~2~"}},
        {{"--backup=existing"}, {}, {"A.SCR~"}, {"A.SCR~"}},
        {{"--backup=nil"}, {}, {"A.SCR~"}, {"A.SCR~"}},
        {{"--backup=none"}, {}, {}, {}},
        {{"--backup=off"}, {"VERSION_CONTROL=numbered"}, {}, {}},
        {{}, {"VERSION_CONTROL=numbered"}, {}, {}},
    };
    for (const BackupCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options) + " " + ::testing::PrintToString(c.environment));
        ScratchDir dir;
        dir.put("A.SCR", one_screen(0));
        dir.make_dir("pics");
        ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "A.SCR", "pics/"}).status, 0);
        EXPECT_EQ(backups_after(dir, c.options, 1, c.environment), c.first);
        EXPECT_EQ(backups_after(dir, c.options, 2, c.environment), c.second);
    }
    // existing: numbered once numbered backups of the file are there.
    ScratchDir dir;
    dir.put("A.SCR", one_screen(0));
    dir.put("A.SCR.~3~", one_screen(1));
    dir.make_dir("pics");
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "A.SCR", "pics/"}).status, 0);
    EXPECT_EQ(backups_after(dir, {"--backup=existing"}, 1), (Names{"A.SCR.~3~", "A.SCR.~4~"}));
    // Another word is no control.
    const RunResult refused = run_pack_in(dir.path, {"--backup=sometimes", "-M3", "A.SCR", "pics/"});
    EXPECT_EQ(refused.status, 255);
    EXPECT_EQ(refused.out, unknown_option_text("--backup=sometimes"));
}
