// The Windows build (run through its launcher) against this host's own build of the
// tool, on the project's sample data and on the command lines that end in a message:
// the same console bytes, the same exit status, the same files byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

// Every file below `dir`, relative path -> bytes.
std::map<std::string, Bytes> files_below(const std::string& dir)
{
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), dir).string()] = *read_file(entry.path().string());
    return files;
}

struct Side {
    ScratchDir dir;
    RunResult run;
};

// The samples written into a fresh directory for each tool, then `args` run there by
// both: the Windows build and, as the reference, this host's build.
void expect_same_outcome(const std::vector<std::string>& args)
{
    SCOPED_TRACE(::testing::PrintToString(args));
    Side windows, native;
    for (Side* side : {&windows, &native}) {
        ASSERT_EQ(make_samples_in(side->dir.path), 0);
        side->dir.make_dir("out");
        RunOptions options;
        options.cwd = side->dir.path;
        if (side == &native) options.tool = VORMEX2_REFERENCE_BINARY;
        side->run = run_vormex2(args, options);
    }
    EXPECT_EQ(windows.run.out, native.run.out);
    EXPECT_EQ(windows.run.status, native.run.status);
    const std::map<std::string, Bytes> written = files_below(windows.dir.path);
    const std::map<std::string, Bytes> reference = files_below(native.dir.path);
    ASSERT_EQ(written.size(), reference.size());
    for (const auto& [name, bytes] : reference) {
        const auto found = written.find(name);
        ASSERT_NE(found, written.end()) << name;
        EXPECT_TRUE(found->second == bytes) << name << " differs";
    }
}

TEST(SameAsNative, EveryModeOnTheSamples)
{
    // As the demo converts them: mode 0 by the palette members, mode 1 by each set's
    // palette member, the other modes every file.
    const std::vector<std::vector<std::string>> runs = {
        {"-M0", "mode0/*.CL", "out/"}, {"-M1", "mode1/TITLECL.DAT", "out/"}, {"-M1", "mode1\\STAGECL.DAT", "out\\"},
        {"-M2", "mode2/*.*", "out/"},  {"-M3", "MODE3\\*.SCR", "OUT\\"},     {"-M4", "mode4/*.*", "out/"},
    };
    for (const auto& args : runs) expect_same_outcome(args);
}

TEST(SameAsNative, EveryModeAsPngOnTheSamples)
{
    // Byte for byte too: both hosts encode with libspng and zlib of the same versions.
    const std::vector<std::vector<std::string>> runs = {
        {"--png", "-M0", "mode0/*.CL", "out/"}, {"--png", "-M1", "mode1/TITLECL.DAT", "out/"},
        {"--png", "-M2", "mode2/*.*", "out/"},  {"-M3", "MODE3\\*.SCR", "OUT\\", "--png"},
        {"--png", "-M4", "mode4/*.*", "out/"},
    };
    for (const auto& args : runs) expect_same_outcome(args);
}

TEST(SameAsNative, CommandLinesThatEndInAMessage)
{
    const std::vector<std::vector<std::string>> runs = {
        {},                                          // the usage text
        {"mode3/SHOWS.SCR"},                         // no mode
        {"-M9", "mode3/SHOWS.SCR"},                  // no mode either
        {"-M3", "mode3/NOTHING*.SCR"},               // nothing found
        {"-M3", "mode3/*.SCR", "made/deeper/"},      // a destination made, with its parent
        {"-M3", "mode3/*.SCR", "mode3/SHOWS.SCR/"},  // one that cannot be made
        {"--help"},
        {"-M3", "mode3/*.SCR", "mode3/SHOWS.SCR"},  // a hint
        {"-M0", "mode1/*.*", "out/"},               // no set members
        {"-M1", "mode0/*.*", "out/"},
        {"-M4", "mode3/SHOWS.SCR", "out/"},  // a file of another mode
    };
    for (const auto& args : runs) expect_same_outcome(args);
}

}  // namespace
