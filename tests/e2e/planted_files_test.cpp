// A game folder that other users (or a hostile one) may write to: a file planted at the
// name of a commit record, a lock or a temporary file never makes either tool rename,
// delete or wait without a word, and a lock that cannot be trusted is never written
// under. The faults of the commit itself are staged by a preloaded library
// (tests/shim/call_faults.cpp).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "samples/multi_sets.h"
#include "samples/screen_records.h"
#include "tests/support/expected_text.h"
#include "tests/support/pack_trips.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

// Passed to chown, lchown and run_as behind a geteuid() == 0 check, since giving a file to another
// user needs root.
constexpr uid_t OTHER_USER = 65534;  // nobody

// The palette, map and pattern members of the set that GameFolder writes. The backup tests add "~"
// to these names.
const std::vector<std::string> MEMBERS = {"TITLECL.DAT", "TITLEA.DAT", "TITLECG.DAT"};

// Every entry below `dir` but those under `except/`, with what it holds: a file's
// length and a hash of its bytes, a link's target, or a mark of its kind.
std::map<std::string, std::string> tree_of(const std::string& dir, const std::string& except = "")
{
    // Two of these maps, taken before and after a run, show a file that was added, removed,
    // changed or turned into another kind, and a failed comparison prints the names.
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = std::filesystem::relative(entry.path(), dir).string();
        // The slash keeps the exclusion to whole path parts: with `except` "out", both "out" and
        // "out/TITLE1.BMP" are skipped, but "outer.txt" is listed. An empty `except` skips
        // nothing.
        if (!except.empty() && (name == except || name.starts_with(except + "/"))) continue;
        // Links are asked for first because is_regular_file() follows them: a link to GAME.SAV
        // would otherwise be listed as a file with the contents of GAME.SAV.
        if (entry.is_symlink()) {
            tree[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            const Bytes bytes = read_file(entry.path().string()).value_or(Bytes{});
            // std::hash need not give the same value in another process. That is enough here, as
            // both maps of a comparison are built by the same test run.
            tree[name] = std::to_string(bytes.size()) + " bytes, " +
                         std::to_string(std::hash<std::string_view>()(
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        } else {
            // A pipe ends up here as "other" without being opened; opening one for reading with no
            // writer would block the test.
            tree[name] = entry.is_directory() ? "directory" : "other";
        }
    }
    return tree;
}

// A mode 1 set of two pictures beside files of the user's own, with its pictures in
// pics/, the second edited so that a pack changes the set.
struct GameFolder {
    ScratchDir dir;

    GameFolder()
    {
        // Two scenes of 40 x 28 cells, that is 320 x 224 pixels, so the edited picture put over
        // TITLE2.BMP below has to have that size too.
        write_multi_set(
            dir.path, "TITLE", ".DAT",
            multi_set({{rainbow_palette(0), tile_scene(40, 28, 0)}, {rainbow_palette(1), tile_scene(40, 28, 1)}}));
        // Bystanders: the planted records name these two files, and tree_of shows whether a run
        // touched them.
        dir.put("GAME.SAV", Bytes(16, 's'));
        dir.put("notes.txt", Bytes(8, 'n'));
        dir.make_dir("pics");
        // EXPECT rather than ASSERT, because a fatal assertion of GoogleTest returns a void
        // expression, which a constructor may not do.
        EXPECT_EQ(run_vormex2_in(dir.path, {"-M1", "TITLECL.DAT", "pics/"}).status, 0);
        put_picture(dir, "pics/TITLE2.BMP", random_picture(320, 224, 7), random_raw_palette(8));
    }
    void put_text(const std::string& name, const std::string& text) const
    {
        dir.put(name, Bytes(text.begin(), text.end()));
    }
};

// The common start of a run's options; callers add the user, the input or the environment that
// their case needs.
RunOptions options_for(Program program, const std::string& cwd)
{
    RunOptions options;
    options.program = program;
    options.cwd = cwd;
    return options;
}

// The run's result, or a kill once it has taken `seconds`: a run that waits for ever
// fails the test rather than hanging it.
RunResult finish_within(StartedRun& run, int seconds)
{
    // The steady clock, so that setting the system time during a test neither shortens nor
    // stretches the limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    siginfo_t info{};
    while (std::chrono::steady_clock::now() < deadline) {
        // With WNOHANG, waitid also returns 0 while the child still runs; a process number other
        // than 0 is what tells that it ended. The field is cleared each time so that no old value
        // is taken for an answer.
        info.si_pid = 0;
        // WNOWAIT leaves the ended child to be collected, so that finish_vormex2 can still wait
        // for it and get its status.
        if (waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0)
            return finish_vormex2(run);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // SIGKILL cannot be caught or ignored, so even a run stuck in a lock or on a pipe ends, and
    // its output so far can go into the failure message.
    kill(run.pid, SIGKILL);
    RunResult result = finish_vormex2(run);
    // A non-fatal failure: the function still has to return a result, and the caller's own checks
    // go on with it.
    ADD_FAILURE() << "the run did not end within " << seconds << " s; it printed: " << result.out;
    return result;
}

// For runs that might block on a pipe or on a lock: after `seconds` they count as failed and are
// killed.
RunResult run_within(Program program, const std::string& cwd, const std::vector<std::string>& args, int seconds = 20)
{
    StartedRun run = start_vormex2(args, options_for(program, cwd));
    return finish_within(run, seconds);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Parts of messages, in the code page the tools print in. The tests look for them inside the
// output, so the words around them, such as file names, need not be spelled out here.
const std::string NOT_CARRIED_OUT = cp932("は実行しません");
const std::string NOT_OWN = cp932("このゲームファイルのもの以外のファイルを指しています");
const std::string NOT_A_FILE = cp932("通常のファイルではありません");
const std::string ANOTHER_OWNER = cp932("他の利用者のファイルです");
const std::string LINK = cp932("リンクです");
// A whole line with its line end, since the tests compare it with the very start or end of the
// output. The set is named by its palette member.
const std::string WAITING = "\"TITLECL.DAT\" : " + cp932("他の実行が終わるのを待っています\n");

// One prefix covers commit records (.vormex2-commit.*), lock files (.vormex2-lock.*) and temporary
// files (.vormex2-7-1), so an empty result means that a run cleaned up after itself.
std::vector<std::string> leftovers(const std::string& dir)
{
    std::vector<std::string> left;
    for (const std::string& name : dir_names(dir))
        if (name.starts_with(".vormex2")) left.push_back(name);
    return left;
}

// Each row is tried with both programs on a fresh folder. A refused record must end the run with
// status 1 and the reason, and leave the folder as it was, the record included: neither carried
// out nor tidied away.
TEST(PlantedFiles, ARecordThatIsNotTheToolsOwnIsNeverCarriedOut)
{
    struct Planted {
        const char* what;
        std::string record;  // the text at the record's name, or a shape below
        std::string why;
        // Set for the rows that need symlink() or mkfifo().
        bool posix_only = false;
    };
    const std::string head = "vormex2 commit record 1\n";
    // A record line holds a member, the file that is to take its place and a third field, parted
    // by tabs; "end" closes the record. Carrying out the first row would turn GAME.SAV into
    // TITLECL.DAT. The second row lacks the "end" line and must be refused with the same words,
    // not dropped in silence.
    const std::vector<Planted> table = {
        {"other files of the folder", head + "TITLECL.DAT\tGAME.SAV\tnotes.txt\nend\n", NOT_OWN},
        {"other files, cut short", head + "TITLECL.DAT\tGAME.SAV\tnotes.txt\n", NOT_OWN},
        {"the set's lock file", head + "TITLECL.DAT\t.vormex2-lock.TITLECL.DAT\t\nend\n", NOT_OWN},
        {"the record itself", head + "TITLECG.DAT\t.vormex2-commit.TITLECL.DAT\t\nend\n", NOT_OWN},
        {"another set's members", head + "OTHERCL.DAT\t.vormex2-7-1\t\nend\n", NOT_OWN},
        {"a member twice", head + "TITLECL.DAT\t.vormex2-7-1\t\nTITLECL.DAT\t.vormex2-7-2\t\nend\n", NOT_OWN},
        {"a temporary name that is a link", "temporary link", NOT_OWN, true},
        {"a link at the record's name", "link", NOT_A_FILE, true},
        {"a directory at the record's name", "directory", NOT_A_FILE},
        {"a pipe at the record's name", "fifo", NOT_A_FILE, true},
    };
    for (const Planted& planted : table) {
        if (planted.posix_only && TOOL_ON_WINDOWS) continue;
        for (const Program program : {Program::CONVERTER, Program::PACK}) {
            SCOPED_TRACE(std::string(planted.what) + (program == Program::PACK ? ", a pack" : ", a conversion"));
            GameFolder game;
            const std::string record = game.dir / ".vormex2-commit.TITLECL.DAT";
            // Both files exist in every case, so that the rows naming them are refused for what
            // the record says and not because a file is absent.
            game.put_text("OTHERCL.DAT", "other set");
            game.put_text(".vormex2-7-1", "not a member");
            if (planted.record == "temporary link") {
                // The record is an ordinary file and its line has the right shape; what is wrong
                // is the link at the temporary name. Renaming it into place would make TITLECG.DAT
                // a link to GAME.SAV.
                game.put_text(".vormex2-commit.TITLECL.DAT", head + "TITLECG.DAT\t.vormex2-7-9\t\nend\n");
                ASSERT_EQ(symlink("GAME.SAV", (game.dir / ".vormex2-7-9").c_str()), 0);
            } else if (planted.record == "link") {
                // The text behind the link is well formed and names a member and an existing
                // temporary file, so a tool that followed the link would carry it out.
                game.put_text("elsewhere", head + "TITLECL.DAT\t.vormex2-7-1\t\nend\n");
                ASSERT_EQ(symlink("elsewhere", record.c_str()), 0);
            } else if (planted.record == "directory") {
                game.dir.make_dir(".vormex2-commit.TITLECL.DAT");
            } else if (planted.record == "fifo") {
                // Nobody writes to this pipe, so a plain blocking open for reading would wait for
                // ever; run_within turns that into a failure.
                ASSERT_EQ(mkfifo(record.c_str(), 0644), 0);
            } else {
                game.put_text(".vormex2-commit.TITLECL.DAT", planted.record);
            }
            game.dir.make_dir("out");
            // Taken after the record is planted, so the record itself must survive the run. The
            // folder out/ is left out here and checked on its own at the end.
            const std::map<std::string, std::string> before = tree_of(game.dir.path, "out");
            const RunResult run = program == Program::PACK
                                      ? run_within(program, game.dir.path, {"-M1", "TITLECL.DAT", "pics/"})
                                      : run_within(program, game.dir.path, {"-M1", "TITLECL.DAT", "out/"});
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(contains(run.out, NOT_CARRIED_OUT) && contains(run.out, planted.why)) << run.out;
            // The opening words of the line that reports a completed commit, as
            // ARecordOfTheToolsOwnIsCompleted expects it; they must not appear beside a refusal.
            EXPECT_FALSE(contains(run.out, cp932("中断された書き込みを"))) << run.out;
            std::map<std::string, std::string> after = tree_of(game.dir.path, "out");
            after.erase(".vormex2-lock.TITLECL.DAT");  // a lock that a SIGKILLed run would leave too
            EXPECT_EQ(after, before);
            EXPECT_EQ(dir_names(game.dir / "out"), std::vector<std::string>{});
        }
    }
}

// The record a killed pack leaves, written here by hand: the user's own, naming a
// member and a temporary file of the tools' shape. It is carried out, on either host.
TEST(PlantedFiles, ARecordOfTheToolsOwnIsCompleted)
{
    GameFolder game;
    const std::optional<Bytes> member = read_file(game.dir / "TITLECG.DAT");
    ASSERT_TRUE(member.has_value());
    Bytes replaced = *member;
    // Flipping all bits of one byte is sure to change it, while the length stays that of the real
    // member, so the set can still be converted afterwards.
    replaced[100] ^= 0xFF;
    game.dir.put(".vormex2-7-1", replaced);
    // One member of the three is enough for a valid record, and its third field may be empty.
    game.put_text(".vormex2-commit.TITLECL.DAT", "vormex2 commit record 1\nTITLECG.DAT\t.vormex2-7-1\t\nend\n");
    // A conversion is used on purpose: a program that just reads the set must also finish the
    // interrupted commit before it reads.
    const RunResult run = run_within(Program::CONVERTER, game.dir.path, {"-M1", "TITLECL.DAT", "out/"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(contains(run.out, "\"TITLECL.DAT\" : " + cp932("中断された書き込みを完了しました\n"))) << run.out;
    EXPECT_EQ(read_file(game.dir / "TITLECG.DAT"), replaced);
    // The temporary file has become the member, and the record and any lock file are gone as well.
    EXPECT_EQ(leftovers(game.dir.path), std::vector<std::string>{});
}

TEST(PlantedFiles, AnotherUsersFilesInAStickyFolderAreNeverActedOn)
{
    if (TOOL_ON_WINDOWS || geteuid() != 0) GTEST_SKIP() << "needs root, to run the tools as a second user";
    GameFolder game;
    game.dir.make_dir("out");
    // The sticky bit lets everyone create files here, but a user may rename or delete just their
    // own unless they own the folder. The folder itself stays root's, since the loop below changes
    // the owner of its entries and not its own.
    ASSERT_EQ(chmod(game.dir.path.c_str(), 01777), 0);
    // The set, its pictures and the destination are the second user's; the planted files
    // are root's: a record naming the set's own members and names of the tools' shape,
    // and a temporary name of the tools' shape.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game.dir.path))
        ASSERT_EQ(lchown(entry.path().c_str(), OTHER_USER, OTHER_USER), 0);
    // Written after the loop that gives everything away, so this record and the two temporary
    // files stay root's. Put before it, they would belong to the second user and the record would
    // count as the user's own.
    game.put_text(".vormex2-commit.TITLECL.DAT", "vormex2 commit record 1\nTITLECG.DAT\t.vormex2-7-1\t\nend\n");
    game.put_text(".vormex2-7-1", "root's");
    // No record names this one; it checks that clearing abandoned temporary files passes over a
    // file of another owner.
    game.put_text(".vormex2-99999-0", "root's, unlocked");
    const std::map<std::string, std::string> before = tree_of(game.dir.path, "out");
    for (const Program program : {Program::CONVERTER, Program::PACK}) {
        RunOptions options = options_for(program, game.dir.path);
        options.run_as = OTHER_USER;
        const RunResult run =
            run_vormex2(program == Program::PACK ? std::vector<std::string>{"-M1", "TITLECL.DAT", "pics/"}
                                                 : std::vector<std::string>{"-M1", "TITLECL.DAT", "out/"},
                        options);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(contains(run.out, NOT_CARRIED_OUT) && contains(run.out, ANOTHER_OWNER)) << run.out;
        std::map<std::string, std::string> after = tree_of(game.dir.path, "out");
        after.erase(".vormex2-lock.TITLECL.DAT");
        EXPECT_EQ(after, before);
    }

    // A record of the user's own where the user may not change the folder: the line says
    // who can complete it, and nothing is changed.
    ScratchDir shared;
    write_multi_set(shared.path, "TITLE", ".DAT", multi_set({{rainbow_palette(0), tile_scene(40, 28, 0)}}));
    shared.put(".vormex2-commit.TITLECL.DAT", Bytes{});
    const std::string record = "vormex2 commit record 1\nTITLECG.DAT\t.vormex2-7-1\t\nend\n";
    shared.put(".vormex2-commit.TITLECL.DAT", Bytes(record.begin(), record.end()));
    // Ten bytes that are no pattern member: had the record been carried out, TITLECG.DAT would
    // show it in the comparison at the end.
    shared.put(".vormex2-7-1", Bytes(10, 'x'));
    for (const auto& entry : std::filesystem::directory_iterator(shared.path))
        ASSERT_EQ(lchown(entry.path().c_str(), OTHER_USER, OTHER_USER), 0);
    // The user owns the record and the members but cannot rename in root's folder, so the record
    // passes the owner check and the run fails at the folder.
    ASSERT_EQ(chmod(shared.path.c_str(), 0755), 0);
    // The run works in a directory that the user does own, so that a failure cannot come from the
    // place the pictures would go to.
    ScratchDir out;
    ASSERT_EQ(chown(out.path.c_str(), OTHER_USER, OTHER_USER), 0);
    const std::map<std::string, std::string> kept = tree_of(shared.path);
    RunOptions options = options_for(Program::CONVERTER, out.path);
    options.run_as = OTHER_USER;
    const RunResult run = run_vormex2({"-M1", "C:" + shared.path + "/TITLECL.DAT"}, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.out, cp932("このフォルダに書き込める利用者が"))) << run.out;
    // No lock file is taken out of the comparison here: the run must leave nothing at all in the
    // folder.
    EXPECT_EQ(tree_of(shared.path), kept);
}

// What another run holds while it reads or writes a set, as the test holds it: a
// writer its lock file and the directory, a reader the directory, shared.
struct Held {
    // -1 stands for "not held"; a reader keeps it for `file` throughout.
    int file = -1;
    int directory = -1;
    std::string file_path;
    Held(const ScratchDir& dir, bool writer)
    {
        // A flock lock belongs to the open file, and a child that inherits the descriptor shares
        // it. Without O_CLOEXEC the lock would outlast release() until the started run itself
        // ended.
        directory = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // the run must not hold it too
        EXPECT_EQ(flock(directory, writer ? LOCK_EX : LOCK_SH), 0);
        if (!writer) return;
        file_path = dir / ".vormex2-lock.TITLECL.DAT";
        file = open(file_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_EQ(flock(file, LOCK_EX), 0);
    }
    // Released as a run releases it: the lock file's name removed, then the locks.
    void release()
    {
        // May be called twice, by the test and then by the destructor; the second call finds -1
        // and does nothing.
        if (file >= 0) {
            // The name goes while the lock is still held. If the file were closed first, another
            // run could lock it in between and then lose its name to this unlink.
            unlink(file_path.c_str());
            close(file);
        }
        if (directory >= 0) close(directory);
        // Without this reset, the destructor would close descriptor numbers that may by then
        // belong to something else, and remove a lock file that a later run had made.
        file = directory = -1;
    }
    ~Held() { release(); }
};

TEST(PlantedFiles, ALockHeldByAnotherRunIsWaitedForWithALine)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "a POSIX lock held by the test";
    struct WaitCase {
        Program program;
        bool writer_holds;  // else a reader
    };
    // A conversion waits for a pack; a pack for a pack, and for a conversion.
    for (const WaitCase c :
         {WaitCase{Program::CONVERTER, true}, WaitCase{Program::PACK, true}, WaitCase{Program::PACK, false}}) {
        SCOPED_TRACE(std::string(c.program == Program::PACK ? "a pack" : "a conversion") +
                     (c.writer_holds ? " while a pack holds the set" : " while a conversion reads it"));
        GameFolder game;
        game.dir.make_dir("out");
        // Taken before the run starts, so the run is sure to find the set locked.
        Held held(game.dir, c.writer_holds);
        StartedRun run =
            start_vormex2(c.program == Program::PACK ? std::vector<std::string>{"-M1", "TITLECL.DAT", "pics/"}
                                                     : std::vector<std::string>{"-M1", "TITLECL.DAT", "out/"},
                          options_for(c.program, game.dir.path));
        // Time enough for a run that ignores the lock to end and be noticed. That the run really
        // waited is shown by the line checked after the release.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        siginfo_t info{};
        EXPECT_EQ(waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOHANG | WNOWAIT), 0);
        EXPECT_EQ(info.si_pid, 0) << "the run did not wait for the lock";
        held.release();
        const RunResult done = finish_within(run, 20);
        EXPECT_EQ(done.status, 0) << done.out;
        // The line has to come first: the wait is announced before any file of the set is opened.
        EXPECT_TRUE(done.out.starts_with(WAITING)) << done.out;
        EXPECT_EQ(leftovers(game.dir.path), std::vector<std::string>{});
    }
    // Readers read together.
    {
        GameFolder game;
        game.dir.make_dir("out");
        // Shared locks do not exclude each other, so a conversion goes ahead without the waiting
        // line while this one is held.
        Held reader(game.dir, false);
        const RunResult run = run_within(Program::CONVERTER, game.dir.path, {"-M1", "TITLECL.DAT", "out/"});
        EXPECT_EQ(run.status, 0);
        EXPECT_FALSE(run.out.starts_with(WAITING)) << run.out;
    }

    // Ctrl+C while waiting ends the wait, and nothing is read or written.
    GameFolder game;
    // Held to the end of the test, so the run can end by the key alone and not by getting the
    // lock.
    Held held(game.dir, true);
    RunOptions options = options_for(Program::CONVERTER, game.dir.path);
    options.input = StandardInput::PIPE;
    // Byte 3 is the character that Ctrl+C sends. It arrives through a pipe as input and not as a
    // signal, so the run ends by itself with status 1.
    options.input_bytes = Bytes{3};
    StartedRun run = start_vormex2({"-M1", "TITLECL.DAT", "out/"}, options);
    const RunResult ended = finish_within(run, 20);
    EXPECT_EQ(ended.status, 1);
    // Nothing may stand between the waiting line and the abort text, or after it; what was printed
    // before the wait is left open.
    EXPECT_TRUE(ended.out.ends_with(WAITING + abort_text())) << ended.out;
    EXPECT_FALSE(std::filesystem::exists(game.dir / "out/TITLE1.BMP"));
}

TEST(PlantedFiles, ALockThatCannotBeTrustedIsNeverWrittenUnder)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "links, pipes and owners of POSIX";
    struct Planted {
        const char* what;
        std::string why;
    };
    std::vector<Planted> table = {
        {"dangling link", LINK}, {"link to a file", LINK}, {"directory", NOT_A_FILE}, {"fifo", NOT_A_FILE}};
    // Making a file of another owner needs root, so without it the table has four rows, not five.
    if (geteuid() == 0) table.push_back({"another user's file", ANOTHER_OWNER});
    for (const Planted& planted : table) {
        for (const Program program : {Program::CONVERTER, Program::PACK}) {
            SCOPED_TRACE(std::string(planted.what) + (program == Program::PACK ? ", a pack" : ", a conversion"));
            GameFolder game;
            const std::string lock_path = game.dir / ".vormex2-lock.TITLECL.DAT";
            // A std::string, because == between two char pointers would compare addresses instead
            // of text.
            const std::string what = planted.what;
            // Stays 0 for the shapes made by helper calls, so one assertion covers symlink and
            // mkfifo.
            int made = 0;
            // An open with O_CREAT that follows this link would create "nowhere" in the game
            // folder, which the comparison of the trees would show.
            if (what == "dangling link") made = symlink("nowhere", lock_path.c_str());
            if (what == "link to a file") made = symlink("notes.txt", lock_path.c_str());
            if (what == "directory") game.dir.make_dir(".vormex2-lock.TITLECL.DAT");
            if (what == "fifo") made = mkfifo(lock_path.c_str(), 0644);
            ASSERT_EQ(made, 0);
            game.dir.make_dir("out");
            if (what == "another user's file") {
                game.put_text(".vormex2-lock.TITLECL.DAT", "");
                ASSERT_EQ(chown(lock_path.c_str(), OTHER_USER, OTHER_USER), 0);
            }
            // Includes the planted lock. Unlike in the record test it is not erased from the later
            // tree, as a pack must leave it exactly as it found it.
            const std::map<std::string, std::string> before = tree_of(game.dir.path, "out");
            const RunResult run = program == Program::PACK
                                      ? run_within(program, game.dir.path, {"-M1", "TITLECL.DAT", "pics/"})
                                      : run_within(program, game.dir.path, {"-M1", "TITLECL.DAT", "out/"});
            if (program == Program::CONVERTER) {
                // A reader takes no lock file: what lies at its name is no matter of its.
                EXPECT_EQ(run.status, 0) << run.out;
                EXPECT_EQ(tree_of(game.dir.path, "out"), before);
                continue;
            }
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(contains(run.out, cp932("が使えないため読み書きしません")) && contains(run.out, planted.why))
                << run.out;
            EXPECT_EQ(tree_of(game.dir.path, "out"), before);
        }
    }
}

TEST(PlantedFiles, OutIntoTheOriginalsOwnFolderTakesOneLock)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "a link to the folder";
    // What a pack in place writes, the members that --out into the same folder must give.
    const auto make = [](const ScratchDir& dir) {
        // Called once per scratch directory, so that every spelling of the folder starts from the
        // same set and the same edited picture.
        dir.make_dir("g");
        write_multi_set(dir.path + "/g", "TITLE", ".DAT", multi_set({{rainbow_palette(0), tile_scene(40, 28, 0)}}));
        ASSERT_EQ(run_vormex2_in(dir.path, {"-M1", "g/TITLECL.DAT", "pics/"}).status, 0);
        put_picture(dir, "pics/TITLE1.BMP", random_picture(320, 224, 3), random_raw_palette(4));
    };
    ScratchDir in_place;
    make(in_place);
    ASSERT_EQ(run_pack_in(in_place.path, {"-M1", "g/TITLECL.DAT", "pics/"}).status, 0);
    // Five ways to name the folder g: as it is, in other case, without the last slash, through its
    // parent and through a link. Locks taken with flock through two separate opens conflict even
    // within one process, so a pack that took these for a second folder would wait for itself
    // until run_within ends it.
    for (const std::string out : {"g/", "G/", "./g", "g/../g/", "link/"}) {
        SCOPED_TRACE(out);
        ScratchDir dir;
        make(dir);
        ASSERT_EQ(symlink("g", (dir / "link").c_str()), 0);
        const RunResult run = run_within(Program::PACK, dir.path, {"--out=" + out, "-M1", "g/TITLECL.DAT", "pics/"});
        EXPECT_EQ(run.status, 0) << run.out;
        // The whole list of files is compared, so a temporary file or lock left in g would fail as
        // well as a differing member.
        EXPECT_EQ(files_in(dir / "g"), files_in(in_place / "g"));
    }
}

RunOptions with_fault(Program program, const std::string& cwd, const std::string& fault)
{
    RunOptions options = options_for(program, cwd);
    // A fault reads function, number of the call, action: "rename:3:fail" makes the third rename
    // fail. AddressSanitizer refuses to start when another library is loaded ahead of it, as
    // LD_PRELOAD does, so that check is turned off, and the leak check with it.
    options.environment = {std::string("LD_PRELOAD=") + VORMEX2_CALL_FAULTS, "VORMEX2_CALL_FAULT=" + fault,
                           "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    return options;
}

std::map<std::string, Bytes> members_and_backups(const ScratchDir& dir)
{
    std::map<std::string, Bytes> files;
    // Up to six names. A file that cannot be read gets no entry, so a missing backup differs from
    // an empty one when two maps are compared.
    for (const std::string& member : MEMBERS)
        for (const std::string& name : {member, member + "~"})
            if (const std::optional<Bytes> bytes = read_file(dir / name)) files[name] = *bytes;
    return files;
}

TEST(PlantedFiles, BackupsAreWrittenWithTheMembersAllOrNone)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "the faults are staged through the POSIX C library";
    // What a pack with --backup writes, staged in a folder whose earlier backups are
    // pristine copies of another version.
    const auto make = [](GameFolder& game) {
        // Backups with contents unlike any member, so that an old backup and a new one cannot be
        // mistaken for each other.
        for (const std::string& member : MEMBERS) game.put_text(member + "~", "pristine " + member);
        // Permissions unlike those of the other members, to see them carried over to the backup.
        ASSERT_EQ(chmod((game.dir / "TITLEA.DAT").c_str(), 0600), 0);
    };
    GameFolder staged;
    make(staged);
    // The two states that a faulted pack may leave, before and after. Any mixture, such as new
    // members beside old backups, matches neither.
    const std::map<std::string, Bytes> old_files = members_and_backups(staged.dir);
    ASSERT_EQ(run_pack_in(staged.dir.path, {"--backup", "-M1", "TITLECL.DAT", "pics/"}).status, 0);
    const std::map<std::string, Bytes> new_files = members_and_backups(staged.dir);
    struct stat info;
    ASSERT_EQ(stat((staged.dir / "TITLEA.DAT~").c_str(), &info), 0);
    // The mask drops the bits that give the file's type and keeps the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "a backup takes its original's permissions";
    // The renames of a commit of three members and three backups, and the syncs.
    for (int call = 1; call <= 7; ++call) {
        for (const std::string function : {"rename", "fsync"}) {
            const std::string fault = function + ":" + std::to_string(call) + ":fail";
            SCOPED_TRACE(fault);
            GameFolder game;
            make(game);
            const RunResult run = run_vormex2({"--backup", "-M1", "TITLECL.DAT", "pics/"},
                                              with_fault(Program::PACK, game.dir.path, fault));
            const std::map<std::string, Bytes> files = members_and_backups(game.dir);
            if (run.status == 0) {
                EXPECT_EQ(files, new_files);
            } else if (contains(run.out, cp932("ディスクへの書き込みが確かめられません"))) {
                // The run reports a failure, yet the files are the new ones: the renames were
                // done, and what failed was making sure they reached the disk.
                EXPECT_EQ(files, new_files) << run.out;
            } else {
                // Any other failure must leave members and backups as they were, even when some of
                // the renames had already been made.
                EXPECT_EQ(files, old_files) << run.out;
            }
        }
    }
}

TEST(PlantedFiles, EverySyncOfACommitThatFailsIsToldAsItIs)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "the faults are staged through the POSIX C library";
    // The two messages tell the user different things: with this one the new files are in place
    // but may not outlast a power cut; with write_error the old files are still there.
    const std::string not_durable = cp932("ディスクへの書き込みが確かめられません");
    const std::string write_error = cp932("ライトエラーが発生しました。");
    // A screen file, one member: its data's sync, then its directory's after the rename.
    ScratchDir dir;
    const Bytes screen = screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0));
    dir.make_dir("pics");
    dir.put("A.SCR", screen);
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M3", "A.SCR", "pics/"}).status, 0);
    put_picture(dir, "pics/A1.BMP", random_picture(320, 224, 3), rainbow_palette(0));
    for (const int call : {1, 2}) {
        SCOPED_TRACE("screen file, sync " + std::to_string(call));
        // The original is put back before each call, so the second case does not depend on what
        // the first one left.
        dir.put("A.SCR", screen);
        const RunResult run = run_vormex2(
            {"-M3", "A.SCR", "pics/"}, with_fault(Program::PACK, dir.path, "fsync:" + std::to_string(call) + ":fail"));
        EXPECT_EQ(run.status, 1);
        if (call == 1) {
            EXPECT_TRUE(contains(run.out, write_error)) << run.out;
            EXPECT_EQ(read_file(dir / "A.SCR"), screen);
        } else {
            EXPECT_TRUE(contains(run.out, not_durable) && !contains(run.out, write_error)) << run.out;
            // The second sync comes after the rename, so the packed file is already in place
            // although the status is 1.
            EXPECT_NE(read_file(dir / "A.SCR"), screen);
        }
    }
    // A set: three members' data, the record and its directory, the directory after the
    // renames (replaced, not yet safe); there is no seventh.
    GameFolder staged;
    const std::map<std::string, Bytes> old_members = members_and_backups(staged.dir);
    ASSERT_EQ(run_pack_in(staged.dir.path, {"-M1", "TITLECL.DAT", "pics/"}).status, 0);
    const std::map<std::string, Bytes> new_members = members_and_backups(staged.dir);
    for (int call = 1; call <= 7; ++call) {
        SCOPED_TRACE("set, sync " + std::to_string(call));
        GameFolder game;
        const RunResult run =
            run_vormex2({"-M1", "TITLECL.DAT", "pics/"},
                        with_fault(Program::PACK, game.dir.path, "fsync:" + std::to_string(call) + ":fail"));
        const std::map<std::string, Bytes> members = members_and_backups(game.dir);
        // Calls 1 to 3 are the members' data, 4 the record and 5 its directory. All of them come
        // before the first rename, so the old members must be untouched.
        if (call <= 5) {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(contains(run.out, write_error)) << run.out;
            EXPECT_EQ(members, old_members);
        } else if (call == 6) {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(contains(run.out, not_durable) && !contains(run.out, write_error)) << run.out;
            EXPECT_EQ(members, new_members);
        } else {  // a fault past the commit's syncs changes nothing
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(members, new_members);
        }
    }
}

TEST(PlantedFiles, ASignalWhileALockIsTakenLeavesNothingBehind)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "the signals are staged through the POSIX C library";
    for (const Program program : {Program::CONVERTER, Program::PACK}) {
        // The signal is raised at the first, second, third or fourth flock of the run, to catch it
        // between creating a lock file and holding the lock, and at later locks.
        for (int call = 1; call <= 4; ++call) {
            SCOPED_TRACE((program == Program::PACK ? "a pack, flock " : "a conversion, flock ") + std::to_string(call));
            GameFolder game;
            game.dir.make_dir("out");
            const RunResult run =
                run_vormex2(program == Program::PACK ? std::vector<std::string>{"-M1", "TITLECL.DAT", "pics/"}
                                                     : std::vector<std::string>{"-M1", "TITLECL.DAT", "out/"},
                            with_fault(program, game.dir.path, "flock:" + std::to_string(call) + ":term"));
            if (run.signal == 0) continue;  // the run made fewer calls
            // The run must die of the signal itself, so that its parent can see why, after it has
            // removed its files.
            EXPECT_EQ(run.signal, SIGTERM);
            EXPECT_EQ(leftovers(game.dir.path), std::vector<std::string>{});
            EXPECT_EQ(leftovers(game.dir / "out"), std::vector<std::string>{});
        }
    }
}

TEST(PlantedFiles, OnlyTheToolsOwnTemporaryFilesAreCleared)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "links and owners of POSIX";
    ScratchDir dir;
    dir.put("A.SCR", screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)));
    // This name and the next share the tools' prefix but not the full shape of two numbers: one
    // has a word there, the other a suffix after the numbers.
    dir.put("out/.vormex2-notes.txt", Bytes(5, 'n'));
    dir.put("out/.vormex2-1-2.bak", Bytes(5, 'b'));
    dir.put("out/.vormex2-99999-0", Bytes(5, 't'));  // the tools' own, left by a gone process
    // The right shape of name, but a directory; the entry after it is a link. Neither is a regular
    // file, so both must stay.
    dir.make_dir("out/.vormex2-99999-1");
    ASSERT_EQ(symlink("../A.SCR", (dir / "out/.vormex2-99999-2").c_str()), 0);
    std::vector<std::string> kept = {".vormex2-1-2.bak", ".vormex2-99999-1", ".vormex2-99999-2", ".vormex2-notes.txt"};
    if (geteuid() == 0) {
        dir.put("out/.vormex2-99999-3", Bytes(5, 'o'));
        ASSERT_EQ(chown((dir / "out/.vormex2-99999-3").c_str(), OTHER_USER, OTHER_USER), 0);
        kept.push_back(".vormex2-99999-3");
    }
    EXPECT_EQ(run_vormex2_in(dir.path, {"-M3", "A.SCR", "out/"}).status, 0);
    std::vector<std::string> names = dir_names(dir / "out");
    std::erase(names, "A1.BMP");
    // The comparison goes by position, and .vormex2-99999-3, added last, belongs before
    // .vormex2-notes.txt.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names, kept);
}

TEST(PlantedFiles, ASetWithANameNearTheLimitIsPacked)
{
    // The record's and the lock's names would pass the longest name a directory holds:
    // they are shortened, and the set is read and written as any other.
    ScratchDir dir;
    // 244 letters and "CL.DAT" make 250 characters, 251 with the "~" of a backup, which fits the
    // usual limit of 255. With ".vormex2-commit." in front it would be 266, with ".vormex2-lock."
    // 264.
    const std::string base = std::string(244, 'L');
    write_multi_set(dir.path, base, ".DAT", multi_set({{rainbow_palette(0), tile_scene(40, 28, 0)}}));
    dir.make_dir("pics");
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M1", base + "CL.DAT", "pics/"}).status, 0);
    // Picture names take the first six letters of the set's name and a number, so the long base
    // gives LLLLLL1.BMP.
    put_picture(dir, "pics/LLLLLL1.BMP", random_picture(320, 224, 3), random_raw_palette(4));
    const RunResult run = run_pack_in(dir.path, {"--backup", "-M1", base + "CL.DAT", "pics/"});
    EXPECT_EQ(run.status, 0) << run.out;
    dir.make_dir("back");
    ASSERT_EQ(run_vormex2_in(dir.path, {"-M1", base + "CL.DAT", "back/"}).status, 0);
    EXPECT_EQ(read_file(dir / "back/LLLLLL1.BMP"), read_file(dir / "pics/LLLLLL1.BMP"));
    EXPECT_EQ(leftovers(dir.path), std::vector<std::string>{});
}

}  // namespace
