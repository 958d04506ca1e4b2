// --quiet, for a batch of many files: only the lines of problems, each after the
// progress text it belongs to, then one line that sums the run up, in both languages;
// the default output as it was.
#include <gtest/gtest.h>

#include "samples/screen_records.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

Bytes screens(int count)
{
    Bytes file;
    for (int i = 0; i < count; ++i) {
        const Bytes record = screen_record(rainbow_palette(i), draw_picture(Drawing::RINGS, 320, 224, i));
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

RunResult run_in(const ScratchDir& dir, Program program, const std::vector<std::string>& args, const char* locale)
{
    RunOptions options;
    options.program = program;
    options.cwd = dir.path;
    options.environment = {std::string("LC_ALL=") + locale};
    return run_vormex2(args, options);
}

TEST(Quiet, OnlyTheProblemsThenTheSummaryInBothLanguages)
{
    ScratchDir dir;
    dir.put("A.SCR", screens(1));
    dir.put("B.SCR", screens(2));
    dir.put("EMPTY.SCR", {});
    dir.make_dir("taken/A1.BMP");  // a directory where a picture would go: the open error
    const Program V = Program::CONVERTER, P = Program::PACK;
    struct QuietCase {
        Program program;
        std::vector<std::string> args;
        std::string japanese;  // LC_ALL=C: the code page 932 bytes
        std::string english;
        int status;
    };
    const QuietCase cases[] = {
        // The line of the destination made and every progress line are left out; the
        // problem follows the input's "open" line.
        {V,
         {"--quiet", "-M3", "*.SCR", "out/"},
         "open EMPTY.SCR\n" + no_picture_text("EMPTY.SCR") + summary_text(3, 3, 1),
         "open EMPTY.SCR\n\"EMPTY.SCR\" : no picture in this file\n3 pictures written from 3 files, 1 problem\n",
         1},
        {V, {"-M3", "A.SCR", "--quiet"}, summary_text(1, 1, 0), "1 picture written from 1 file, 0 problems\n", 0},
        // A problem that ends an output's line keeps that line's start.
        {V,
         {"--quiet", "-M3", "A.SCR", "taken/"},
         "-->TAKEN/A1.BMP" + open_error_text("TAKEN/A1.BMP") + summary_text(0, 1, 1),
         "-->TAKEN/A1.BMP\"TAKEN/A1.BMP\" : file open error\n0 pictures written from 1 file, 1 problem\n",
         1},
        {V,
         {"--quiet", "-M3", "*.CL"},
         not_found_text("*.CL") + summary_text(0, 0, 1),
         "\"*.CL\" : file not found.\n0 pictures written from 0 files, 1 problem\n",
         1},
        // A refused command line is its message alone.
        {V, {"--quiet", "--qiuet", "-M3", "A.SCR"}, unknown_option_text("--qiuet"), "", 255},
        // vormex2-pack: the refusal and what came of it (counted once), then its summary.
        {P,
         {"--quiet", "-M3", "B.SCR", "missing/"},
         cp932("\"MISSING/B1.BMP\" : 画像ファイルがみつかりません。\n\"MISSING/B2.BMP\" : "
               "画像ファイルがみつかりません。\n\"B.SCR\" : 書き込みを中止しました（既存のファイルはそのままです）\n") +
             pack_summary_text(0, 0, 2),
         "\"MISSING/B1.BMP\" : picture file not found.\n\"MISSING/B2.BMP\" : picture file not found.\n\"B.SCR\" : "
         "nothing written (the existing files are unchanged)\n0 pictures packed into 0 game files, 2 problems\n",
         1},
        {P,
         {"--quiet", "-M3", "?.SCR", "out/"},
         pack_summary_text(3, 2, 0),
         "3 pictures packed into 2 game files, 0 problems\n",
         0},
    };
    for (const QuietCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const RunResult japanese = run_in(dir, c.program, c.args, "C");
        EXPECT_EQ(japanese.out, c.japanese);
        EXPECT_EQ(japanese.status, c.status);
        if (c.english.empty()) continue;
        const RunResult english = run_in(dir, c.program, c.args, "en_US.UTF-8");
        EXPECT_EQ(english.out, c.english);
        EXPECT_EQ(english.status, c.status);
    }
}

// Without --quiet the output is as it was: to a pipe or a file no summary line follows.
TEST(Quiet, WithoutItNoSummaryLineOffATerminal)
{
    ScratchDir dir;
    dir.put("A.SCR", screens(1));
    dir.put("EMPTY.SCR", {});
    const RunResult run = run_in(dir, Program::CONVERTER, {"-M3", "*.SCR"}, "C");
    EXPECT_EQ(run.out, "open A.SCR\n-->A1.BMP\nopen EMPTY.SCR\n" + no_picture_text("EMPTY.SCR"));
    EXPECT_EQ(run.status, 1);
}

}  // namespace
