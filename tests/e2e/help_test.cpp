// What a first-time user types first: --help and --version, in English, with status 0;
// -h, -? and /? anywhere are --help too, and the one word -V is --version.
#include <gtest/gtest.h>

#include <algorithm>

#include "samples/screen_records.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

bool is_ascii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

size_t lines_beginning(const std::string& text, const std::string& start)
{
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text.compare(at, start.size(), start) == 0) ++count;
        if (text.find('\n', at) == std::string::npos) break;
    }
    return count;
}

// The help of a program: its synopsis, every mode, its long options, three examples,
// the exit statuses and the manual, in ASCII.
void expect_help(const std::string& out, const std::string& program, const std::vector<std::string>& long_options)
{
    EXPECT_TRUE(out.starts_with("Usage: " + program + " -Mn ")) << out;
    EXPECT_TRUE(out.ends_with("\n"));
    EXPECT_TRUE(is_ascii(out));
    for (int mode = 0; mode <= 4; ++mode) EXPECT_EQ(lines_beginning(out, "  -M" + std::to_string(mode) + "  "), 1u);
    for (const std::string& option : long_options)
        EXPECT_NE(out.find("  " + option + " "), std::string::npos) << option;
    EXPECT_EQ(lines_beginning(out, "  " + program + " -M"), 3u) << "three examples";
    for (const char* status : {"  0 ", "  1 ", "  255 "}) EXPECT_EQ(lines_beginning(out, status), 1u) << status;
    EXPECT_NE(out.find("man " + program), std::string::npos);
}

TEST(Help, HelpAndVersionEndTheRunWithStatusZero)
{
    ScratchDir dir;
    dir.put("A.SCR", screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)));
    const std::string help = run_vormex2_in(dir.path, {"--help"}).out;
    expect_help(help, "vormex2", {"--auto", "--list", "--png", "--quiet", "--help", "--version", "--"});
    struct HelpCase {
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    const HelpCase cases[] = {
        {{"--help"}, help, 0},
        {{"-h"}, help, 0},
        {{"-?"}, help, 0},
        {{"/?"}, help, 0},
        {{"-M3", "A.SCR", "--help", "out/"}, help, 0},  // nothing else is done
        {{"--version"}, version_text("vormex2"), 0},
        {{"-M3", "--version", "A.SCR"}, version_text("vormex2"), 0},
        {{"-V"}, version_text("vormex2"), 0},
        // -h, -? and /? anywhere; -V only alone (elsewhere an option without an effect).
        {{"-h", "-M3"}, help, 0},
        {{"-M3", "A.SCR", "-?"}, help, 0},
        {{"-M3", "/?", "A.SCR", "out/"}, help, 0},
        {{"-V", "A.SCR"}, no_mode_text(), 255},
        // After "--" they are file words.
        {{"-M3", "--", "-h"}, not_found_text("-H"), 1},
        // A long option that is none of the program's refuses the command line, the help too.
        {{"--help=me", "-M3"}, unknown_option_text("--help=me"), 255},
        {{"--help", "--hlep"}, unknown_option_text("--hlep"), 255},
    };
    for (const HelpCase& c : cases) {
        const RunResult run = run_vormex2_in(dir.path, c.args);
        EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args);
    }
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"A.SCR"}));
}

}  // namespace
