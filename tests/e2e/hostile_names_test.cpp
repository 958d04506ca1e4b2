// Names and paths that are awkward on purpose: double-byte characters whose second
// byte is a separator or a letter, lead bytes before a separator (UTF-8 names),
// blanks, ".." segments, patterns that name a
// directory, and paths longer than any buffer the host has. Each gets the outcome the
// naming and search rules give it; nothing is ever written outside the destination
// the command line names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dos/path.h"
#include "samples/indexed_files.h"
#include "samples/packed_files.h"
#include "samples/screen_records.h"
#include "samples/single_sets.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

Bytes one_screen()
{
    return screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0), false);
}

// Every file below the scratch directory, as paths relative to it, sorted.
std::vector<std::string> all_files(const ScratchDir& dir)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path))
        if (!entry.is_directory()) files.push_back(std::filesystem::relative(entry.path(), dir.path).string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string converted(const std::string& bmp_path)
{
    return "-->" + bmp_path + "\n";
}

// A lead byte joins the next byte only when that byte can be a trail byte; '/' cannot,
// so a lead byte before it is a character of its own and the '/' a separator. UTF-8
// names are full of lead bytes (力 ends in 0x9B), and 入力/ and 出力/ are the
// directories they name. A ".." after a directory whose name ends in a lone lead byte
// climbs out of that directory, as it does on the host.
TEST(HostileNames, LeadByteBeforeASlashStandsAloneSoUtf8DirectoriesWork)
{
    const std::string in = "work/入力/", out = "work/出力/";
    ScratchDir dir;
    dir.put(in + "A.SCR", one_screen());
    dir.put(in + "B.SCR", one_screen());
    dir.make_dir(out);
    dir.make_dir("work/OUT\x99");
    dir.make_dir("work/IN\x99");
    struct LeadByteCase {
        std::string source;       // directory of the pattern
        std::string destination;  // as given, and printed upper-cased
    };
    const LeadByteCase cases[] = {
        {"入力/", "出力/"},
        {"IN\x99/../入力/", "OUT\x99/../出力/"},
    };
    std::vector<std::string> expected = {in + "A.SCR", in + "B.SCR", out + "A1.BMP", out + "B1.BMP"};
    std::sort(expected.begin(), expected.end());
    for (const LeadByteCase& c : cases) {
        // On Windows the words and names reach the tool as characters, which it holds as
        // code page 932 text: 入力 is two whole characters there, printed so. No Windows
        // name holds a lead byte alone, so the directories with one cannot be staged.
        if (TOOL_ON_WINDOWS && c.source.find('\x99') != std::string::npos) continue;
        const std::string source = TOOL_ON_WINDOWS ? cp932(c.source) : c.source;
        // Printed upper-cased, trail bytes too (出 0x8F 0x6F shows as 0x8F 0x4F), and
        // found all the same: the DOS rule finds names so.
        const std::string destination = upper_cased(TOOL_ON_WINDOWS ? cp932(c.destination) : c.destination);
        const RunResult run = run_vormex2_in(dir / "work", {"-M3", c.source + "*.SCR", c.destination});
        EXPECT_EQ(run.out, "open " + source + "A.SCR\n" + converted(destination + "A1.BMP") + "open " + source +
                               "B.SCR\n" + converted(destination + "B1.BMP"))
            << c.destination;
        EXPECT_EQ(run.status, 0) << c.destination;
        EXPECT_EQ(all_files(dir), expected) << c.destination;
        const Picture screen = draw_picture(Drawing::RINGS, 320, 224, 0);
        EXPECT_EQ(check_decoded(dir / out + "B1.BMP", screen, rainbow_palette(0)), "") << c.destination;
        for (const char* name : {"A1.BMP", "B1.BMP"}) std::remove((dir / out + name).c_str());
    }
}

// 表 is 0x95 0x5C and ア 0x83 0x41: second bytes that are '\' and 'A'. A trail byte
// is no separator, so the name stays whole in the input, the set members and the
// output, on the host too; the upper-casing of the output path does not skip trail
// bytes, so 0x83 0x61 comes out as 0x83 0x41.
TEST(HostileNames, DoubleByteNamesWithSeparatorAndLetterTrailBytes)
{
    ScratchDir dir;
    dir.put("\x95\x5C.SCR", one_screen());
    dir.put("\x83\x61\x83\x41.SCR", one_screen());
    dir.make_dir("OUT\x95\x5C");
    const RunResult screens = run_vormex2_in(dir.path, {"-M3", "*.SCR", "OUT\x95\x5C\\"});
    // The output names, held apart from the number after them (a digit that a "\x"
    // escape would take in).
    const std::string hyou = "\x95\x5C";        // 表
    const std::string aa = "\x83\x41\x83\x41";  // アア, upper-cased from 0x83 0x61 0x83 0x41
    EXPECT_EQ(screens.out, "open \x83\x61\x83\x41.SCR\n" + converted("OUT" + hyou + "\\" + aa + "1.BMP") +
                               "open \x95\x5C.SCR\n" + converted("OUT" + hyou + "\\" + hyou + "1.BMP"));
    EXPECT_EQ(dir_names(dir / ("OUT" + hyou)), (std::vector<std::string>{aa + "1.BMP", hyou + "1.BMP"}));
    EXPECT_EQ(check_decoded(dir / ("OUT" + hyou + "/" + hyou + "1.BMP"), draw_picture(Drawing::RINGS, 320, 224, 0),
                            rainbow_palette(0)),
              "");

    ScratchDir sets;
    const SingleSet set_of_names = single_set(rainbow_palette(1), tile_scene(40, 28, 1));
    sets.put("\x95\x5C.CL", set_of_names.palette);
    sets.put("\x95\x5C.A", set_of_names.map);
    sets.put("\x95\x5C.CG", set_of_names.patterns);
    const RunResult set = run_vormex2_in(sets.path, {"-M0", "\x95\x5C.cg"});
    EXPECT_EQ(set.out, "open \x95\x5C.CL\nopen \x95\x5C.A\nopen \x95\x5C.CG\n" + converted("\x95\x5C.BMP"));
    EXPECT_TRUE(file_exists(sets / "\x95\x5C.BMP"));
}

TEST(HostileNames, BlanksInNamesAndDestinations)
{
    ScratchDir dir;
    dir.put("MY SCREEN.SCR", one_screen());
    dir.make_dir("my out");
    const RunResult run = run_vormex2_in(dir.path, {"-M3", "my screen.scr", "my out/"});
    EXPECT_EQ(run.out, "open MY SCREEN.SCR\n" + converted("MY OUT/MY SCR1.BMP"));
    EXPECT_EQ(dir_names(dir / "my out"), std::vector<std::string>{"MY SCR1.BMP"});
}

// A destination is the directory its text names, ".." segments included, and by the
// splitting rule its last segment counts only with a separator behind it.
TEST(HostileNames, DestinationsWithDotDotSegments)
{
    ScratchDir dir;
    dir.put("work/A.SCR", one_screen());
    dir.make_dir("out");
    dir.make_dir("work/sub");
    struct DotDotCase {
        std::string destination;
        std::string printed;
        std::string written;  // below the scratch directory
    };
    const DotDotCase cases[] = {
        {"../out/", "../OUT/A1.BMP", "out/A1.BMP"},
        {"sub/../../out/", "SUB/../../OUT/A1.BMP", "out/A1.BMP"},
        {"..\\", "..\\A1.BMP", "A1.BMP"},
        {"..", std::string("..") + (TOOL_ON_WINDOWS ? "\\" : "/") + "A1.BMP", "A1.BMP"},  // a directory's name
        {"sub/..", "SUB/../A1.BMP", "work/A1.BMP"},                                       // even when it ends in ".."
    };
    for (const DotDotCase& c : cases) {
        const RunResult run = run_vormex2_in(dir / "work", {"-M3", "A.SCR", c.destination});
        EXPECT_EQ(run.out, "open A.SCR\n" + converted(c.printed)) << c.destination;
        std::vector<std::string> expected = {c.written, "work/A.SCR"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(all_files(dir), expected) << c.destination;
        std::remove((dir / c.written).c_str());
    }
    // A ".." after a directory that is not there: the directory is made, as for any
    // destination, and the ".." climbs out of it; a ".." after a file names nothing, and
    // nothing is written, neither here nor above. (Windows would take the ".." off the
    // text first and write above the working directory.)
    const RunResult made = run_vormex2_in(dir / "work", {"-M3", "A.SCR", "missing/../"});
    EXPECT_EQ(made.out, destination_created_text("MISSING/../") + "open A.SCR\n" + converted("MISSING/../A1.BMP"));
    EXPECT_EQ(all_files(dir), (std::vector<std::string>{"work/A.SCR", "work/A1.BMP"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "work/missing"));  // as typed
    std::remove((dir / "work/A1.BMP").c_str());
    const RunResult through_file = run_vormex2_in(dir / "work", {"-M3", "A.SCR", "A.SCR/../"});
    EXPECT_EQ(through_file.out, destination_not_created_text("A.SCR/../"));
    EXPECT_EQ(through_file.status, 1);
    EXPECT_EQ(all_files(dir), (std::vector<std::string>{"work/A.SCR"}));
}

// The search finds ordinary files only: a pattern that names a directory, with or
// without a separator behind it, finds nothing, and a directory inside the pattern's
// directory is passed over.
TEST(HostileNames, PatternThatNamesADirectory)
{
    ScratchDir dir;
    dir.put("data/A.SCR", one_screen());
    dir.make_dir("data/SUB.SCR");
    const RunResult bare = run_vormex2_in(dir.path, {"-M3", "data"});
    EXPECT_EQ(bare.out, not_found_text("DATA"));
    const RunResult with_separator = run_vormex2_in(dir.path, {"-M3", "data/"});
    EXPECT_EQ(with_separator.out, not_found_text("DATA/"));
    const RunResult inside = run_vormex2_in(dir.path, {"-M3", "data/*.*"});
    EXPECT_EQ(inside.out, "open data/A.SCR\n" + converted("A1.BMP"));
    EXPECT_EQ(all_files(dir), (std::vector<std::string>{"A1.BMP", "data/A.SCR"}));
}

// Names that a host cannot take as inputs. On Windows a name such as CON or NUL, with
// any extension, is a device wherever it stands, and a name that code page 932 cannot
// express (é, written here as its UTF-8 bytes) reaches the tool with '?' in its place,
// which no name holds: each is found, and cannot be opened. Here all of them are files.
TEST(HostileNames, DeviceNamesAndNamesOutsideCodePage932)
{
    ScratchDir dir;
    for (const char* name : {"A.SCR", "CON.SCR", "NUL.SCR"}) dir.put(name, one_screen());
    write_file(dir / "\xC3\xA9.SCR", one_screen());  // this host's name, not the tool's text
    const RunResult run = run_vormex2_in(dir.path, {"-M3", "*.SCR"});
    if (TOOL_ON_WINDOWS) {
        EXPECT_EQ(run.out, "open ?.SCR\n" + open_error_text("?.SCR") + "open A.SCR\n" + converted("A1.BMP") +
                               "open CON.SCR\n" + open_error_text("CON.SCR") + "open NUL.SCR\n" +
                               open_error_text("NUL.SCR"));
        EXPECT_EQ(run.status, 1);
    } else {
        EXPECT_EQ(run.out, "open A.SCR\n" + converted("A1.BMP") + "open CON.SCR\n" + converted("CON1.BMP") +
                               "open NUL.SCR\n" + converted("NUL1.BMP") + "open \xC3\xA9.SCR\n" +
                               converted("\xC3\xA9"
                                         "1.BMP"));
        EXPECT_EQ(run.status, 0);
    }
}

// Texts longer than any host limit (a name beyond 255 bytes, a path beyond 4096) are
// kept whole: the search finds nothing there, and an output that cannot be created is
// an open error for its input alone.
TEST(HostileNames, PathsBeyondTheHostLimits)
{
    ScratchDir dir;
    const std::string long_name(300, 'd');
    std::string deep_path;
    while (deep_path.size() <= 4200) deep_path += "deep/";
    const RunResult long_pattern = run_vormex2_in(dir.path, {"-M3", long_name + "/*.SCR"});
    EXPECT_EQ(long_pattern.out, not_found_text(std::string(300, 'D') + "/*.SCR"));
    const std::string deep_upper = upper_cased(deep_path);
    const RunResult deep_pattern = run_vormex2_in(dir.path, {"-M3", deep_path + "*.SCR"});
    EXPECT_EQ(deep_pattern.out, not_found_text(deep_upper + "*.SCR"));

    // A base name of 252 bytes is a file here; its mode 0 output, 256 bytes with
    // ".BMP", cannot be created. The set after it converts.
    const std::string base(252, 'S');
    write_single_set(dir.path, base, single_set(rainbow_palette(2), tile_scene(8, 8, 2)));
    write_single_set(dir.path, "T", single_set(rainbow_palette(3), tile_scene(8, 8, 3)));
    const RunResult long_output = run_vormex2_in(dir.path, {"-M0", "*.CL"});
    const std::string opened = "open " + base + ".CL\nopen " + base + ".A\nopen " + base + ".CG\n";
    EXPECT_EQ(long_output.out, opened + "-->" + base + ".BMP" + open_error_text(base + ".BMP") +
                                   "open T.CL\nopen T.A\nopen T.CG\n" + converted("T.BMP"));
    EXPECT_EQ(long_output.status, 1);

    // A destination with a name longer than a host takes cannot be made, and the
    // directory made above it goes again.
    const std::string long_dir = "new/" + std::string(300, 'n') + "/";
    const RunResult long_destination = run_vormex2_in(dir.path, {"-M0", "T.CL", long_dir});
    EXPECT_EQ(long_destination.out, destination_not_created_text(upper_cased(long_dir)));
    EXPECT_EQ(long_destination.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "NEW"));
    // Nor can one deeper than the host's calls take, and nothing of it is made. (Windows
    // takes paths of up to 32,767 characters; Wine, on this host's file system, fails
    // at this host's limit only after it made every directory above it, each through
    // a walk of the whole path, which takes half a minute.)
    if (!TOOL_ON_WINDOWS) {
        const RunResult deep_destination = run_vormex2_in(dir.path, {"-M0", "T.CL", deep_path});
        EXPECT_EQ(deep_destination.out, destination_not_created_text(deep_upper));
        EXPECT_EQ(deep_destination.status, 1);
        EXPECT_FALSE(std::filesystem::exists(dir / "DEEP"));
    }
}

// A base name of seven bytes or more keeps six before the number, so an input can be
// named like its own first output: SCREEN1.BMP in mode 3, PACKED1.BMP in mode 2,
// indexe_1.bmp in mode 4 (found without regard to case). Written, that output would
// truncate the input under its reader and lose it. It is refused as a file that
// cannot be opened; the input stays as it was and the batch goes on.
TEST(HostileNames, InputNamedLikeItsOwnOutputIsNeverOverwritten)
{
    Bytes screens = one_screen();
    append(screens, one_screen());
    struct SelfCase {
        const char* mode;
        std::string input;
        Bytes bytes;
        std::string refused;
        std::string next_output;  // of the input z.bmp that follows, the same bytes
        size_t next_images;
    };
    const SelfCase cases[] = {
        {"-M3", "SCREEN1.BMP", screens, "SCREEN1.BMP", "Z", 2},
        {"-M2", "PACKED1.BMP", packed_one_palette({rainbow_palette(1), tile_scene(40, 28, 1)}), "PACKED1.BMP", "Z", 1},
        {"-M4", "indexe_1.bmp",
         indexed_file({{rainbow_palette(2), draw_picture(Drawing::GRADIENT, 96, 208, 2).pixels, 19968}}),
         "INDEXE_1.BMP", "Z_", 1},
    };
    for (const SelfCase& c : cases) {
        ScratchDir dir;
        dir.put(c.input, c.bytes);
        dir.put("z.bmp", c.bytes);
        const RunResult run = run_vormex2_in(dir.path, {c.mode, "*.BMP"});
        std::string next = "open z.bmp\n";
        std::vector<std::string> names = {c.input, "z.bmp"};
        for (size_t n = 1; n <= c.next_images; ++n) {
            names.push_back(c.next_output + std::to_string(n) + ".BMP");
            next += converted(names.back());
        }
        EXPECT_EQ(run.out, "open " + c.input + "\n-->" + c.refused + open_error_text(c.refused) + next) << c.input;
        EXPECT_EQ(read_file(dir / c.input), c.bytes) << c.input;
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir_names(dir.path), names) << c.input;
    }
}

}  // namespace
