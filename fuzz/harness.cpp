#include "fuzz/harness.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include "app/conversion_state.h"
#include "app/dos_path.h"
#include "platform/host_path.h"

namespace {

std::string scratch_root;
size_t descriptors_at_start = 0;

void remove_scratch_tree()
{
    if (scratch_root.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(scratch_root, ignored);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "harness: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

size_t open_descriptors()
{
    size_t count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) fail("cannot list /proc/self/fd");
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count - 1;  // the listing's own descriptor
}

uint32_t le32(const uint8_t* at)
{
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Every BMP a driver wrote is whole: the header's sizes agree with the width, the
// height and the length of the file (nothing here limits the writes).
void check_bmp(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) fail("cannot read an output file");
    uint8_t header[54] = {};
    const size_t got = std::fread(header, 1, sizeof header, file);
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    if (got != sizeof header || header[0] != 'B' || header[1] != 'M') fail("an output that is no BMP");
    const uint32_t width = le32(header + 18), height = le32(header + 22);
    if (le32(header + 10) != 1078 || le32(header + 14) != 40 || header[26] != 1 || header[28] != 8)
        fail("a BMP header that is not an 8-bit one");
    if (width == 0 || width % 4 != 0 || static_cast<uint64_t>(width) * height + 1078 != static_cast<uint64_t>(length) ||
        le32(header + 2) != static_cast<uint32_t>(length))
        fail("a BMP whose sizes disagree with its length");
}

void empty_directory(const char* dir)
{
    DIR* listing = opendir(dir);
    if (listing == nullptr) fail("cannot list a scratch directory");
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
    for (const std::string& name : names) std::filesystem::remove_all(std::string(dir) + "/" + name);
}

// A harness that fails aborts, and its scratch tree stays behind. The trees carry the
// process number in their names; those of processes that are gone are removed here.
void remove_trees_of_ended_runs(const std::string& base)
{
    DIR* listing = opendir(base.c_str());
    if (listing == nullptr) return;
    std::vector<std::string> ended;
    const std::string prefix = "vormex2-fuzz-";
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ended.push_back(base + "/" + name);
    }
    closedir(listing);
    std::error_code ignored;
    for (const std::string& tree : ended) std::filesystem::remove_all(tree, ignored);
}

}  // namespace

void enter_scratch_tree()
{
    std::string base = "/dev/shm";
    if (access(base.c_str(), W_OK) != 0) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    }
    remove_trees_of_ended_runs(base);
    std::string pattern = base + "/vormex2-fuzz-" + std::to_string(getpid()) + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) fail("cannot create the scratch tree");
    scratch_root = pattern;
    std::atexit(remove_scratch_tree);
    if (chdir(scratch_root.c_str()) != 0) fail("cannot enter the scratch tree");
    std::filesystem::create_directory("IN");
    std::filesystem::create_directory("OUT");
    if (std::freopen("/dev/null", "w", stdout) == nullptr) fail("cannot silence standard output");
    if (std::freopen("/dev/null", "r", stdin) == nullptr) fail("cannot quieten standard input");
}

void put_input(const std::string& name, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(("IN/" + name).c_str(), "wb");
    if (file == nullptr) fail("cannot write an input file");
    if (size > 0 && std::fwrite(data, size, 1, file) != 1) fail("cannot write an input file");
    std::fclose(file);
}

void put_input(const std::string& name, const std::optional<Bytes>& bytes)
{
    if (bytes) put_input(name, bytes->data(), bytes->size());
}

std::string begin_run(const std::string& name)
{
    ConversionState& st = conversion_state;
    st.src_drive.clear();
    st.src_dir = "IN/";
    st.dst_drive.clear();
    st.dst_dir = "OUT/";
    split_path(name, nullptr, nullptr, &st.fname, &st.ext);
    // The batch driver starts every run with fresh listings; so does each fuzz run,
    // whose files have come and gone since the last one.
    forget_directory_listings();
    descriptors_at_start = open_descriptors();
    return join_path(st.src_drive, st.src_dir, st.fname, st.ext);
}

void end_run()
{
    const ConversionState& st = conversion_state;
    if (st.fp1 != nullptr || st.fp2 != nullptr || st.fp3 != nullptr) fail("a stream slot was left open");
    if (open_descriptors() != descriptors_at_start) fail("a file descriptor was left open");
    std::fflush(stdout);
    for (const auto& entry : std::filesystem::directory_iterator("OUT")) check_bmp(entry.path().string());
    empty_directory("IN");
    empty_directory("OUT");
}
