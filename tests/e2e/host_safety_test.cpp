// What a modern host does to a run, each fault staged for real: names that the six-byte
// cut makes alike, write errors, kills during a batch, links at output names, a reader
// of the console that goes away, two runs writing the same names at once, a memory
// limit, and a second abort. Files already written are never lost or half-written.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "samples/indexed_files.h"
#include "samples/multi_sets.h"
#include "samples/screen_records.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

constexpr size_t SCREEN_BMP = 1078 + 320 * 224;

Bytes screens(int records, int variant)
{
    Bytes file;
    for (int r = 0; r < records; ++r)
        append(file, screen_record(rainbow_palette(variant + r), draw_picture(Drawing::RINGS, 320, 224, variant + r)));
    return file;
}

// The temporary files a run may have left in a directory.
std::vector<std::string> temporary_files(const std::string& dir)
{
    std::vector<std::string> found;
    for (const std::string& name : dir_names(dir))
        if (name.rfind(".vormex2-", 0) == 0) found.push_back(name);
    return found;
}

// Every BMP under a final name in `dir` is whole: its header's sizes agree with its
// length, and an independent reader opens it.
void expect_every_bmp_whole(const std::string& dir)
{
    for (const std::string& name : dir_names(dir)) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".BMP") != 0) continue;
        const std::optional<BmpFile> bmp = read_bmp(dir + "/" + name);
        ASSERT_TRUE(bmp) << name << " is not a whole BMP";
        EXPECT_EQ(bmp->file_size, 1078u + static_cast<uint32_t>(bmp->width * bmp->height)) << name;
        EXPECT_TRUE(decode_with_stb(dir + "/" + name)) << name;
    }
}

TEST(HostSafety, OutputsOfAnotherInputAreNotOverwritten)
{
    // The six-byte cut names STAGE02's first picture as STAGE01's first: it is refused,
    // on the line of its output path, and STAGE01's picture stays.
    struct ClashCase {
        const char* mode;
        const char* first;
        const char* second;
        const char* clash;  // the output both name
        void (*write)(const ScratchDir& dir, const char* first, const char* second);
    };
    const ClashCase cases[] = {
        {"-M3", "STAGE01.SCR", "STAGE02.SCR", "STAGE01.BMP",
         [](const ScratchDir& d, const char* a, const char* b) {
             d.put(a, screens(3, 0));
             d.put(b, screens(1, 10));
         }},
        {"-M4", "CHARA01.IDX", "CHARA02.IDX", "CHARA0_1.BMP",
         [](const ScratchDir& d, const char* a, const char* b) {
             const Bytes tall = draw_picture(Drawing::CHECKERBOARD, 96, 208, 0).pixels;
             d.put(a, indexed_file({{rainbow_palette(0), tall, 19968}, {rainbow_palette(1), tall, 19968}}));
             d.put(b, indexed_file({{rainbow_palette(2), draw_picture(Drawing::RINGS, 96, 208, 2).pixels, 19968}}));
         }},
    };
    for (const ClashCase& c : cases) {
        SCOPED_TRACE(c.mode);
        ScratchDir dir;
        c.write(dir, c.first, c.second);
        dir.make_dir("out");
        // The first input converted alone gives the console text and the picture that
        // must stand after both.
        RunResult alone;
        std::optional<Bytes> first_picture;
        {
            ScratchDir reference;
            c.write(reference, c.first, c.second);
            std::filesystem::remove(reference / c.second);
            reference.make_dir("out");
            alone = run_vormex2_in(reference.path, {c.mode, "*.*", "out/"});
            ASSERT_EQ(alone.status, 0);
            first_picture = read_file(reference / "out/" + c.clash);
        }
        const RunResult run = run_vormex2_in(dir.path, {c.mode, "*.*", "out/"});
        const std::string clash = std::string("OUT/") + c.clash;
        EXPECT_EQ(run.out, alone.out + "open " + c.second + "\n-->" + clash + not_overwritten_text(clash));
        EXPECT_EQ(run.status, 1);
        ASSERT_TRUE(first_picture);
        EXPECT_EQ(read_file(dir / "out/" + c.clash), first_picture);
    }
}

TEST(HostSafety, ASetNamedByEachMemberRewritesItsOwnOutputs)
{
    // *.* names a multi-image set by its palette and its pattern member: both write the
    // same pictures, which is no clash; the map member is refused as no set name.
    ScratchDir dir;
    write_multi_set(dir.path, "TITLE", ".DAT",
                    multi_set({{rainbow_palette(0), draw_picture(Drawing::STRIPES, 320, 224, 0)},
                               {rainbow_palette(1), draw_picture(Drawing::RINGS, 320, 224, 1)}}));
    const RunResult run = run_vormex2_in(dir.path, {"-M1", "*.*"});
    const std::string opened = "open TITLECL.DAT\nopen TITLEA.DAT\nopen TITLECG.DAT\n";
    const std::string pictures = "-->TITLE1.BMP\n-->TITLE2.BMP\n";
    EXPECT_EQ(run.out, unsupported_file_text("TITLEA.DAT") + opened + pictures + opened + pictures);
    EXPECT_EQ(run.status, 1);  // the refused map member
    expect_every_bmp_whole(dir.path);
}

TEST(HostSafety, WriteErrorKeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    ScratchDir dir;
    dir.put("A.SCR", screens(2, 0));
    dir.put("A1.BMP", Bytes{'o', 'l', 'd'});
    RunOptions options;
    options.cwd = dir.path;
    options.file_size_limit = 20000;  // headers and a few rows fit, the whole image does not
    const RunResult run = run_vormex2({"-M3", "A.SCR"}, options);
    EXPECT_EQ(run.out, "open A.SCR\n-->A1.BMP" + write_error_text() + "\n-->A2.BMP" + write_error_text() + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_file(dir / "A1.BMP"), (Bytes{'o', 'l', 'd'}));
    EXPECT_FALSE(file_exists(dir / "A2.BMP"));
    EXPECT_EQ(temporary_files(dir.path), std::vector<std::string>{});
}

// Starts a batch of many screen files, waits until some of its outputs are there, and
// ends it by `signal_number`. Over earlier outputs, every file is replaced.
RunResult signalled_batch(const ScratchDir& dir, int signal_number, bool over_earlier_outputs = false)
{
    constexpr size_t FILES = 300;
    for (size_t f = 0; f < FILES; ++f) dir.put("S" + std::to_string(1000 + f) + ".SCR", screens(1, f % 7));
    dir.make_dir("out");
    RunOptions options;
    options.cwd = dir.path;
    if (over_earlier_outputs) run_vormex2({"-M3", "*.SCR", "out/"}, options);
    const auto written = [&] {
        if (!over_earlier_outputs) return dir_names(dir / "out").size();
        size_t newer = 0;  // than the first run's last output
        const auto first_run = std::filesystem::last_write_time(dir / "out/S12991.BMP");
        for (const std::string& name : dir_names(dir / "out")) {
            std::error_code gone;  // a temporary file may come and go meanwhile
            if (name[0] != '.' && std::filesystem::last_write_time(dir / "out/" + name, gone) > first_run) ++newer;
        }
        return newer;
    };
    StartedRun started = start_vormex2({"-M3", "*.SCR", "out/"}, options);
    for (int waited = 0; waited < 2000 && written() < 20; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(started.pid, signal_number);
    return finish_vormex2(started);
}

TEST(HostSafety, KilledBatchLeavesEveryFinalFileWhole)
{
    ScratchDir dir;
    const RunResult run = signalled_batch(dir, SIGKILL);
    EXPECT_EQ(run.signal, SIGKILL);
    expect_every_bmp_whole(dir / "out");  // a temporary file may stay: nothing could remove it
}

TEST(HostSafety, TerminatedBatchRemovesItsTemporaryFileAndEndsBySignal)
{
    for (int ending : {SIGTERM, SIGHUP})
        for (bool over_earlier_outputs : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "signal " << ending << (over_earlier_outputs ? ", over earlier outputs" : ""));
            ScratchDir dir;
            const RunResult run = signalled_batch(dir, ending, over_earlier_outputs);
            EXPECT_EQ(run.signal, ending);
            expect_every_bmp_whole(dir / "out");
            if (TOOL_ON_WINDOWS) {
                // Wine ends a Windows process on these signals at once, as on SIGKILL: they
                // raise none of the console events (the console closed, the session ended)
                // on which the tool removes its temporary file. At most that one stays.
                EXPECT_LE(temporary_files(dir / "out").size(), 1u);
            } else {
                EXPECT_EQ(temporary_files(dir / "out"), std::vector<std::string>{});
            }
        }
}

TEST(HostSafety, LinkAtAnOutputNameIsReplacedAndItsTargetUntouched)
{
    struct LinkCase {
        const char* what;
        const char* link_target;  // relative to out/
        // Wine shows a Windows program a link as the file it leads to: a link to the
        // input being read is that input there, and refused as the input itself would
        // be (an open error); the link and the input stay.
        bool refused_on_windows;
    };
    const LinkCase cases[] = {
        {"a file outside the destination", "../elsewhere/KEEP.TXT", false},
        {"an input read and closed before", "../A.SCR", true},
        {"nothing", "../missing/NOTHING", false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const Bytes input = screens(1, 0);
        dir.put("A.SCR", input);
        dir.put("elsewhere/KEEP.TXT", Bytes{'k', 'e', 'e', 'p'});
        dir.make_dir("out");
        ASSERT_EQ(symlink(c.link_target, (dir / "out/A1.BMP").c_str()), 0);
        const RunResult run = run_vormex2_in(dir.path, {"-M3", "A.SCR", "out/"});
        if (TOOL_ON_WINDOWS && c.refused_on_windows) {
            EXPECT_EQ(run.out, "open A.SCR\n-->OUT/A1.BMP" + open_error_text("OUT/A1.BMP"));
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(std::filesystem::is_symlink(dir / "out/A1.BMP"));
        } else {
            EXPECT_EQ(run.out, "open A.SCR\n-->OUT/A1.BMP\n");
            EXPECT_EQ(run.status, 0);
            EXPECT_FALSE(std::filesystem::is_symlink(dir / "out/A1.BMP"));
            EXPECT_EQ(read_bmp(dir / "out/A1.BMP")->file_size, SCREEN_BMP);
        }
        EXPECT_EQ(read_file(dir / "elsewhere/KEEP.TXT"), (Bytes{'k', 'e', 'e', 'p'}));
        EXPECT_EQ(read_file(dir / "A.SCR"), input);
    }
}

TEST(HostSafety, ReaderOfTheConsoleGoingAwayStopsNoConversion)
{
    ScratchDir dir;
    for (int f = 0; f < 30; ++f) dir.put("S" + std::to_string(10 + f) + ".SCR", screens(2, f));
    RunOptions options;
    options.cwd = dir.path;
    options.output_kept = 1;  // | head -c 1
    const RunResult run = run_vormex2({"-M3", "*.SCR"}, options);
    EXPECT_EQ(run.out, "o");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0);
    for (int f = 0; f < 30; ++f)
        for (int r = 1; r <= 2; ++r) {
            const std::string name = "S" + std::to_string(10 + f) + std::to_string(r) + ".BMP";
            EXPECT_EQ(read_bmp(dir / name)->file_size, SCREEN_BMP) << name;
        }
}

TEST(HostSafety, ConcurrentRunsLeaveEachFileWholeFromOneOfThem)
{
    // Two runs convert different pictures under the same names into one directory at
    // once; each file must be one run's picture, whole, never a mix.
    ScratchDir dir;
    constexpr int FILES = 150;
    for (int f = 0; f < FILES; ++f) {
        const std::string name = "S" + std::to_string(100 + f) + ".SCR";
        dir.put("one/" + name, screens(1, f % 5));
        dir.put("two/" + name, screens(1, 5 + f % 5));
    }
    for (const char* side : {"one", "two"}) {
        dir.make_dir(std::string("ref-") + side);
        ASSERT_EQ(
            run_vormex2_in(dir.path, {"-M3", std::string(side) + "/*.SCR", std::string("ref-") + side + "/"}).status,
            0);
    }
    dir.make_dir("out");
    RunOptions options;
    options.cwd = dir.path;
    StartedRun first = start_vormex2({"-M3", "one/*.SCR", "out/"}, options);
    StartedRun second = start_vormex2({"-M3", "two/*.SCR", "out/"}, options);
    EXPECT_EQ(finish_vormex2(first).status, 0);
    EXPECT_EQ(finish_vormex2(second).status, 0);
    for (int f = 0; f < FILES; ++f) {
        const std::string name = "S" + std::to_string(100 + f) + "1.BMP";
        const std::optional<Bytes> written = read_file(dir / "out/" + name);
        ASSERT_TRUE(written) << name;
        EXPECT_TRUE(written == read_file(dir / "ref-one/" + name) || written == read_file(dir / "ref-two/" + name))
            << name << " is neither run's picture";
    }
    EXPECT_EQ(temporary_files(dir / "out"), std::vector<std::string>{});
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ADDRESS_SANITIZER = true;
#else
constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif

#if !defined(VORMEX2_TOOL_ON_WINDOWS)  // Wine cannot start under an address space limit (it aborts)
TEST(HostSafety, MemoryLimitThatCannotHoldTheMatchesGivesTheAllocationMessage)
{
    if (UNDER_ADDRESS_SANITIZER) GTEST_SKIP() << "AddressSanitizer cannot start under an address space limit";
    ScratchDir dir;
    // The smallest limit (in steps of 256 KiB) under which the tool runs to its end on
    // a pattern that matches nothing here; then a directory whose names alone take some
    // megabytes more than that leaves the list of matches no room.
    RunOptions options;
    options.cwd = dir.path;
    long limit = 2L << 20;
    for (; limit < (64L << 20); limit += 256L << 10) {
        options.address_space_limit = limit;
        if (run_vormex2({"-M3", "NOTHING*.SCR"}, options).status == 1) break;
    }
    ASSERT_LT(limit, 64L << 20) << "the tool did not start under any limit tried";
    const std::string padding(200, 'N');
    for (int f = 0; f < 20000; ++f) dir.put(padding + std::to_string(f) + ".SCR", Bytes{});
    options.address_space_limit = limit + (1L << 20);
    const RunResult run = run_vormex2({"-M3", "*.SCR"}, options);
    EXPECT_EQ(run.out, alloc_error_text());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.signal, 0);
}
#endif

TEST(HostSafety, SecondAbortEndsTheRunInTheFileThatReadsIt)
{
    // The first byte 3 ends file A; the batch poll swallows 'x'; the second byte 3,
    // read by file B's own poll, ends B and then the run: C is never opened.
    ScratchDir dir;
    for (const char* name : {"A.SCR", "B.SCR", "C.SCR"}) dir.put(name, screens(3, 0));
    RunOptions options;
    options.cwd = dir.path;
    options.input = StandardInput::BYTES;
    options.input_bytes = {3, 'x', 3};
    const RunResult run = run_vormex2({"-M3", "*.SCR"}, options);
    EXPECT_EQ(run.out,
              "open A.SCR\n-->A1.BMP\n" + abort_text() + "open B.SCR\n-->B1.BMP\n" + abort_text() + abort_text());
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(file_exists(dir / "C1.BMP"));
}

}  // namespace
