// The command line as a user meets it: usage, mode selection, patterns that find
// nothing, the hints for the traps of a POSIX shell, and the exit status.
#include <gtest/gtest.h>

#include <span>

#include "samples/screen_records.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

struct CommandCase {
    std::vector<std::string> args;
    std::string expected_out;
    int expected_status;
};

// Runs every case's command line in `dir`: the console bytes and the exit status.
void expect_outcomes(const ScratchDir& dir, std::span<const CommandCase> cases)
{
    for (const CommandCase& c : cases) {
        const RunResult run = run_vormex2_in(dir.path, c.args);
        EXPECT_EQ(run.out, c.expected_out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.expected_status) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, ChecksInputBeforeModeAndEndsWithTheirStatus)
{
    ScratchDir dir;
    const CommandCase cases[] = {
        {{}, usage_text(), 255},
        {{"-M3"}, usage_text(), 255},  // options alone: no input pattern
        {{"-M3", "-Q", "/D"}, usage_text(), 255},
        {{"X.CL"}, no_mode_text(), 255},
        {{"-M", "X.CL"}, no_mode_text(), 255},  // no number after the letter
        {{"-Mx", "X.CL"}, no_mode_text(), 255},
        {{"-M255", "X.CL"}, no_mode_text(), 255},       // 255 is "no mode"
        {{"-M3", "-Mx", "X.CL"}, no_mode_text(), 255},  // a later option overrides
        {{"-M", "-M3"}, usage_text(), 255},
    };
    expect_outcomes(dir, cases);
}

TEST(CommandLine, PatternThatFindsNothingIsShownUpperCased)
{
    ScratchDir dir;
    dir.make_dir("data");
    dir.make_dir("data/SUB.SCR");  // a directory is never found
    dir.put("data/.HIDDEN.SCR", Bytes(10));
    const CommandCase cases[] = {
        {{"-M3", "c:\\data\\*.cl"}, not_found_text("C:\\DATA\\*.CL"), 1},
        {{"-M3", "data/*.scr"}, not_found_text("DATA/*.SCR"), 1},
        {{"-M3", "nowhere/*.*"}, not_found_text("NOWHERE/*.*"), 1},  // no such directory
        {{"-m3", "-Q", "x.cl", "out\\"}, not_found_text("X.CL"), 1},
    };
    expect_outcomes(dir, cases);
}

TEST(CommandLine, ModesOutsideTheTableAreNoMode)
{
    ScratchDir dir;
    dir.put("A.SCR", Bytes(73728, 1));
    dir.put("B.SCR", Bytes(73728, 2));
    for (const char* mode : {"-M7", "-M-1", "-M5", "-M9", "-M65535"}) {
        const RunResult run = run_vormex2_in(dir.path, {mode, "*.SCR"});
        EXPECT_EQ(run.out, no_mode_text()) << mode;
        EXPECT_EQ(run.status, 255) << mode;
    }
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"A.SCR", "B.SCR"}));
}

Bytes one_screen()
{
    return screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0));
}

std::string destination_hint(const std::string& word_upper)
{
    return "\"" + word_upper + "\" : " + cp932("出力先ではありません（ワイルドカードは引用符で囲んでください）\n");
}

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A hint tells of a word that the user meant and the run did not use: the run goes on
// without it, and ends with status 1.
TEST(CommandLine, HintsForTheTrapsOfAShellComeFirstOnceAWord)
{
    ScratchDir dir;
    for (const char* name : {"A.SCR", "B.SCR", "C.SCR"}) dir.put(name, one_screen());
    dir.make_dir("out");
    const CommandCase cases[] = {
        // `vormex2 -M3 *.SCR` unquoted: the later names stand where the destination goes,
        // the last of them counts (it names no directory: the current one).
        {{"-M3", "A.SCR", "b.scr", "C.SCR", "C.SCR"},
         destination_hint("B.SCR") + destination_hint("C.SCR") + "open A.SCR\n-->A1.BMP\n",
         1},
        // A directory is a destination, and a pattern is no file: no hint.
        {{"-M3", "*.SCR", "out/"},
         "open A.SCR\n-->OUT/A1.BMP\nopen B.SCR\n-->OUT/B1.BMP\nopen C.SCR\n-->OUT/C1.BMP\n",
         0},
        // Once, however often it stands; an absolute path too.
        {{"-M3", "A.SCR", dir / "B.SCR", dir / "B.SCR"},
         destination_hint(upper(dir / "B.SCR")) + "open A.SCR\n-->" + upper(dir.path) + "/A1.BMP\n",
         1},
    };
    expect_outcomes(dir, cases);
}

// A word that begins with '/' is a file word where it is an absolute path: it holds a
// second '/', which no DOS option does, or names an existing file or directory.
TEST(CommandLine, AbsolutePathsArePatternsAndDestinations)
{
    ScratchDir dir;
    dir.put("A.SCR", one_screen());
    dir.put("-A.SCR", one_screen());
    dir.make_dir("out");
    const std::string at = upper(dir.path);
    const CommandCase cases[] = {
        {{"-M3", dir / "A.SCR"}, "open " + (dir / "A.SCR") + "\n-->A1.BMP\n", 0},
        {{"-M3", dir / "?.SCR", dir / "out/"}, "open " + (dir / "A.SCR") + "\n-->" + at + "/OUT/A1.BMP\n", 0},
        {{"-M3", "A.SCR", dir / "out"}, "open A.SCR\n-->" + at + "/OUT/A1.BMP\n", 0},
        // A destination that is not there is made.
        {{"-M3", "A.SCR", dir / "new/sub/"},
         destination_created_text(at + "/NEW/SUB/") + "open A.SCR\n-->" + at + "/NEW/SUB/A1.BMP\n",
         0},
        // A pattern whose directory is not there, and an existing directory, which holds
        // no second '/': file words, which find nothing.
        {{"-M3", "/nowhere-at-all/A.SCR"}, not_found_text("/NOWHERE-AT-ALL/A.SCR"), 1},
        {{"-M3", "/"}, not_found_text("/"), 1},
        // The DOS options hold no second '/'.
        {{"/M3", "A.SCR"}, "open A.SCR\n-->A1.BMP\n", 0},
        {{"/m3", "/Q", "A.SCR"}, "open A.SCR\n-->A1.BMP\n", 0},
        {{"-M3", "/M3/", "out/"}, not_found_text("/M3/"), 1},  // a second '/': a pattern
        // After "--" every word is a file word.
        {{"-M3", "--", "-A.SCR", "out/"}, "open -A.SCR\n-->OUT/-A1.BMP\n", 0},
        {{"--", "-M3"}, no_mode_text(), 255},
    };
    expect_outcomes(dir, cases);
}

// The words that begin with "--", of both programs: each program's own, and every other
// one refused (status 255) before anything is read or written.
TEST(CommandLine, LongOptionsOfEachProgramAndTheRestRefused)
{
    ScratchDir dir;
    dir.put("A.SCR", one_screen());
    dir.make_dir("out");
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "A.SCR"}).status, 0);  // A1.BMP, which the pack tool reads
    const Bytes game_file = *read_file(dir / "A.SCR");
    struct WordCase {
        Program program;
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    const Program V = Program::CONVERTER, P = Program::PACK;
    const WordCase cases[] = {
        // Refused: misspelt, another program's, a value where none is taken or none
        // where one is; whatever else the command line holds.
        {V, {"--pgn", "-M3", "A.SCR"}, unknown_option_text("--pgn"), 255},
        {V, {"-M3", "A.SCR", "--verison"}, unknown_option_text("--verison"), 255},
        {V, {"-M3", "--out=out/", "A.SCR"}, unknown_option_text("--out=out/"), 255},
        {V, {"-M3", "--png=yes", "A.SCR"}, unknown_option_text("--png=yes"), 255},
        {V, {"--x", "--y"}, unknown_option_text("--x"), 255},  // the first one
        {V, {"---", "-M3", "A.SCR"}, unknown_option_text("---"), 255},
        {P, {"--bakup", "-M3", "A.SCR"}, unknown_option_text("--bakup"), 255},
        {P, {"--keep-palete", "-M3", "A.SCR"}, unknown_option_text("--keep-palete"), 255},
        {P, {"--png", "-M3", "A.SCR"}, unknown_option_text("--png"), 255},
        {P, {"-M3", "A.SCR", "--out"}, unknown_option_text("--out"), 255},  // no value
        {P, {"--out=", "-M3", "A.SCR"}, unknown_option_text("--out="), 255},
        {P, {"--backup=yes", "-M3", "A.SCR"}, unknown_option_text("--backup=yes"), 255},
        // Taken; single-dash words other than -Mn, -h, -? and -V change nothing.
        {V, {"--png", "-M3", "-x", "A.SCR", "out/"}, "open A.SCR\n-->OUT/A1.PNG\n", 0},
        {V, {"-M3", "--quiet", "A.SCR"}, summary_text(1, 1, 0), 0},
        {P, {"--backup", "--keep-palette", "-M3", "A.SCR"}, "open A1.BMP\n" + unchanged_text("A.SCR"), 0},
        {P, {"--out", "out/", "-M3", "A.SCR"}, "open A1.BMP\n-->OUT/A.SCR\n", 0},  // --out DIR is --out=DIR
        {P, {"-M3", "--out=out/", "A.SCR"}, "open A1.BMP\n-->OUT/A.SCR\n", 0},
        {P, {"-M3", "--quiet", "A.SCR"}, pack_summary_text(1, 1, 0), 0},
    };
    for (const WordCase& c : cases) {
        RunOptions options;
        options.program = c.program;
        options.cwd = dir.path;
        const RunResult run = run_vormex2(c.args, options);
        EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args);
    }
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"A.SCR", "A1.BMP", "out"}));
    EXPECT_EQ(dir_names(dir / "out"), (std::vector<std::string>{"A.SCR", "A1.PNG"}));
    EXPECT_EQ(read_file(dir / "A.SCR"), game_file);
}

TEST(CommandLine, ExitStatusTellsHowTheRunEnded)
{
    ScratchDir dir;
    dir.put("A.SCR", one_screen());
    struct StatusCase {
        const char* what;
        std::vector<std::string> args;
        bool interrupted;
        int status;
    };
    const StatusCase cases[] = {
        {"every match converted to its end", {"-M3", "*.SCR"}, false, 0},
        {"an error message (a destination that cannot be made)", {"-M3", "*.SCR", "A.SCR/"}, false, 1},
        {"a hint (a destination word that names a file)", {"-M3", "*.SCR", "A.SCR"}, false, 1},
        {"a match without a picture", {"-M4", "*.SCR"}, false, 1},
        {"the help", {"--help"}, false, 0},
        {"the version", {"-M3", "--version", "*.SCR"}, false, 0},
        {"nothing matched", {"-M3", "*.CL"}, false, 1},
        {"an abort", {"-M3", "*.SCR"}, true, 1},
        {"no input pattern", {"-M3"}, false, 255},
        {"no mode", {"*.SCR"}, false, 255},
        {"a mode outside the table", {"-M5", "*.SCR"}, false, 255},
    };
    for (const StatusCase& c : cases) {
        RunOptions options;
        options.cwd = dir.path;
        // Wine drops a Ctrl+C pending before its own start: on Windows the abort is the
        // key, byte 3.
        options.interrupt_at_start = c.interrupted && !TOOL_ON_WINDOWS;
        if (c.interrupted && TOOL_ON_WINDOWS) {
            options.input = StandardInput::BYTES;
            options.input_bytes = {3};
        }
        EXPECT_EQ(run_vormex2(c.args, options).status, c.status) << c.what;
    }
}

}  // namespace
