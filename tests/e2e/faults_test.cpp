// Faults a run meets from outside, in every mode: a destination through a regular
// file, a file size limit in the middle of a BMP, allocation failures (through the
// allocation-seam build of the tool), a set member missing or a directory, an input
// that vanishes between the search and its open, a directory among the matches and
// standard input closed. Each gives its message at its place and the batch goes on
// with the next input, which converts in full; a run that printed any error message
// ends with status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "dos/path.h"
#include "samples/indexed_files.h"
#include "samples/multi_sets.h"
#include "samples/packed_files.h"
#include "samples/screen_records.h"
#include "samples/single_sets.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

struct Output {
    std::string name;  // as printed behind "-->", with an empty destination
    size_t bytes;      // length of the whole BMP file
};

// Two inputs of one mode, A and B, found by `pattern` in this order.
struct ModeInputs {
    const char* mode;
    const char* pattern;
    std::string opened_a, opened_b;  // the driver's "open" text for each
    std::vector<Output> outputs_a, outputs_b;
    void (*write)(const ScratchDir& dir);
    const char* matching_directory;  // a directory name the pattern matches, between A and B
};

constexpr size_t SCREEN_BMP = 1078 + 320 * 224;

Picture scene(int variant)
{
    return tile_scene(40, 28, variant);
}

// A raw palette whose colour 0 is not black, as a two-palette file's second must be.
Bytes lit_palette(int variant)
{
    Bytes raw = rainbow_palette(variant);
    raw[1] = 0x21;
    return raw;
}

void write_mode0(const ScratchDir& dir)
{
    write_single_set(dir.path, "A", single_set(rainbow_palette(0), scene(0)));
    write_single_set(dir.path, "B", single_set(rainbow_palette(1), scene(1)));
}

void write_mode1(const ScratchDir& dir)
{
    write_multi_set(dir.path, "A", ".DAT", multi_set({{rainbow_palette(0), scene(0)}, {rainbow_palette(1), scene(1)}}));
    write_multi_set(dir.path, "B", ".DAT", multi_set({{rainbow_palette(2), scene(2)}}));
}

void write_mode2(const ScratchDir& dir)
{
    write_file(dir / "A.PAK", packed_two_palettes({lit_palette(0), scene(0)}, {lit_palette(1), scene(1), 2}));
    write_file(dir / "B.PAK", packed_one_palette({rainbow_palette(2), scene(2)}));
}

void write_mode3(const ScratchDir& dir)
{
    Bytes two = screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0));
    append(two, screen_record(rainbow_palette(1), draw_picture(Drawing::STRIPES, 320, 224, 1)));
    write_file(dir / "A.SCR", two);
    write_file(dir / "B.SCR", screen_record(rainbow_palette(2), draw_picture(Drawing::GRADIENT, 320, 224, 2)));
}

void write_mode4(const ScratchDir& dir)
{
    const Bytes tall = draw_picture(Drawing::CHECKERBOARD, 96, 208, 0).pixels;
    Bytes pair = draw_picture(Drawing::RINGS, 96, 208, 1).pixels;
    append(pair, draw_picture(Drawing::STRIPES, 48, 96, 2).pixels);
    write_file(dir / "A.IDX", indexed_file({{rainbow_palette(0), tall, 19968}, {rainbow_palette(1), pair, 24576}}));
    write_file(dir / "B.IDX", indexed_file({{rainbow_palette(2), tall, 19968}}));
}

const std::vector<ModeInputs>& all_modes()
{
    static const std::vector<ModeInputs> modes = {
        {"-M0",
         "*.CL",
         "open A.CL\nopen A.A\nopen A.CG\n",
         "open B.CL\nopen B.A\nopen B.CG\n",
         {{"A.BMP", SCREEN_BMP}},
         {{"B.BMP", SCREEN_BMP}},
         write_mode0,
         "AB.CL"},
        {"-M1",
         "?CL.DAT",
         "open ACL.DAT\nopen AA.DAT\nopen ACG.DAT\n",
         "open BCL.DAT\nopen BA.DAT\nopen BCG.DAT\n",
         {{"A1.BMP", SCREEN_BMP}, {"A2.BMP", SCREEN_BMP}},
         {{"B1.BMP", SCREEN_BMP}},
         write_mode1,
         "ABCL.DAT"},
        {"-M2",
         "*.PAK",
         "open A.PAK\n",
         "open B.PAK\n",
         {{"A1.BMP", SCREEN_BMP}, {"A2.BMP", SCREEN_BMP}},
         {{"B1.BMP", SCREEN_BMP}},
         write_mode2,
         "AB.PAK"},
        {"-M3",
         "*.SCR",
         "open A.SCR\n",
         "open B.SCR\n",
         {{"A1.BMP", SCREEN_BMP}, {"A2.BMP", SCREEN_BMP}},
         {{"B1.BMP", SCREEN_BMP}},
         write_mode3,
         "AB.SCR"},
        {"-M4",
         "*.IDX",
         "open A.IDX\n",
         "open B.IDX\n",
         {{"A_1.BMP", 1078 + 96 * 208}, {"A_2.BMP", 1078 + 96 * 208}, {"A_3.BMP", 1078 + 48 * 96}},
         {{"B_1.BMP", 1078 + 96 * 208}},
         write_mode4,
         "AB.IDX"},
    };
    return modes;
}

std::string converted(const std::vector<Output>& outputs, const std::string& destination = "")
{
    std::string text;
    for (const Output& output : outputs) text += "-->" + destination + output.name + "\n";
    return text;
}

std::string whole_run(const ModeInputs& m)
{
    return m.opened_a + converted(m.outputs_a) + m.opened_b + converted(m.outputs_b);
}

void expect_all_written(const ScratchDir& dir, const std::vector<Output>& outputs, const char* mode)
{
    for (const Output& output : outputs) {
        const std::optional<BmpFile> bmp = read_bmp(dir / output.name);
        ASSERT_TRUE(bmp) << mode << " " << output.name;
        EXPECT_EQ(bmp->file_size, output.bytes) << mode << " " << output.name;
    }
}

// A destination that cannot be made (a file stands where a directory must): one line,
// and no input is even opened.
TEST(Faults, DestinationThroughARegularFileConvertsNothing)
{
    for (const ModeInputs& m : all_modes()) {
        ScratchDir dir;
        m.write(dir);
        dir.put("FILE", Bytes(10, 'x'));
        for (const std::string destination : {"FILE/", "file/SUB/"}) {
            const RunResult run = run_vormex2_in(dir.path, {m.mode, m.pattern, destination});
            EXPECT_EQ(run.out, destination_not_created_text(upper_cased(destination))) << m.mode;
            EXPECT_EQ(run.status, 1) << m.mode;
        }
        EXPECT_EQ(read_file(dir / "FILE"), Bytes(10, 'x')) << m.mode;
        EXPECT_FALSE(file_exists(dir / m.outputs_a[0].name)) << m.mode;
    }
}

// The names in a directory that begin with '.': the temporary files that a run left
// behind, since none of the inputs here has such a name.
std::vector<std::string> dot_names(const ScratchDir& dir)
{
    std::vector<std::string> names;
    for (const std::string& name : dir_names(dir.path))
        if (name[0] == '.') names.push_back(name);
    return names;
}

TEST(Faults, FileSizeLimitLeavesNoPartOfABmpAndEveryImageIsStillTried)
{
    constexpr long LIMIT = 20000;  // headers, colour table and some rows fit
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    for (const ModeInputs& m : all_modes()) {
        ScratchDir dir;
        m.write(dir);
        // A file from before the run under the name of B's first output, which is too
        // large for the limit: it stays as it was.
        const std::string kept = m.outputs_b[0].name;
        dir.put(kept, earlier);
        RunOptions options;
        options.cwd = dir.path;
        options.file_size_limit = LIMIT;
        const RunResult run = run_vormex2({m.mode, m.pattern}, options);
        std::string expected = m.opened_a;
        for (const std::vector<Output>* outputs : {&m.outputs_a, &m.outputs_b}) {
            for (const Output& output : *outputs) {
                expected += "-->" + output.name + (output.bytes > LIMIT ? write_error_text() : "") + "\n";
                const std::optional<Bytes> written = read_file(dir / output.name);
                if (output.bytes <= LIMIT) {
                    ASSERT_TRUE(written) << m.mode << " " << output.name;
                    EXPECT_EQ(written->size(), output.bytes) << m.mode << " " << output.name;
                } else if (output.name == kept) {
                    EXPECT_EQ(written, earlier) << m.mode << " " << output.name;
                } else {  // no part of the cut file is ever under its name
                    EXPECT_FALSE(file_exists(dir / output.name)) << m.mode << " " << output.name;
                }
            }
            if (outputs == &m.outputs_a) expected += m.opened_b;
        }
        EXPECT_EQ(run.out, expected) << m.mode;
        EXPECT_EQ(run.status, 1) << m.mode;
        EXPECT_EQ(dot_names(dir), std::vector<std::string>{}) << m.mode;
    }
}

struct AllocationCase {
    size_t mode;          // index into all_modes()
    const char* failing;  // the block that fails, as the seam names it
    std::string out_a;    // what input A prints
    std::vector<std::string> written_a;
};

TEST(Faults, AllocationFailuresEndTheirInputAndTheNextConvertsInFull)
{
    const std::vector<ModeInputs>& modes = all_modes();
    const AllocationCase cases[] = {
        // Modes 0 to 2: the row-order block, the file-order block, the renderer's image.
        {0, "map-row-order", modes[0].opened_a + alloc_error_text(), {}},
        {0, "map-file-order", modes[0].opened_a + alloc_error_text(), {}},
        {0, "render-work", modes[0].opened_a + "-->A.BMP" + alloc_error_text(), {}},
        {1, "map-row-order", modes[1].opened_a + alloc_error_text(), {}},
        {1, "map-file-order", modes[1].opened_a + alloc_error_text(), {}},
        {1, "render-work", modes[1].opened_a + "-->A1.BMP" + alloc_error_text(), {}},
        {2, "map-row-order", modes[2].opened_a + alloc_error_text(), {}},
        {2, "map-file-order", modes[2].opened_a + alloc_error_text(), {}},
        {2, "render-work", modes[2].opened_a + "-->A1.BMP" + alloc_error_text(), {}},
        // Mode 3: the pixel buffer of a record, the first and the second.
        {3, "sheet-pixels", modes[3].opened_a + "-->A1.BMP" + alloc_error_text(), {}},
        {3, "sheet-pixels:2", modes[3].opened_a + "-->A1.BMP\n-->A2.BMP" + alloc_error_text(), {"A1.BMP"}},
        // Mode 4: the pixel buffer of a picture; the third is an entry's second picture,
        // whose first stays written.
        {4, "bitmap-pixels", modes[4].opened_a + "-->A_1.BMP" + alloc_error_text(), {}},
        {4,
         "bitmap-pixels:3",
         modes[4].opened_a + "-->A_1.BMP\n-->A_2.BMP\n-->A_3.BMP" + alloc_error_text(),
         {"A_1.BMP", "A_2.BMP"}},
    };
    for (const AllocationCase& c : cases) {
        const ModeInputs& m = modes[c.mode];
        ScratchDir dir;
        m.write(dir);
        RunOptions options;
        options.cwd = dir.path;
        options.failing_allocation = c.failing;
        const RunResult run = run_vormex2({m.mode, m.pattern}, options);
        EXPECT_EQ(run.out, c.out_a + m.opened_b + converted(m.outputs_b)) << m.mode << " allocation " << c.failing;
        EXPECT_EQ(run.status, 1) << m.mode << " allocation " << c.failing;
        std::vector<std::string> expected_bmps = c.written_a;
        for (const Output& output : m.outputs_b) expected_bmps.push_back(output.name);
        std::vector<std::string> bmps;
        for (const std::string& name : dir_names(dir.path))
            if (name.find(".BMP") != std::string::npos) bmps.push_back(name);
        EXPECT_EQ(bmps, expected_bmps) << m.mode << " allocation " << c.failing;
        EXPECT_EQ(dot_names(dir), std::vector<std::string>{}) << m.mode << " allocation " << c.failing;
        expect_all_written(dir, m.outputs_b, m.mode);
    }
}

TEST(Faults, TheToolItselfReadsNoAllocationSeamVariable)
{
    const ModeInputs& m = all_modes()[3];
    ScratchDir dir;
    m.write(dir);
    setenv("VORMEX2_FAIL_ALLOCATION", "sheet-pixels", 1);
    const RunResult run = run_vormex2_in(dir.path, {m.mode, m.pattern});
    unsetenv("VORMEX2_FAIL_ALLOCATION");
    EXPECT_EQ(run.out, whole_run(m));
}

TEST(Faults, SetMemberMissingOrADirectoryEndsThatSetOnly)
{
    struct MemberCase {
        size_t mode;
        const char* pattern;  // naming the sets by a member that is there
        const char* member;   // of set A
        bool as_directory;    // else removed
        std::string out_a;
    };
    const std::vector<ModeInputs>& modes = all_modes();
    const MemberCase cases[] = {
        {0, "*.CG", "A.CL", false, modes[0].opened_a + open_error_text("A.CL")},
        {0, "*.CL", "A.A", true, modes[0].opened_a + open_error_text("A.A")},
        {0, "*.CL", "A.CG", false, modes[0].opened_a + "-->A.BMP" + open_error_text("A.CG")},
        {0, "*.CL", "A.CG", true, modes[0].opened_a + "-->A.BMP" + open_error_text("A.CG")},
        {1, "?CG.DAT", "ACL.DAT", false, modes[1].opened_a + open_error_text("ACL.DAT")},
        {1, "?CL.DAT", "AA.DAT", false, modes[1].opened_a + open_error_text("AA.DAT")},
        {1, "?CL.DAT", "ACG.DAT", true, modes[1].opened_a + open_error_text("ACG.DAT")},
    };
    for (const MemberCase& c : cases) {
        const ModeInputs& m = modes[c.mode];
        ScratchDir dir;
        m.write(dir);
        std::filesystem::remove(dir / c.member);
        if (c.as_directory) dir.make_dir(c.member);
        const RunResult run = run_vormex2_in(dir.path, {m.mode, c.pattern});
        EXPECT_EQ(run.out, c.out_a + m.opened_b + converted(m.outputs_b)) << c.member;
        EXPECT_EQ(run.status, 1) << c.member;
        expect_all_written(dir, m.outputs_b, m.mode);
    }
}

TEST(Faults, DirectoryAmongTheMatchesIsPassedOverSilently)
{
    for (const ModeInputs& m : all_modes()) {
        ScratchDir dir;
        m.write(dir);
        dir.make_dir(m.matching_directory);
        const RunResult run = run_vormex2_in(dir.path, {m.mode, m.pattern});
        EXPECT_EQ(run.out, whole_run(m)) << m.mode;
        EXPECT_EQ(run.status, 0) << m.mode;
        expect_all_written(dir, m.outputs_a, m.mode);
        expect_all_written(dir, m.outputs_b, m.mode);
    }
}

TEST(Faults, ClosedStandardInputChangesNothing)
{
    for (const ModeInputs& m : all_modes()) {
        ScratchDir dir;
        m.write(dir);
        RunOptions options;
        options.cwd = dir.path;
        options.input = StandardInput::CLOSED;
        const RunResult run = run_vormex2({m.mode, m.pattern}, options);
        EXPECT_EQ(run.out, whole_run(m)) << m.mode;
        EXPECT_EQ(run.status, 0) << m.mode;
        expect_all_written(dir, m.outputs_a, m.mode);
        expect_all_written(dir, m.outputs_b, m.mode);
    }
}

TEST(Faults, InputThatVanishesAfterTheSearchIsAnOpenError)
{
    ScratchDir dir;
    all_modes()[3].write(dir);
    dir.put("C.SCR", screen_record(rainbow_palette(3), draw_picture(Drawing::RINGS, 320, 224, 3)));
    RunOptions options;
    options.cwd = dir.path;
    // The tool stalls at its first write, after the search (the "-->" text is flushed
    // once the first match is open and its first palette read) and before any later
    // match is opened.
    options.removal = {{"A.SCR", "B.SCR"}};
    const RunResult run = run_vormex2({"-M3", "*.SCR"}, options);
    EXPECT_EQ(run.out,
              "open A.SCR\n-->A1.BMP\n-->A2.BMP\nopen B.SCR\n" + open_error_text("B.SCR") + "open C.SCR\n-->C1.BMP\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"A.SCR", "A1.BMP", "A2.BMP", "C.SCR", "C1.BMP"}));
}

}  // namespace
