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

std::string option_hint(const std::string& word)
{
    return "\"" + word +
           "\" : " + cp932("オプションとして扱いました。絶対パスはドライブ名を付けてください（例 C:/...）\n");
}

// A hint tells of a word that the user meant and the run did not use: the run goes on
// without it, and ends with status 1.
TEST(CommandLine, HintsForTheTrapsOfAShellComeFirstOnceAWord)
{
    ScratchDir dir;
    for (const char* name : {"A.SCR", "B.SCR", "C.SCR"}) dir.put(name, one_screen());
    dir.make_dir("out");
    const std::string absolute = dir / "A.SCR";
    const std::string absolute_pattern = dir / "*.SCR";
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
        // An absolute path is taken for an option, before anything else, also before the
        // usage text; once, however often it stands.
        {{"-M3", absolute, absolute}, option_hint(absolute) + usage_text(), 255},
        // A pattern never exists as a path; its directory does.
        {{"-M3", absolute_pattern, "A.SCR"}, option_hint(absolute_pattern) + "open A.SCR\n-->A1.BMP\n", 1},
        {{"-M3", "/nowhere-at-all/A.SCR", "A.SCR"}, "open A.SCR\n-->A1.BMP\n", 0},
        {{"-M3", "/M3/", "A.SCR"}, "open A.SCR\n-->A1.BMP\n", 0},  // an option with a '/' in it
    };
    expect_outcomes(dir, cases);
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
