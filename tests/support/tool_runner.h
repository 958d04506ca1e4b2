#pragma once
// Running the built tool as a user would: its own process, in a working directory,
// with a standard input and limits of the test's choosing, its standard output
// collected byte for byte.
#include <string>
#include <vector>

#include <sys/types.h>

#include "samples/pictures.h"

// BYTES: a regular file of input_bytes; PIPE: a pipe that holds input_bytes, its
// writer gone (so that its end follows them).
enum class StandardInput { NULL_DEVICE, BYTES, PIPE, CLOSED };

// A file removed while the run stands still: the tool's standard output starts on a
// pipe that is already full, so that it stalls at its first write; once the tool has
// opened `opened` (a name in its working directory, seen through inotify), `removed`
// is removed, then the output is drained and the run goes on.
struct RemovalDuringRun {
    std::string opened;
    std::string removed;
};

// Which of the two programs a run starts.
enum class Program { CONVERTER, PACK };

struct RunOptions {
    Program program = Program::CONVERTER;  // vormex2, or vormex2-pack
    std::string cwd;                       // working directory of the run
    StandardInput input = StandardInput::NULL_DEVICE;
    Bytes input_bytes;                // for StandardInput::BYTES and PIPE (at most 64 KiB)
    long file_size_limit = -1;        // RLIMIT_FSIZE in bytes, -1 for none
    bool interrupt_at_start = false;  // one Ctrl+C pending when the tool starts
    // The allocation-seam build of the tool, with this allocation failing: a block
    // name as the seam takes it, "render-work" or "sheet-pixels:2" (its second one).
    std::string failing_allocation;
    std::vector<RemovalDuringRun> removal;  // at most one
    long address_space_limit = -1;          // RLIMIT_AS in bytes, -1 for none
    long open_files_limit = -1;             // RLIMIT_NOFILE, -1 for none (the standard three count)
    // NAME=value, set for the run. Every run is in the C locale (LC_ALL=C, no
    // LC_MESSAGES, no LANG), where the texts are Japanese, unless these say otherwise.
    std::vector<std::string> environment;
    // Standard input and output on a pseudo-terminal in raw mode (bytes pass as they
    // are), the tool its session's leader in the foreground: a terminal as a user's.
    bool on_terminal = false;
    // n >= 0: the reader of standard output takes n bytes, then closes its end, as
    // `| head -c n` does.
    long output_kept = -1;
    // Another build of the tool to run, directly (no launcher): the reference that a
    // build for another host is compared with. Empty: the tool under test.
    std::string tool;
    // Another user (and group of the same number) that the run is made as, where the
    // test runs as root; 0: the test's own.
    uid_t run_as = 0;
};

struct RunResult {
    std::string out;  // standard output, byte for byte
    std::string err;  // standard error of a run through the launcher (the tool writes none)
    int status = -1;  // exit status, or -1 when the tool did not exit normally
    int signal = 0;   // the signal that ended it, if one did
};

RunResult run_vormex2(const std::vector<std::string>& args, const RunOptions& options);

// Whether the tool under test is a build for Windows, run through a launcher (wine):
// where the hosts differ, the tests state its outcome.
#if defined(VORMEX2_TOOL_ON_WINDOWS)
constexpr bool TOOL_ON_WINDOWS = true;
#else
constexpr bool TOOL_ON_WINDOWS = false;
#endif

// The drive under which the Windows tool finds this host's files: Wine gives the root
// of the Unix tree the drive Z:.
constexpr const char* HOST_ROOT_DRIVE = "Z:";

// The program that runs the tool under test ("wine"), or empty when it runs itself.
std::string tool_launcher();

// A run started and not yet collected, for a test that acts on it meanwhile (signals
// it, starts another beside it).
struct StartedRun {
    pid_t pid = -1;
    int out_fd = -1;
    size_t filler = 0;  // bytes put in the pipe before the run, not its own
    long output_kept = -1;
    std::string input_file;
    int in_fd = -1;          // the reading end of a PIPE input, until the child has it
    std::string error_file;  // where a launched run's standard error goes
};
StartedRun start_vormex2(const std::vector<std::string>& args, const RunOptions& options);
RunResult finish_vormex2(StartedRun& run);

// The everyday run: in `cwd`, standard input on the null device.
inline RunResult run_vormex2_in(const std::string& cwd, const std::vector<std::string>& args)
{
    RunOptions options;
    options.cwd = cwd;
    return run_vormex2(args, options);
}

// The same for vormex2-pack.
inline RunResult run_pack_in(const std::string& cwd, const std::vector<std::string>& args)
{
    RunOptions options;
    options.program = Program::PACK;
    options.cwd = cwd;
    return run_vormex2(args, options);
}

// Writes the project's sample data (every mode's game files) into `dir` with the
// samples tool, its own standard output dropped; its exit status.
int make_samples_in(const std::string& dir);
