// Where the pictures go: a destination that is not there is made, with its missing
// parents, before the first picture (its new directories named in capitals, as the
// outputs' paths are printed); a destination word that names an existing directory is
// that directory, with or without its final separator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "samples/screen_records.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

Bytes one_screen(int seed)
{
    return screen_record(rainbow_palette(seed), draw_picture(Drawing::RINGS, 320, 224, seed));
}

// Every entry below the scratch directory, directories with a final '/', sorted.
std::vector<std::string> all_entries(const ScratchDir& dir)
{
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path))
        entries.push_back(std::filesystem::relative(entry.path(), dir.path).string() +
                          (entry.is_directory() ? "/" : ""));
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(Destination, OneThatIsNotThereIsMadeWithItsParentsOnce)
{
    struct MadeCase {
        std::vector<std::string> args;
        std::string out;
        std::vector<std::string> entries;  // below the scratch directory, afterwards
    };
    const MadeCase cases[] = {
        // Nested, both parts new, made once for both inputs.
        {{"-M3", "*.SCR", "made/deeper/"},
         destination_created_text("MADE/DEEPER/") + "open A.SCR\n-->MADE/DEEPER/A1.BMP\nopen B.SCR\n" +
             "-->MADE/DEEPER/B1.BMP\n",
         {"A.SCR", "B.SCR", "MADE/", "MADE/DEEPER/", "MADE/DEEPER/A1.BMP", "MADE/DEEPER/B1.BMP", "out/"}},
        // An existing part is found without regard to case; only the new one is made.
        {{"-M3", "A.SCR", "OUT\\new\\"},
         destination_created_text("OUT\\NEW\\") + "open A.SCR\n-->OUT\\NEW\\A1.BMP\n",
         {"A.SCR", "B.SCR", "out/", "out/NEW/", "out/NEW/A1.BMP"}},
        // There already: no line.
        {{"-M3", "A.SCR", "out/"}, "open A.SCR\n-->OUT/A1.BMP\n", {"A.SCR", "B.SCR", "out/", "out/A1.BMP"}},
        // Nothing to convert, nothing made.
        {{"-M3", "NONE*.SCR", "made/"}, not_found_text("NONE*.SCR"), {"A.SCR", "B.SCR", "out/"}},
    };
    for (const MadeCase& c : cases) {
        ScratchDir dir;
        dir.put("A.SCR", one_screen(0));
        dir.put("B.SCR", one_screen(1));
        dir.make_dir("out");
        const RunResult run = run_vormex2_in(dir.path, c.args);
        EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.out.starts_with("\"NONE") ? 1 : 0) << ::testing::PrintToString(c.args);
        EXPECT_EQ(all_entries(dir), c.entries) << ::testing::PrintToString(c.args);
    }
}

// One that cannot be made (a file where a directory must be): one line, nothing
// converted, and none of its directories left behind.
TEST(Destination, OneThatCannotBeMadeLeavesNothing)
{
    ScratchDir dir;
    dir.put("A.SCR", one_screen(0));
    dir.put("new/FILE", Bytes(4, 'x'));
    const RunResult run = run_vormex2_in(dir.path, {"-M3", "A.SCR", "new/file/deeper/"});
    EXPECT_EQ(run.out, destination_not_created_text("NEW/FILE/DEEPER/"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(all_entries(dir), (std::vector<std::string>{"A.SCR", "new/", "new/FILE"}));
}

// The pack tool writes into --out=DIR, made as vormex2's destination is (upper-cased,
// with its parents, with a line; one that cannot be made stops the run). Its
// destination word names where its pictures are, and is never made.
TEST(Destination, ThePackToolsOutDirectoryIsMadeItsPicturesDirectoryNot)
{
    ScratchDir dir;
    dir.put("A.SCR", one_screen(0));
    dir.put("FILE", Bytes(4, 'x'));
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "A.SCR", "pics/"}).status, 0);

    const RunResult made = run_pack_in(dir.path, {"--out=new/deeper", "-M3", "A.SCR", "pics/"});
    EXPECT_EQ(made.out, destination_created_text("NEW/DEEPER/") + "open PICS/A1.BMP\n-->NEW/DEEPER/A.SCR\n");
    EXPECT_EQ(made.status, 0);
    EXPECT_TRUE(read_file(dir / "NEW/DEEPER/A.SCR") == read_file(dir / "A.SCR"));

    const RunResult refused = run_pack_in(dir.path, {"--out=file/deeper/", "-M3", "A.SCR", "pics/"});
    EXPECT_EQ(refused.out, destination_not_created_text("FILE/DEEPER/"));
    EXPECT_EQ(refused.status, 1);

    const RunResult no_pictures = run_pack_in(dir.path, {"-M3", "A.SCR", "none/"});
    EXPECT_EQ(no_pictures.status, 1);
    EXPECT_EQ(all_entries(dir), (std::vector<std::string>{"A.SCR", "FILE", "NEW/", "NEW/DEEPER/", "NEW/DEEPER/A.SCR",
                                                          "PICS/", "PICS/A1.BMP"}));
}

// As cp and mv read a destination: "out" is "out/" when out is a directory. A word
// that names nothing keeps the DOS reading: a file name, dropped with its directory
// part left ("none" is the working directory, "out/none" is out/).
TEST(Destination, WordThatNamesADirectoryIsThatDirectory)
{
    ScratchDir dir;
    dir.put("A.SCR", one_screen(0));
    dir.make_dir("out");
    const std::string own = TOOL_ON_WINDOWS ? "\\" : "/";  // the host's separator for a word without one
    struct WordCase {
        std::string word;
        std::string printed;
        std::string written;
    };
    const WordCase cases[] = {
        {"out", "OUT" + own + "A1.BMP", "out/A1.BMP"}, {"out/", "OUT/A1.BMP", "out/A1.BMP"},
        {"OUT", "OUT" + own + "A1.BMP", "out/A1.BMP"}, {".", "." + own + "A1.BMP", "A1.BMP"},
        {"out/.", "OUT/./A1.BMP", "out/A1.BMP"},       {"none", "A1.BMP", "A1.BMP"},
        {"out/none", "OUT/A1.BMP", "out/A1.BMP"},
    };
    for (const WordCase& c : cases) {
        const RunResult run = run_vormex2_in(dir.path, {"-M3", "A.SCR", c.word});
        EXPECT_EQ(run.out, "open A.SCR\n-->" + c.printed + "\n") << c.word;
        EXPECT_EQ(run.status, 0) << c.word;
        EXPECT_TRUE(file_exists(dir / c.written)) << c.word;
        std::filesystem::remove(dir / c.written);
    }
}

}  // namespace
