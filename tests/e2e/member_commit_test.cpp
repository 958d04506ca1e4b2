// How vormex2-pack puts a game file's members in place: all of them or none, whatever
// fails, whichever signal comes and wherever the process is killed (the next run of
// either program completes what a killed one left), and two packs of one set in turn.
// The faults are staged by a preloaded library (tests/shim/call_faults.cpp).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "samples/multi_sets.h"
#include "samples/screen_records.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/pack_trips.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

const std::vector<std::string> MEMBERS = {"TITLECL.DAT", "TITLEA.DAT", "TITLECG.DAT"};

std::map<std::string, Bytes> members_in(const ScratchDir& dir)
{
    std::map<std::string, Bytes> members;
    for (const std::string& name : MEMBERS)
        if (const std::optional<Bytes> bytes = read_file(dir / name)) members[name] = *bytes;
    return members;
}

// The names in the directory that a run of the tools leaves only while it works: its
// temporary files, lock files and commit records.
std::vector<std::string> leftovers(const ScratchDir& dir)
{
    std::vector<std::string> left;
    for (const std::string& name : dir_names(dir.path))
        if (name.starts_with(".vormex2")) left.push_back(name);
    return left;
}

// A mode 1 set of three pictures and its pictures in pics/, the second of them edited
// so that packing changes all three members, and the members as a pack writes them.
struct SetFixture {
    ScratchDir dir;
    std::map<std::string, Bytes> old_members;
    std::map<std::string, Bytes> new_members;
    std::map<std::string, Bytes> new_pictures;  // the new members converted

    SetFixture()
    {
        write_multi_set(dir.path, "TITLE", ".DAT",
                        multi_set({{rainbow_palette(0), tile_scene(40, 28, 0)},
                                   {rainbow_palette(1), tile_scene(40, 28, 1)},
                                   {rainbow_palette(2), tile_scene(40, 28, 2)}}));
        old_members = members_in(dir);
        dir.make_dir("pics");
        EXPECT_EQ(run_vormex2_in(dir.path, {"-M1", "TITLECL.DAT", "pics/"}).status, 0);
        put_picture(dir, "pics/TITLE2.BMP", random_picture(320, 224, 7), random_raw_palette(8));
        // What the pack writes, staged in a copy.
        ScratchDir copy;
        for (const auto& [name, bytes] : files_in(dir.path)) copy.put(name, bytes);
        for (const auto& [name, bytes] : files_in(dir / "pics")) copy.put("pics/" + name, bytes);
        EXPECT_EQ(run_pack_in(copy.path, {"-M1", "TITLECL.DAT", "pics/"}).status, 0);
        new_members = members_in(copy);
        EXPECT_EQ(run_vormex2_in(copy.path, {"-M1", "TITLECL.DAT", "back/"}).status, 0);
        new_pictures = files_in(copy / "back");
        EXPECT_NE(new_members, old_members);
        for (const std::string& name : MEMBERS) EXPECT_NE(new_members[name], old_members[name]) << name;
    }
};

// Whether the BMP files of two directories show the same pictures, pixel by pixel in
// colour (their indices and tables may differ).
bool same_colours(const std::string& a, const std::string& b)
{
    const std::map<std::string, Bytes> names = files_in(a);
    if (names.size() != files_in(b).size()) return false;
    for (const auto& [name, bytes] : names) {
        const std::optional<BmpFile> x = read_bmp(a + "/" + name), y = read_bmp(b + "/" + name);
        if (!x || !y || x->picture.pixels.size() != y->picture.pixels.size()) return false;
        for (size_t i = 0; i < x->picture.pixels.size(); ++i)
            if (!std::equal(x->colour_table.begin() + 4 * x->picture.pixels[i],
                            x->colour_table.begin() + 4 * x->picture.pixels[i] + 3,
                            y->colour_table.begin() + 4 * y->picture.pixels[i]))
                return false;
    }
    return true;
}

RunResult pack_with_fault(const ScratchDir& dir, const std::string& fault)
{
    RunOptions options;
    options.program = Program::PACK;
    options.cwd = dir.path;
    options.environment = {std::string("LD_PRELOAD=") + VORMEX2_CALL_FAULTS, "VORMEX2_CALL_FAULT=" + fault,
                           "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    return run_vormex2({"-M1", "TITLECL.DAT", "pics/"}, options);
}

std::string not_packed(const std::string& name)
{
    return "\"" + name + "\" : " + cp932("書き込みを中止しました（既存のファイルはそのままです）\n");
}

TEST(MemberCommit, AStepThatFailsLeavesEveryOldMember)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "the faults are staged through the POSIX C library";
    // The syncs of the new members' data (1 to 3) and of the commit record (4, and its
    // directory 5), the record's rename (1) and the members' (2 to 4).
    for (const std::string fault : {"fsync:1:fail", "fsync:3:fail", "fsync:4:fail", "fsync:5:fail", "rename:1:fail",
                                    "rename:2:fail", "rename:3:fail", "rename:4:fail"}) {
        SCOPED_TRACE(fault);
        SetFixture set;
        const RunResult run = pack_with_fault(set.dir, fault);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.ends_with(cp932("ライトエラーが発生しました。\n") + not_packed("TITLECL.DAT"))) << run.out;
        EXPECT_EQ(members_in(set.dir), set.old_members);
        EXPECT_EQ(leftovers(set.dir), std::vector<std::string>{});
    }
}

TEST(MemberCommit, SignalsDuringTheCommitLeaveOneWholeVersion)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "the faults are staged through the POSIX C library";
    // SIGTERM at each step of the commit: the commit is finished first, then the run ends.
    for (const std::string fault : {"fsync:1:term", "rename:1:term", "rename:2:term", "rename:3:term"}) {
        SCOPED_TRACE(fault);
        SetFixture set;
        const RunResult run = pack_with_fault(set.dir, fault);
        EXPECT_EQ(run.signal, SIGTERM);
        const std::map<std::string, Bytes> members = members_in(set.dir);
        EXPECT_TRUE(members == set.new_members || members == set.old_members);
        EXPECT_EQ(leftovers(set.dir), std::vector<std::string>{});
    }
}

TEST(MemberCommit, AKilledCommitIsCompletedByTheNextRunOfEitherTool)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "the faults are staged through the POSIX C library";
    const std::string completed = "\"TITLECL.DAT\" : " + cp932("中断された書き込みを完了しました\n");
    // Killed before the first member's rename, between two, and before the record goes.
    for (const std::string fault : {"rename:2:kill", "rename:3:kill", "unlink:1:kill"}) {
        for (const Program next : {Program::CONVERTER, Program::PACK}) {
            SCOPED_TRACE(fault + (next == Program::PACK ? ", then a pack" : ", then a conversion"));
            SetFixture set;
            const RunResult killed = pack_with_fault(set.dir, fault);
            EXPECT_EQ(killed.signal, SIGKILL);
            EXPECT_NE(leftovers(set.dir), std::vector<std::string>{});  // the commit's record among them
            RunOptions options;
            options.program = next;
            options.cwd = set.dir.path;
            set.dir.make_dir("back");
            // The conversion by a wildcard, whose match is first checked for being a
            // picture file: it must read the members as the completion left them.
            const RunResult after =
                run_vormex2(next == Program::PACK ? std::vector<std::string>{"-M1", "TITLECL.DAT", "pics/"}
                                                  : std::vector<std::string>{"-M1", "TITLECL.D?T", "back/"},
                            options);
            EXPECT_EQ(after.status, 0) << after.out;
            EXPECT_TRUE(after.out.starts_with(completed)) << after.out;
            EXPECT_EQ(members_in(set.dir), set.new_members);
            EXPECT_EQ(leftovers(set.dir), std::vector<std::string>{});
            if (next == Program::CONVERTER) {
                EXPECT_EQ(files_in(set.dir / "back"), set.new_pictures);
            }
        }
    }
}

TEST(MemberCommit, AKillBeforeTheRecordIsWholeLeavesTheOldMembers)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "the faults are staged through the POSIX C library";
    // Killed while the new members' data is made durable: nothing was replaced yet. The
    // next run finds nothing to complete and clears what the killed one left.
    SetFixture set;
    const RunResult killed = pack_with_fault(set.dir, "fsync:2:kill");
    EXPECT_EQ(killed.signal, SIGKILL);
    EXPECT_EQ(members_in(set.dir), set.old_members);
    set.dir.make_dir("back");
    const RunResult after = run_vormex2_in(set.dir.path, {"-M1", "TITLECL.DAT", "back/"});
    EXPECT_EQ(after.status, 0) << after.out;
    EXPECT_TRUE(after.out.starts_with("open ")) << after.out;
    EXPECT_EQ(members_in(set.dir), set.old_members);
}

// A record lies in a directory that others may write to: one whose names lead out of
// it (through the host's separators) is never carried out, whole or cut short.
TEST(MemberCommit, ARecordWhoseNamesLeadElsewhereTouchesNothing)
{
    const std::string up = TOOL_ON_WINDOWS ? "..\\" : "../";
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "a whole record" : "a record cut short");
        ScratchDir dir;
        dir.put("VICTIM", Bytes(4, 'v'));
        dir.put("OTHER", Bytes(4, 'o'));
        dir.make_dir("game");
        write_multi_set(dir.path + "/game", "TITLE", ".DAT", multi_set({{rainbow_palette(0), tile_scene(40, 28, 0)}}));
        const std::string record =
            "vormex2 commit record 1\nTITLECL.DAT\t" + up + "OTHER\t" + up + "VICTIM\n" + (whole ? "end\n" : "");
        dir.put("game/.vormex2-commit.TITLECL.DAT", Bytes(record.begin(), record.end()));
        run_vormex2_in(dir.path, {"-M1", "game/TITLECL.DAT", "back/"});
        EXPECT_EQ(read_file(dir / "VICTIM"), Bytes(4, 'v'));
        EXPECT_EQ(read_file(dir / "OTHER"), Bytes(4, 'o'));
    }
}

TEST(MemberCommit, TwoPacksOfOneSetTakeTurns)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "two runs at once are staged with POSIX processes";
    for (int trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        SetFixture set;
        // A second set of pictures, another edit.
        set.dir.make_dir("other");
        for (const auto& [name, bytes] : files_in(set.dir / "pics")) set.dir.put("other/" + name, bytes);
        put_picture(set.dir, "other/TITLE3.BMP", random_picture(320, 224, 9), random_raw_palette(10));
        RunOptions options;
        options.program = Program::PACK;
        options.cwd = set.dir.path;
        StartedRun first = start_vormex2({"-M1", "TITLECL.DAT", "pics/"}, options);
        StartedRun second = start_vormex2({"-M1", "TITLECL.DAT", "other/"}, options);
        EXPECT_EQ(finish_vormex2(first).status, 0);
        EXPECT_EQ(finish_vormex2(second).status, 0);
        const std::map<std::string, Bytes> members = members_in(set.dir);
        // Whichever came last, its three members: read back, its own pictures' colours.
        set.dir.make_dir("back");
        ASSERT_EQ(run_vormex2_in(set.dir.path, {"-M1", "TITLECL.DAT", "back/"}).status, 0);
        EXPECT_TRUE(same_colours(set.dir / "back", set.dir / "pics") ||
                    same_colours(set.dir / "back", set.dir / "other"));
        EXPECT_EQ(leftovers(set.dir), std::vector<std::string>{});
    }
}

TEST(MemberCommit, AReplacedMemberKeepsItsPermissions)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "POSIX permission bits";
    SetFixture set;
    ASSERT_EQ(chmod((set.dir / "TITLEA.DAT").c_str(), 0600), 0);
    ASSERT_EQ(chmod((set.dir / "TITLECG.DAT").c_str(), 0640), 0);
    EXPECT_EQ(run_pack_in(set.dir.path, {"-M1", "TITLECL.DAT", "pics/"}).status, 0);
    EXPECT_EQ(members_in(set.dir), set.new_members);
    struct stat info;
    ASSERT_EQ(stat((set.dir / "TITLEA.DAT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(stat((set.dir / "TITLECG.DAT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(MemberCommit, OneCtrlCWhileAGameFileIsWrittenEndsThatFileOnly)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "the faults are staged through the POSIX C library";
    // Two screen files packed in one run; Ctrl+C comes while the first is made durable.
    ScratchDir dir;
    for (const char* name : {"A.SCR", "B.SCR"})
        dir.put(name, screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)));
    dir.make_dir("pics");
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "*.SCR", "pics/"}).status, 0);
    put_picture(dir, "pics/A1.BMP", random_picture(320, 224, 3), rainbow_palette(0));
    put_picture(dir, "pics/B1.BMP", random_picture(320, 224, 5), rainbow_palette(0));
    RunOptions options;
    options.program = Program::PACK;
    options.cwd = dir.path;
    options.environment = {std::string("LD_PRELOAD=") + VORMEX2_CALL_FAULTS, "VORMEX2_CALL_FAULT=fsync:1:int",
                           "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    const RunResult run = run_vormex2({"-M3", "*.SCR", "pics/"}, options);
    EXPECT_EQ(run.out, "open PICS/A1.BMP\n-->A.SCR\n" + abort_text() + "open PICS/B1.BMP\n-->B.SCR\n");
    EXPECT_EQ(run.status, 1);
}

TEST(MemberCommit, TemporaryFilesOfProcessesThatAreGoneAreRemoved)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "a POSIX lock held by the test";
    ScratchDir dir;
    dir.put("A.SCR", screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)));
    dir.put("out/.vormex2-99999-0", Bytes(100, 1));  // nothing holds it
    dir.put("out/.vormex2-99999-1", Bytes(100, 2));  // a live process holds it
    const int held = open((dir / "out/.vormex2-99999-1").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(run_vormex2_in(dir.path, {"-M3", "A.SCR", "out/"}).status, 0);
    EXPECT_EQ(dir_names(dir / "out"), (std::vector<std::string>{".vormex2-99999-1", "A1.BMP"}));
    close(held);

    // While a live run holds the lock of a set there, its commit's files are its own,
    // locked or not: nothing is removed.
    dir.put("busy/.vormex2-99999-900", Bytes(100, 3));
    dir.put("busy/.vormex2-lock.X.CL", Bytes());
    const int set_lock = open((dir / "busy/.vormex2-lock.X.CL").c_str(), O_RDONLY);
    ASSERT_EQ(flock(set_lock, LOCK_EX), 0);
    EXPECT_EQ(run_vormex2_in(dir.path, {"-M3", "A.SCR", "busy/"}).status, 0);
    EXPECT_EQ(dir_names(dir / "busy"),
              (std::vector<std::string>{".vormex2-99999-900", ".vormex2-lock.X.CL", "A1.BMP"}));
    close(set_lock);
}

TEST(MemberCommit, AFileWhosePathIsNearTheLimitIsReplaced)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "the POSIX path limit";
    // A destination 4,080 bytes deep: its outputs' own path fits the limit, a temporary
    // file's path beside them would not.
    ScratchDir dir;
    dir.put("A.SCR", screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)));
    std::string deep;
    while (dir.path.size() + 1 + deep.size() + 200 < 4080) deep += std::string(200, 'D') + "/";
    deep += std::string(4080 - dir.path.size() - 1 - deep.size() - 7, 'E') + "/";
    dir.make_dir(deep);
    for (int run = 0; run < 2; ++run) {
        const RunResult converted = run_vormex2_in(dir.path, {"-M3", "A.SCR", deep});
        EXPECT_EQ(converted.status, 0) << converted.out;
    }
    EXPECT_TRUE(file_exists(dir / (deep + "A1.BMP")));
}

}  // namespace
