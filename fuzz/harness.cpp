#include "fuzz/harness.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "command/command_words.h"
#include "platform/memory_files.h"

namespace {

// The harness's file layer, refilled every run. The inputs' entries and buffers stay
// from run to run, and the outputs' buffers become spare ones for the next run, so
// that a run allocates little of its own.
MemoryFiles run_files;

// The entries of inputs that this run has not (a set member that does not exist),
// kept aside to be put back as they are. A run that allocates more than it frees is
// run a second time by the fuzzer, which takes it for a possible leak; an entry
// erased in one run and made anew in the next would do that for every other run.
std::map<std::string, MemoryInput> absent_inputs;

// What the key poll learns of standard input at its first call, handed to every later
// run as a batch hands it from file to file: the calls that learn it are the same for
// every input.
KeyPoll learnt_keys;

// Whether standard input is the key file of press_ctrl_c_after_images.
bool rewind_keys = false;

uint32_t le32(const uint8_t* at)
{
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint16_t le16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

std::string input_key(const std::string& name)
{
    return "IN/" + name;
}

}  // namespace

void fail(const std::string& what)
{
    std::fprintf(stderr, "harness: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

void quieten_console()
{
    // Every image's line is flushed as it is printed. A stream that has no file
    // behind it and discards what it is given takes the place of standard output, so
    // that neither costs a write call (the C library lets stdout be assigned).
    cookie_io_functions_t nowhere = {};
    std::FILE* discarding = fopencookie(nullptr, "w", nowhere);
    if (discarding == nullptr) fail("cannot silence standard output");
    std::fflush(stdout);
    stdout = discarding;
    if (std::freopen("/dev/null", "r", stdin) == nullptr) fail("cannot quieten standard input");
}

void press_ctrl_c_after_images(int images)
{
    // A file in memory, not a pipe: a regular file is polled at every call, and is read
    // again from its start by each run. Keys other than Ctrl+C (character 3) only go.
    const int keys = memfd_create("vormex2-fuzz-keys", 0);
    if (keys < 0) fail("cannot create the key file");
    std::vector<unsigned char> presses(static_cast<size_t>(images));
    presses.back() = 3;
    if (write(keys, presses.data(), presses.size()) != static_cast<ssize_t>(presses.size()) ||
        dup2(keys, STDIN_FILENO) < 0)
        fail("cannot give standard input the key file");
    close(keys);
    rewind_keys = true;
}

void check_bmp(const uint8_t* bytes, size_t size, const std::string& name)
{
    if (size < 1078 || bytes[0] != 'B' || bytes[1] != 'M') fail("an output that is no BMP: " + name);
    const uint32_t width = le32(bytes + 18), height = le32(bytes + 22);
    if (le32(bytes + 10) != 1078 || le32(bytes + 14) != 40 || le16(bytes + 26) != 1 || le16(bytes + 28) != 8 ||
        le32(bytes + 30) != 0)
        fail("a BMP header that is not an 8-bit one: " + name);
    if (width == 0 || width % 4 != 0) fail("a BMP width that is no multiple of 4: " + name);
    if (static_cast<uint64_t>(width) * height + 1078 != size || le32(bytes + 2) != size)
        fail("a BMP whose sizes disagree with its length: " + name);
}

void put_input(const std::string& name, const uint8_t* data, size_t size)
{
    put_input(name, MemberCut{true, data, size, size});
}

void put_input(const std::string& name, const MemberCut& member)
{
    const std::string key = input_key(name);
    auto& from = member.exists ? absent_inputs : run_files.inputs;
    auto& to = member.exists ? run_files.inputs : absent_inputs;
    if (auto moved = from.extract(key)) to.insert(std::move(moved));
    if (!member.exists) return;
    MemoryInput& input = run_files.inputs[key];
    input.bytes.assign(member.stored, member.stored + member.stored_size);
    input.length = member.length;
}

void begin_run(DriverRun& run, const std::string& name)
{
    ConversionState& st = run.st;
    st.run.files.memory = &run_files;
    st.run.keys = learnt_keys;
    if (rewind_keys && lseek(STDIN_FILENO, 0, SEEK_SET) != 0) fail("cannot rewind the key file");
    st.run.src_dir = "IN\\";
    st.run.dst_dir = "OUT\\";
    run.path = path_of_match(st.run, name);
}

void end_run(DriverRun& run)
{
    const ConversionState& st = run.st;
    if (st.fp1 || st.fp2 || st.fp3) fail("a stream slot was left open");
    if (run_files.open_streams != 0) fail("a stream of the run was left open");
    for (const auto& [name, bytes] : run_files.outputs) {
        if (name.compare(0, 4, "OUT/") != 0 || name.find('/', 4) != std::string::npos)
            fail("an output outside the destination: " + name);
        if (name.size() < 8 || name.compare(name.size() - 4, 4, ".BMP") != 0)
            fail("an output that is no .BMP: " + name);
        check_bmp(bytes.data(), bytes.size(), name);
    }
    forget_outputs(run_files);
    learnt_keys = st.run.keys;
}
