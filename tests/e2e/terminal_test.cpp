// The console text on a terminal: in UTF-8 where the locale's character set is UTF-8
// (by the locale's name too, where that locale is not generated), the bytes of paths
// passed as they are; English in the plain C or POSIX locale, or none, whose terminal
// cannot be assumed to show code page 932; the code page 932 bytes on a terminal of
// another character set (and on pipes and files whatever the locale, as every other
// test shows). A Windows build on a terminal writes to a console (Wine's, which draws on
// the terminal): there every Japanese text shows as the characters of its code page 932
// bytes, paths included.
#include <gtest/gtest.h>

#include "samples/screen_records.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

// The lines that a terminal shows of `bytes` (UTF-8), each without its trailing blanks:
// LF (after CR or not) ends a line, a tab moves to the next multiple of 8 columns, and of
// the control sequences (ESC [ ... final byte) that Wine's console writes, "cursor
// forward" moves over blank columns while the others change nothing that shows. A
// column is a character here, which holds where the sequences follow single-width text.
std::vector<std::string> screen_lines(const std::string& bytes)
{
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        std::string& line = lines.back();
        if (c == '\x1B' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
            if (end < bytes.size() && bytes[end] == 'C') {
                const std::string count = bytes.substr(i + 2, end - i - 2);
                const size_t n = count.empty() ? 1 : std::stoul(count);
                line.append(n, ' ');
                column += n;
            }
            i = end;
        } else if (c == '\r') {
        } else if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (c == '\t') {
            const size_t n = 8 - column % 8;
            line.append(n, ' ');
            column += n;
        } else {
            line += c;
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;  // not a continuation byte
        }
    }
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}

RunResult on_terminal(const ScratchDir& dir, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment)
{
    RunOptions options;
    options.cwd = dir.path;
    options.on_terminal = true;
    options.environment = environment;
    return run_vormex2(args, options);
}

RunResult on_terminal(const ScratchDir& dir, const std::vector<std::string>& args, const char* locale)
{
    return on_terminal(dir, args, {std::string("LC_ALL=") + locale});
}

TEST(Terminal, UsesUtf8TextsWhereTheLocaleDoes)
{
    ScratchDir dir;
    dir.put("A.SCR", screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)));
    const std::string sjis_name = "\x89\xE6\x91\x9C";  // 画像 in code page 932, passed as bytes
    struct TerminalCase {
        std::vector<std::string> args;
        std::string utf8;   // what a UTF-8 terminal shows
        std::string cp932;  // what a terminal of a Japanese character set other than UTF-8 gets
    };
    const TerminalCase cases[] = {
        {{},
         "\n“Vantrell”画像データBMP変換Tool Ver.0.03\n\t\t\t\tゲームの画像データを8ビットBMPファイルに変換します"
         "\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t【Options】\n"
         "\t  -Mn    : ファイル変換モードの指定､n=0～X（default無し）\n\n\t\t※ワイルドカード可\n\n\n",
         usage_text()},
        {{"X.CL"}, "変換モードを指定してください\n", no_mode_text()},
        // A run that told of a problem ends with the summary line.
        {{"-M3", sjis_name + ".SCR"},
         "\"" + sjis_name + ".SCR\" : ファイルがみつかりません。\n画像0枚を書き出しました（ファイル0個、問題1件）\n",
         not_found_text(sjis_name + ".SCR") + summary_text(0, 0, 1)},
        {{"-M3", "A.SCR", "A.SCR/SUB/"},
         "\"A.SCR/SUB/\" : 出力先のディレクトリを作成できません\n画像0枚を書き出しました（ファイル0個、問題1件）\n",
         destination_not_created_text("A.SCR/SUB/") + summary_text(0, 0, 1)},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        if (TOOL_ON_WINDOWS) {
            // The console shows characters whatever the locale; on a terminal of another
            // character set Wine's console can only draw them as '?', which says nothing
            // of the tool.
            EXPECT_EQ(screen_lines(on_terminal(dir, c.args, "C.UTF-8").out), screen_lines(utf8_of_cp932(c.cp932)));
            continue;
        }
        EXPECT_EQ(on_terminal(dir, c.args, "C.UTF-8").out, c.utf8);
        EXPECT_EQ(on_terminal(dir, c.args, "ja_JP.SJIS").out, c.cp932);
    }
}

// Which texts a terminal gets, by the locale variables (without LC_MESSAGES and LANG
// unless they are named). Of the Japanese locales only C.UTF-8 is generated here (and
// on most hosts' containers): the others reach the C library as the C locale.
TEST(Terminal, TheLocaleChoosesTextsTheTerminalCanShow)
{
    ScratchDir dir;
    const std::vector<std::string> args = {"-M3", "none*.scr"};
    // The problem's line, then the summary line that ends a run with a problem on a terminal.
    const std::string japanese_cp932 = not_found_text("NONE*.SCR") + summary_text(0, 0, 1);
    const std::string utf8 = utf8_of_cp932(japanese_cp932);
    const std::string english = "\"NONE*.SCR\" : file not found.\n0 pictures written from 0 files, 1 problem\n";
    struct LocaleCase {
        std::vector<std::string> environment;
        const std::string& out;
    };
    const LocaleCase cases[] = {
        {{"LC_ALL=C"}, english},
        {{"LC_ALL"}, english},  // no locale variable at all
        {{"LC_ALL=POSIX"}, english},
        {{"LC_ALL=", "LANG=C"}, english},
        {{"LC_ALL=C.UTF-8"}, utf8},
        {{"LC_ALL=ja_JP.UTF-8"}, utf8},
        {{"LC_ALL=", "LANG=ja_JP.utf8"}, utf8},
        {{"LC_ALL=", "LANG=C", "LC_CTYPE=C.UTF-8"}, utf8},
        {{"LC_ALL=ja_JP.SJIS"}, japanese_cp932},
        {{"LC_ALL=en_US.UTF-8"}, english},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.environment));
        const RunResult run = on_terminal(dir, args, c.environment);
        EXPECT_EQ(run.status, 1);
        if (TOOL_ON_WINDOWS) {
            // Without a variable Wine's interface language is English in the C locale.
            // Japanese shows as characters in a UTF-8 locale that is generated alone.
            if (&c.out == &english) {
                EXPECT_EQ(screen_lines(run.out), screen_lines(english));
            } else if (c.environment == std::vector<std::string>{"LC_ALL=C.UTF-8"}) {
                EXPECT_EQ(screen_lines(run.out), screen_lines(utf8));
            }
            continue;
        }
        EXPECT_EQ(run.out, c.out);
    }
}

// On a terminal a run that told of a problem ends with the summary line, so that its
// last line never reads as success; one without a problem ends as it did.
TEST(Terminal, ARunWithAProblemEndsWithTheSummaryLine)
{
    ScratchDir dir;
    dir.put("A.SCR", screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)));
    dir.put("EMPTY.SCR", {});
    struct SummaryCase {
        std::vector<std::string> args;
        std::string cp932;
    };
    const SummaryCase cases[] = {
        {{"-M3", "*.SCR"},
         "open A.SCR\n-->A1.BMP\nopen EMPTY.SCR\n" + no_picture_text("EMPTY.SCR") + summary_text(1, 2, 1)},
        {{"-M3", "A.SCR"}, "open A.SCR\n-->A1.BMP\n"},
        {{"-M3", "--quiet", "A.SCR"}, summary_text(1, 1, 0)},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // A Japanese locale of code page 932, so that the bytes are the ones specified.
        const RunResult run = on_terminal(dir, c.args, TOOL_ON_WINDOWS ? "C.UTF-8" : "ja_JP.SJIS");
        if (TOOL_ON_WINDOWS)
            EXPECT_EQ(screen_lines(run.out), screen_lines(utf8_of_cp932(c.cp932)));
        else
            EXPECT_EQ(run.out, c.cp932);
    }
}

}  // namespace
