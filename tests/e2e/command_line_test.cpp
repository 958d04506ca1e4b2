// The command line as a user meets it: usage, mode selection, patterns that find
// nothing, and the exit status.
#include <gtest/gtest.h>

#include "tests/support/expected_text.h"
#include "tests/support/bmp_files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

struct CommandCase {
    std::vector<std::string> args;
    std::string expected_out;
    int expected_status;
};

TEST(CommandLine, ChecksInputBeforeModeAndEndsWithTheirStatus)
{
    ScratchDir dir;
    const CommandCase cases[] = {
        {{}, usage_text(), 255},
        {{"-M3"}, usage_text(), 255},               // options alone: no input pattern
        {{"-M3", "-Q", "/D"}, usage_text(), 255},
        {{"X.CL"}, no_mode_text(), 255},
        {{"-M", "X.CL"}, no_mode_text(), 255},      // no number after the letter
        {{"-Mx", "X.CL"}, no_mode_text(), 255},
        {{"-M255", "X.CL"}, no_mode_text(), 255},   // 255 is "no mode"
        {{"-M3", "-Mx", "X.CL"}, no_mode_text(), 255},  // a later option overrides
        {{"-M", "-M3"}, usage_text(), 255},
    };
    for (const CommandCase& c : cases) {
        const RunResult run = run_vormex2_in(dir.path, c.args);
        EXPECT_EQ(run.out, c.expected_out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.expected_status) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, PatternThatFindsNothingIsShownUpperCased)
{
    ScratchDir dir;
    dir.make_dir("data");
    dir.make_dir("data/SUB.SCR");  // a directory is never found
    dir.put("data/.HIDDEN.SCR", Bytes(10));
    const CommandCase cases[] = {
        {{"-M3", "c:\\data\\*.cl"}, not_found_text("C:\\DATA\\*.CL"), 0},
        {{"-M3", "data/*.scr"}, not_found_text("DATA/*.SCR"), 0},
        {{"-M3", "nowhere/*.*"}, not_found_text("NOWHERE/*.*"), 0},  // no such directory
        {{"-m3", "-Q", "x.cl", "out\\"}, not_found_text("X.CL"), 0},
    };
    for (const CommandCase& c : cases) {
        const RunResult run = run_vormex2_in(dir.path, c.args);
        EXPECT_EQ(run.out, c.expected_out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.expected_status);
    }
}

TEST(CommandLine, ModesOutsideTheTableConvertNothingSilently)
{
    ScratchDir dir;
    dir.put("A.SCR", Bytes(73728, 1));
    dir.put("B.SCR", Bytes(73728, 2));
    for (const char* mode : {"-M7", "-M-1", "-M9", "-M65535"}) {
        const RunResult run = run_vormex2_in(dir.path, {mode, "*.SCR"});
        EXPECT_EQ(run.out, "") << mode;
        EXPECT_EQ(run.status, 0) << mode;
    }
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"A.SCR", "B.SCR"}));
}

}  // namespace
