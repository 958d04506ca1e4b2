// The console text on a terminal: in UTF-8 where the locale's character set is UTF-8,
// the bytes of paths passed as they are; the code page 932 bytes on any other terminal
// (and on pipes and files, as every other test shows).
#include <gtest/gtest.h>

#include "samples/screen_records.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

RunResult on_terminal(const ScratchDir& dir, const std::vector<std::string>& args, const char* locale)
{
    RunOptions options;
    options.cwd = dir.path;
    options.on_terminal = true;
    options.environment = {std::string("LC_ALL=") + locale};
    return run_vormex2(args, options);
}

TEST(Terminal, UsesUtf8TextsWhereTheLocaleDoes)
{
    ScratchDir dir;
    dir.put("A.SCR", screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)));
    const std::string sjis_name = "\x89\xE6\x91\x9C";  // 画像 in code page 932, passed as bytes
    struct TerminalCase {
        std::vector<std::string> args;
        std::string utf8;   // what a UTF-8 terminal shows
        std::string cp932;  // what a terminal of another character set gets
    };
    const TerminalCase cases[] = {
        {{}, "\n“Vantrell”画像データBMP変換Tool Ver.0.03\n\t\t\t\tゲームの画像データを8ビットBMPファイルに変換します"
             "\n\n\tUsage : VORMEX2 [option] [filename] [drive&dir]\n\n\t【Options】\n"
             "\t  -Mn    : ファイル変換モードの指定､n=0～X（default無し）\n\n\t\t※ワイルドカード可\n\n\n",
         usage_text()},
        {{"X.CL"}, "変換モードを指定してください\n", no_mode_text()},
        {{"-M3", sjis_name + ".SCR"}, "\"" + sjis_name + ".SCR\" : ファイルがみつかりません。\n",
         not_found_text(sjis_name + ".SCR")},
        {{"-M3", "A.SCR", "missing/"}, "open A.SCR\n-->MISSING/A1.BMP\"MISSING/A1.BMP\" : ファイルオープンエラー\n",
         "open A.SCR\n-->MISSING/A1.BMP" + open_error_text("MISSING/A1.BMP")},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(on_terminal(dir, c.args, "C.UTF-8").out, c.utf8);
        EXPECT_EQ(on_terminal(dir, c.args, "C").out, c.cp932);
    }
}

}  // namespace
