// Mode 3 end to end: screen-record files into numbered 320 x 224 BMP files, the
// destinations, the abort keys and the failures a user can meet.
#include <gtest/gtest.h>

#include <csignal>

#include "dos/path.h"
#include "samples/screen_records.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

Picture screen_picture(int variant)
{
    const Drawing drawings[] = {Drawing::GRADIENT, Drawing::CHECKERBOARD, Drawing::RINGS, Drawing::STRIPES};
    return draw_picture(drawings[variant % 4], 320, 224, variant);
}

// A file of `records` padded screen records, record r drawn with variant r.
Bytes screen_file(int records)
{
    Bytes file;
    for (int r = 0; r < records; ++r) append(file, screen_record(rainbow_palette(r), screen_picture(r)));
    return file;
}

std::string converted(const std::string& bmp_path)
{
    return "-->" + bmp_path + "\n";
}

void expect_screen(const std::string& path, int variant)
{
    const std::optional<BmpFile> bmp = read_bmp(path);
    ASSERT_TRUE(bmp) << path;
    EXPECT_EQ(bmp->file_size, 72758u);
    EXPECT_EQ(bmp->picture.pixels, screen_picture(variant).pixels) << path;
    EXPECT_EQ(check_decoded(path, screen_picture(variant), rainbow_palette(variant)), "") << path;
}

TEST(Mode3, EveryRecordBecomesANumberedBmp)
{
    ScratchDir dir;
    dir.put("SHOW.SCR", screen_file(2));  // 147456 bytes: the third palette read gets nothing
    const RunResult run = run_vormex2_in(dir.path, {"-M3", "SHOW.SCR"});
    EXPECT_EQ(run.out, "open SHOW.SCR\n" + converted("SHOW1.BMP") + converted("SHOW2.BMP"));
    EXPECT_EQ(run.status, 0);
    expect_screen(dir / "SHOW1.BMP", 0);
    expect_screen(dir / "SHOW2.BMP", 1);
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"SHOW.SCR", "SHOW1.BMP", "SHOW2.BMP"}));
}

TEST(Mode3, RecordsWithoutPaddingAndCutShort)
{
    ScratchDir dir;
    // One record without its padding converts as with it.
    dir.put("BARE.SCR", screen_record(rainbow_palette(0), screen_picture(0), false));
    // A record cut inside its patterns: what was not read stays index 0.
    Bytes cut = screen_record(rainbow_palette(1), screen_picture(1), false);
    cut.resize(512 + 64 * 41 + 20);
    dir.put("CUT.SCR", cut);
    dir.put("EMPTY.SCR", {});
    dir.put("TINY.SCR", Bytes(511, 0x11));  // a palette one byte short: nothing to convert
    const RunResult run = run_vormex2_in(dir.path, {"-M3", "*.SCR"});
    EXPECT_EQ(run.out, "open BARE.SCR\n" + converted("BARE1.BMP") + "open CUT.SCR\n" + converted("CUT1.BMP") +
                           "open EMPTY.SCR\n" + no_picture_text("EMPTY.SCR") + "open TINY.SCR\n" +
                           no_picture_text("TINY.SCR"));
    EXPECT_EQ(run.status, 1);
    expect_screen(dir / "BARE1.BMP", 0);

    const std::optional<BmpFile> bmp = read_bmp(dir / "CUT1.BMP");
    ASSERT_TRUE(bmp);
    Picture expected{320, 224, Bytes(320 * 224, 0)};
    const Picture source = screen_picture(1);
    // Patterns 0..40 arrived whole, pattern 41 has its first 20 bytes (2 rows and 4 pixels).
    for (int p = 0; p <= 41; ++p)
        for (int b = 0; b < (p < 41 ? 64 : 20); ++b) {
            const int x = (p % 40) * 8 + b % 8, y = (p / 40) * 8 + b / 8;
            expected.pixels[y * 320 + x] = source.at(x, y);
        }
    EXPECT_EQ(bmp->picture.pixels, expected.pixels);
}

TEST(Mode3, BaseNamesAreCutToSixBytesBeforeTheNumber)
{
    ScratchDir dir;
    dir.put("OPENING.SCR", screen_file(10));
    const RunResult run = run_vormex2_in(dir.path, {"-M3", "opening.scr"});
    std::string expected = "open OPENING.SCR\n";
    for (int n = 1; n <= 10; ++n) expected += converted("OPENIN" + std::to_string(n) + ".BMP");
    EXPECT_EQ(run.out, expected);
    expect_screen(dir / "OPENIN10.BMP", 9);
}

TEST(Mode3, DestinationsAndLowerCaseDirectories)
{
    ScratchDir dir;
    dir.put("data/title.scr", screen_file(1));
    dir.make_dir("out");
    dir.make_dir("second");
    const std::string own = TOOL_ON_WINDOWS ? "\\" : "/";  // the host's separator for a word without one
    struct DestinationCase {
        std::vector<std::string> args;
        std::string out;
        std::string written;  // where the BMP lands, below the scratch directory; empty: nowhere
        int status = 0;
    };
    const DestinationCase cases[] = {
        // The upper-cased path finds the lower-case directory it names.
        {{"-M3", "data/*.scr", "out/"}, "open data/title.scr\n" + converted("OUT/TITLE1.BMP"), "out/TITLE1.BMP"},
        {{"-M3", "data\\*.SCR", "out\\"}, "open data\\title.scr\n" + converted("OUT\\TITLE1.BMP"), "out/TITLE1.BMP"},
        // Several destinations: the last counts; options may stand anywhere.
        {{"data/*.scr", "out/", "-M3", "second/"},
         "open data/title.scr\n" + converted("SECOND/TITLE1.BMP"),
         "second/TITLE1.BMP"},
        // A word that names an existing directory (found without regard to case) is that
        // directory, with or without its final separator, which is the host's own where
        // the word has none; a word that names nothing is the directory it spells, made
        // as typed.
        {{"-M3", "data/*.scr", "Second"},
         "open data/title.scr\n" + converted("SECOND" + own + "TITLE1.BMP"),
         "second/TITLE1.BMP"},
        {{"-M3", "data/*.scr", "data/../out"},
         "open data/title.scr\n" + converted("DATA/../OUT/TITLE1.BMP"),
         "out/TITLE1.BMP"},
        {{"-M3", "data/*.scr", "third"},
         destination_created_text("THIRD" + own) + "open data/title.scr\n" + converted("THIRD" + own + "TITLE1.BMP"),
         "third/TITLE1.BMP"},
    };
    // Drives: this host has one tree, and a drive is dropped. On Windows drives are real:
    // C: names another drive than the scratch directory's, and a drive alone is that
    // drive's working directory.
    std::vector<DestinationCase> all(std::begin(cases), std::end(cases));
    const std::string drive = TOOL_ON_WINDOWS ? HOST_ROOT_DRIVE : "C:";
    if (TOOL_ON_WINDOWS) {
        all.push_back({{"-M3", "C:data/*.scr", "D:"}, not_found_text("C:DATA/*.SCR"), "", 1});
        all.push_back({{"-M3", drive + "data/*.scr", drive},
                       "open " + drive + "data/title.scr\n" + converted(drive + "TITLE1.BMP"),
                       "TITLE1.BMP"});
    } else {
        all.push_back(
            {{"-M3", "C:data/*.scr", "D:"}, "open C:data/title.scr\n" + converted("D:TITLE1.BMP"), "TITLE1.BMP"});
    }
    // An absolute path needs a drive in front, since a word beginning with '/' is an
    // option; its upper-cased output path still finds the scratch directory.
    const std::string absolute_out = drive + upper_cased(dir.path) + "/OUT/TITLE1.BMP";
    all.push_back({{"-M3", drive + dir.path + "/data/*.scr", drive + dir.path + "/out/"},
                   "open " + drive + dir.path + "/data/title.scr\n" + converted(absolute_out),
                   "out/TITLE1.BMP"});
    if (TOOL_ON_WINDOWS) {  // a drive alone lists that drive's working directory
        all.push_back({{"-M3", drive + "*.scr", drive + "../out/"},
                       "open " + drive + "title.scr\n" + converted(drive + "../OUT/TITLE1.BMP"),
                       "out/TITLE1.BMP"});
    }
    for (const DestinationCase& c : all) {
        // The drive-alone case runs in data/, where its pattern finds the file.
        const bool in_data = c.args[1].size() > 2 && c.args[1][1] == ':' && c.args[1][2] == '*';
        const RunResult run = run_vormex2_in(in_data ? dir / "data" : dir.path, c.args);
        EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args);
        if (c.written.empty()) continue;
        expect_screen(dir / c.written, 0);
        std::remove((dir / c.written).c_str());
    }
}

TEST(Mode3, OutputThatCannotBeCreatedStopsEachFileButNotTheBatch)
{
    ScratchDir dir;
    dir.put("A.SCR", screen_file(2));
    dir.put("B.SCR", screen_file(1));
    for (const char* taken : {"A1.BMP", "B1.BMP"}) dir.make_dir(taken);  // directories where the pictures go
    const RunResult run = run_vormex2_in(dir.path, {"-M3", "*.SCR"});
    EXPECT_EQ(run.out, "open A.SCR\n-->A1.BMP" + open_error_text("A1.BMP") + "open B.SCR\n-->B1.BMP" +
                           open_error_text("B1.BMP"));
    EXPECT_EQ(run.status, 1);
}

struct AbortCase {
    const char* what;
    Bytes keys;            // standard input, one key a poll
    bool interrupt_first;  // a Ctrl+C pending when the run starts
    std::string out;
};

TEST(Mode3, CtrlCEndsTheFileAndASecondOneTheBatch)
{
    ScratchDir dir;
    dir.put("A.SCR", screen_file(2));
    dir.put("B.SCR", screen_file(1));
    const std::string a_stopped = "open A.SCR\n" + converted("A1.BMP") + abort_text();
    const std::string a_whole = "open A.SCR\n" + converted("A1.BMP") + converted("A2.BMP");
    const std::string b_whole = "open B.SCR\n" + converted("B1.BMP");
    const AbortCase cases[] = {
        {"byte 3 read by the file's poll", {3}, false, a_stopped + b_whole},
        {"a second byte 3 read by the batch poll", {3, 3}, false, a_stopped + abort_text()},
        {"other keys are swallowed", {'x', 'y', 3}, false, a_whole + abort_text()},
        {"SIGINT counted like the key", {}, true, a_stopped + b_whole},
        {"SIGINT, then byte 3 for the batch", {3}, true, a_stopped + abort_text()},
    };
    // The keys from a file and from a pipe whose bytes wait in it.
    for (StandardInput input : {StandardInput::BYTES, StandardInput::PIPE})
        for (const AbortCase& c : cases) {
            const std::string what = std::string(c.what) + (input == StandardInput::PIPE ? ", from a pipe" : "");
            // Wine drops a Ctrl+C that is pending before its own start (its SIGINT
            // reaches no console handler yet): no Windows outcome can be staged.
            if (TOOL_ON_WINDOWS && c.interrupt_first) continue;
            RunOptions options;
            options.cwd = dir.path;
            options.input = input;
            options.input_bytes = c.keys;
            options.interrupt_at_start = c.interrupt_first;
            const RunResult run = run_vormex2({"-M3", "*.SCR"}, options);
            EXPECT_EQ(run.out, c.out) << what;
            EXPECT_EQ(run.status, 1) << what;  // an abort was read
            remove_bmp_files(dir);
        }
}

TEST(Mode3, ClosedStandardInputNeverAborts)
{
    ScratchDir dir;
    dir.put("A.SCR", screen_file(2));
    RunOptions options;
    options.cwd = dir.path;
    options.input = StandardInput::CLOSED;
    const RunResult run = run_vormex2({"-M3", "A.SCR"}, options);
    EXPECT_EQ(run.out, "open A.SCR\n" + converted("A1.BMP") + converted("A2.BMP"));
}

TEST(Mode3, WriteFailureIsReportedOnceAndTheRunGoesOn)
{
    ScratchDir dir;
    dir.put("A.SCR", screen_file(2));
    RunOptions options;
    options.cwd = dir.path;
    options.file_size_limit = 20000;  // headers, colour table and some rows fit
    const RunResult run = run_vormex2({"-M3", "A.SCR"}, options);
    EXPECT_EQ(run.out, "open A.SCR\n-->A1.BMP" + write_error_text() + "\n-->A2.BMP" + write_error_text() + "\n");
    EXPECT_EQ(run.status, 1);
    // Neither cut image is left, under its name or as a temporary file.
    EXPECT_EQ(dir_names(dir.path), std::vector<std::string>{"A.SCR"});
}

}  // namespace
