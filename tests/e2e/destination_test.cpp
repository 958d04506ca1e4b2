// Where the pictures go: a destination word is the directory it spells, with or
// without its final separator; one that is not there is made, with its missing
// parents, before the first picture, each new directory named as typed (the lines
// show the path in capitals, as the outputs' paths are printed), and an existing one
// is found in any case. Only a word that names an existing file is read as DOS reads
// it, its name dropped. The directories made and the outputs' paths are found alike:
// a file in the way, in any case, stops the run with nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "dos/path.h"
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
                          (entry.is_directory() && !entry.is_symlink() ? "/" : ""));
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string destination_hint_text(const std::string& word_upper)
{
    return "\"" + word_upper + "\" : " + cp932("出力先ではありません（ワイルドカードは引用符で囲んでください）\n");
}

// The host's separator, which a destination word without one gets.
const std::string OWN = TOOL_ON_WINDOWS ? "\\" : "/";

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
         {"A.SCR", "B.SCR", "made/", "made/deeper/", "made/deeper/A1.BMP", "made/deeper/B1.BMP", "out/"}},
        // An existing part is found without regard to case; only the new one is made.
        {{"-M3", "A.SCR", "OUT\\new\\"},
         destination_created_text("OUT\\NEW\\") + "open A.SCR\n-->OUT\\NEW\\A1.BMP\n",
         {"A.SCR", "B.SCR", "out/", "out/new/", "out/new/A1.BMP"}},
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

// A component that meets a file, in any case of its letters, cannot be made: the
// directories made and the outputs' paths find it alike. One line, nothing converted,
// status 1, and none of its directories left behind, by vormex2's destination and the
// pack tool's --out=DIR alike. Where a link or a FIFO stands, nothing is followed.
TEST(Destination, OneThatMeetsAFileInAnyCaseIsNotMadeAndLeavesNothing)
{
    ScratchDir dir;
    dir.put("A.SCR", one_screen(0));
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "A.SCR", "pics/"}).status, 0);
    dir.put("f.txt", Bytes(4, 'x'));
    dir.put("new/file", Bytes(4, 'x'));
    std::vector<std::string> words = {"f.txt/x/",         "F.TXT/x/",          "f.txt/",          "new/FILE/deeper/",
                                      "new/file/deeper/", "NEW/File/deeper\\", "made/../F.txt/x/"};
    if (!TOOL_ON_WINDOWS) {  // a dangling link and a FIFO, where the word names no file
        ASSERT_EQ(symlink("gone", (dir / "link").c_str()), 0);
        ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
        for (const char* word : {"link", "LINK/x/", "fifo", "Fifo/x"}) words.push_back(word);
    }
    const std::vector<std::string> before = all_entries(dir);
    for (const std::string& word : words) {
        // A word without a final separator gets the host's, or its own.
        std::string shown = upper_cased(word);
        const size_t last = shown.find_last_of("/\\");
        if (last != shown.size() - 1) shown += last == std::string::npos ? OWN : shown.substr(last, 1);
        const RunResult run = run_vormex2_in(dir.path, {"-M3", "A.SCR", word});
        EXPECT_EQ(run.out, destination_not_created_text(shown)) << word;
        EXPECT_EQ(run.status, 1) << word;
        EXPECT_EQ(all_entries(dir), before) << word;

        const RunResult packed = run_pack_in(dir.path, {"--out=" + word, "-M3", "A.SCR", "pics/"});
        EXPECT_EQ(packed.out, destination_not_created_text(upper_cased(with_final_separator(word)))) << word;
        EXPECT_EQ(packed.status, 1) << word;
        EXPECT_EQ(all_entries(dir), before) << word;
    }
}

// The same through a trail byte: 英 is 0x89 0x70, and its output path, upper-cased
// byte by byte, reads 0x89 0x50 (臼). A file 英 stops the word 英/x/, and no 臼 is made;
// a directory 英 takes it, its new x made there as typed.
TEST(Destination, ATrailByteComponentIsFoundAsItIs)
{
    const std::string ei = "\x89\x70", usu = "\x89\x50";  // 英 and 臼, the tool's text
    const std::string word = ei + "/x/";
    {
        ScratchDir dir;
        dir.put("A.SCR", one_screen(0));
        dir.put(ei, Bytes(4, 'x'));
        const RunResult run = run_vormex2_in(dir.path, {"-M3", "A.SCR", word});
        EXPECT_EQ(run.out, destination_not_created_text(usu + "/X/"));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(all_entries(dir), (std::vector<std::string>{"A.SCR", host_text(ei)}));
    }
    {
        ScratchDir dir;
        dir.put("A.SCR", one_screen(0));
        dir.make_dir(ei);
        const RunResult run = run_vormex2_in(dir.path, {"-M3", "A.SCR", word});
        EXPECT_EQ(run.out, destination_created_text(usu + "/X/") + "open A.SCR\n-->" + usu + "/X/A1.BMP\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(all_entries(dir), (std::vector<std::string>{"A.SCR", host_text(ei) + "/", host_text(ei + "/x") + "/",
                                                              host_text(ei + "/x/A1.BMP")}));
    }
}

// The pack tool writes into --out=DIR, made as vormex2's destination is (as typed,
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
    EXPECT_TRUE(read_file(dir / "new/deeper/A.SCR") == read_file(dir / "A.SCR"));

    const RunResult refused = run_pack_in(dir.path, {"--out=file/deeper/", "-M3", "A.SCR", "pics/"});
    EXPECT_EQ(refused.out, destination_not_created_text("FILE/DEEPER/"));
    EXPECT_EQ(refused.status, 1);

    const RunResult no_pictures = run_pack_in(dir.path, {"-M3", "A.SCR", "none/"});
    EXPECT_EQ(no_pictures.status, 1);
    // An existing one is found in any case, and only the missing part made.
    const RunResult into_existing = run_pack_in(dir.path, {"--out=NEW/Deeper/more", "-M3", "A.SCR", "pics/"});
    EXPECT_EQ(into_existing.out,
              destination_created_text("NEW/DEEPER/MORE/") + "open PICS/A1.BMP\n-->NEW/DEEPER/MORE/A.SCR\n");
    EXPECT_EQ(into_existing.status, 0);
    EXPECT_EQ(all_entries(dir),
              (std::vector<std::string>{"A.SCR", "FILE", "new/", "new/deeper/", "new/deeper/A.SCR", "new/deeper/more/",
                                        "new/deeper/more/A.SCR", "pics/", "pics/A1.BMP"}));
}

// The destination words, each in a fresh folder (work/ with A.SCR, an existing
// directory Have/ and a file notes.txt): a word that names no file is the directory it
// spells, with or without its final separator, there or made as typed; an existing
// one is found in any case. Only a word that names an existing file keeps the DOS
// reading, its name dropped, with the hint and status 1.
TEST(Destination, WordsAreTheDirectoriesTheySpell)
{
    const std::string drive = TOOL_ON_WINDOWS ? HOST_ROOT_DRIVE : "C:";  // the drive is ignored here
    struct WordCase {
        std::string word;
        std::string made;     // the line's path, or empty when no line ("@": the scratch folder's)
        std::string printed;  // the output path printed, upper-cased
        std::string written;  // where A1.BMP lands, below the scratch folder
        int status = 0;
    };
    std::vector<WordCase> cases = {
        // Missing: made as typed, with or without the final separator, parents too.
        {"out/", "OUT/", "OUT/A1.BMP", "work/out/A1.BMP"},
        {"out", "OUT" + OWN, "OUT" + OWN + "A1.BMP", "work/out/A1.BMP"},
        {"new pics", "NEW PICS" + OWN, "NEW PICS" + OWN + "A1.BMP", "work/new pics/A1.BMP"},
        {"./newdir", "./NEWDIR/", "./NEWDIR/A1.BMP", "work/newdir/A1.BMP"},
        {"../o2/", "../O2/", "../O2/A1.BMP", "o2/A1.BMP"},
        {"made/Deeper", "MADE/DEEPER/", "MADE/DEEPER/A1.BMP", "work/made/Deeper/A1.BMP"},
        {"my out\\", "MY OUT\\", "MY OUT\\A1.BMP", "work/my out/A1.BMP"},
        {"sub\\my pics", "SUB\\MY PICS\\", "SUB\\MY PICS\\A1.BMP", "work/sub/my pics/A1.BMP"},
        {"none", "NONE" + OWN, "NONE" + OWN + "A1.BMP", "work/none/A1.BMP"},
        // Below an existing directory, found in any case: only the new part is made.
        {"HAVE/new", "HAVE/NEW/", "HAVE/NEW/A1.BMP", "work/Have/new/A1.BMP"},
        {"have/new/", "HAVE/NEW/", "HAVE/NEW/A1.BMP", "work/Have/new/A1.BMP"},
        // There already: no line.
        {"have", "", "HAVE" + OWN + "A1.BMP", "work/Have/A1.BMP"},
        {"HAVE/", "", "HAVE/A1.BMP", "work/Have/A1.BMP"},
        {"Have/.", "", "HAVE/./A1.BMP", "work/Have/A1.BMP"},
        {".", "", "." + OWN + "A1.BMP", "work/A1.BMP"},
        {"..", "", ".." + OWN + "A1.BMP", "A1.BMP"},
        // Absolute, with a drive in front: made as typed too.
        {drive + "@/abs/new/", drive + "@/ABS/NEW/", drive + "@/ABS/NEW/A1.BMP", "abs/new/A1.BMP"},
        {drive + "@\\abs pics", drive + "@\\ABS PICS\\", drive + "@\\ABS PICS\\A1.BMP", "abs pics/A1.BMP"},
        // An existing file, in any case: the DOS reading, its name dropped.
        {"notes.txt", "", "A1.BMP", "work/A1.BMP", 1},
        {"NOTES.TXT", "", "A1.BMP", "work/A1.BMP", 1},
        {"have/../notes.txt", "", "HAVE/../A1.BMP", "work/A1.BMP", 1},
    };
    // cmd.exe's "my out\" reaches a program as my out" (the quote escaped): no Windows
    // name holds a '"', and the tool takes it for the separator typed.
    if (TOOL_ON_WINDOWS) cases.push_back({"my out\"", "MY OUT\\", "MY OUT\\A1.BMP", "work/my out/A1.BMP"});
    for (const WordCase& c : cases) {
        ScratchDir dir;
        dir.put("work/A.SCR", one_screen(0));
        dir.put("work/notes.txt", Bytes(3, 'x'));
        dir.make_dir("work/Have");
        const auto at = [&dir](std::string text) {
            for (size_t i; (i = text.find('@')) != std::string::npos;) text.replace(i, 1, dir.path);
            return text;
        };
        const std::string word = at(c.word);
        const RunResult run = run_vormex2_in(dir / "work", {"-M3", "A.SCR", word});
        const std::string told = c.status == 1 ? destination_hint_text(upper_cased(word)) : "";
        const std::string made = c.made.empty() ? "" : destination_created_text(upper_cased(at(c.made)));
        EXPECT_EQ(run.out, told + made + "open A.SCR\n-->" + upper_cased(at(c.printed)) + "\n") << word;
        EXPECT_EQ(run.status, c.status) << word;
        std::vector<std::string> expected = {"work/", "work/A.SCR", "work/Have/", "work/notes.txt", c.written};
        for (std::string parent = c.written; parent.rfind('/') != std::string::npos;) {
            parent.resize(parent.rfind('/'));
            expected.push_back(parent + "/");
        }
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(all_entries(dir), expected) << word;
    }
}

}  // namespace
