// The messages in English where the locale names a language other than Japanese: the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides; on Windows,
// without them, the user's interface language.
#include <gtest/gtest.h>

#include "samples/screen_records.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

std::string english_not_found(const std::string& pattern_upper)
{
    return "\"" + pattern_upper + "\" : file not found.\n";
}

TEST(Language, TheFirstLocaleVariableSetChoosesTheMessages)
{
    ScratchDir dir;
    struct LocaleCase {
        std::vector<std::string> environment;  // over LC_ALL=C, without LC_MESSAGES and LANG
        bool english;
    };
    const LocaleCase cases[] = {
        {{}, false},
        {{"LC_ALL=en_US.UTF-8"}, true},
        {{"LC_ALL=de_DE@euro"}, true},
        {{"LC_ALL=ja_JP.UTF-8"}, false},
        {{"LC_ALL=POSIX"}, false},
        {{"LC_ALL=C.UTF-8", "LANG=en_GB.UTF-8"}, false},  // LC_ALL comes first
        // An empty variable counts as not set.
        {{"LC_ALL=", "LC_MESSAGES=fr_FR.UTF-8", "LANG=ja_JP.UTF-8"}, true},
        {{"LC_ALL=", "LC_MESSAGES=ja_JP.eucJP", "LANG=en_US.UTF-8"}, false},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"}, true},
        {{"LC_ALL=", "LANG=ja"}, false},
        {{"LC_ALL=", "LANG=C"}, false},
    };
    for (const LocaleCase& c : cases) {
        RunOptions options;
        options.cwd = dir.path;
        options.environment = c.environment;
        const RunResult run = run_vormex2({"-M3", "none*.scr"}, options);
        EXPECT_EQ(run.out, c.english ? english_not_found("NONE*.SCR") : not_found_text("NONE*.SCR"))
            << ::testing::PrintToString(c.environment);
        EXPECT_EQ(run.status, 1);
    }
}

// English throughout a run: the usage text, the mode message, and a conversion's lines.
TEST(Language, EnglishTexts)
{
    ScratchDir dir;
    dir.put("A.SCR", screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)));
    dir.put("FILE", Bytes(4, 'x'));
    RunOptions options;
    options.cwd = dir.path;
    options.environment = {"LC_ALL=", "LANG=en_US.UTF-8"};
    struct EnglishCase {
        std::vector<std::string> args;
        std::string out;
    };
    const EnglishCase cases[] = {
        {{},
         "\n\"Vantrell\" image data to BMP converter Ver.0.03\n\t\t\t\tConverts the game's image data into 8-bit BMP "
         "files\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t[Options]\n\t  -Mn    : conversion mode, "
         "n=0 to 4 (no default)\n\n\t\t* wildcards allowed\n\n\n"},
        {{"A.SCR"}, "Give a conversion mode (-M0 to -M4)\n"},
        {{"-M3", "A.SCR", "new/"}, "\"NEW/\" : destination directory created\nopen A.SCR\n-->NEW/A1.BMP\n"},
        {{"-M3", "A.SCR", "FILE/"}, "\"FILE/\" : cannot create the destination directory\n"},
        {{"-M4", "A.SCR"}, "open A.SCR\n\"A.SCR\" : no picture in this file\n"},
    };
    for (const EnglishCase& c : cases)
        EXPECT_EQ(run_vormex2(c.args, options).out, c.out) << ::testing::PrintToString(c.args);
}

// Windows: without a locale variable the user's interface language counts, which Wine
// takes from the locale of the system it runs on (English in the C locale); the
// variables, as an MSYS shell or Wine passes them, count first.
TEST(Language, WindowsTakesTheInterfaceLanguageWithoutAVariable)
{
    if (!TOOL_ON_WINDOWS) GTEST_SKIP() << "a Windows build's choice";
    ScratchDir dir;
    RunOptions options;
    options.cwd = dir.path;
    options.environment = {"LC_ALL"};  // not set at all
    EXPECT_EQ(run_vormex2({"-M3", "none*.scr"}, options).out, english_not_found("NONE*.SCR"));
    options.environment = {"LC_ALL", "LANG=ja_JP.UTF-8"};
    EXPECT_EQ(run_vormex2({"-M3", "none*.scr"}, options).out, not_found_text("NONE*.SCR"));
}

}  // namespace
