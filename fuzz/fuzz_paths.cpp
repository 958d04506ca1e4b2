// Paths and wildcards under the fuzzer: path splitting and joining, the wildcard rule,
// the output naming rule, the host mapping of DOS paths, the directory search over a
// directory of awkward names, and whole runs of the batch driver on that directory.
//
// Input: one byte of flags, one byte of image number, then words separated by zero
// bytes. Every word is split, joined and matched; the first two also name an output
// (source and destination) and the first is a search pattern. With flag bit 0 set,
// the words are also a command line for the batch driver, run inside the directory;
// only command lines whose pattern names no directory and whose other file words are
// files of that directory are run, so that a run can neither read nor write anywhere
// else.
//
// Unlike the driver harnesses this one works on the real file system, in a scratch
// tree of its own: a directory under /dev/shm when that is writable, else under
// TMPDIR or /tmp, named with the process number, entered once and removed at exit (the
// trees that failed runs left behind go at the next start). It holds LIST/, the
// searched directory, where the batch runs write their BMP files.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/batch.h"
#include "dos/cp932.h"
#include "dos/numbered_name.h"
#include "dos/path.h"
#include "dos/wildcard.h"
#include "fuzz/harness.h"
#include "platform/dir_search.h"
#include "platform/host_path.h"
#include "platform/stream_buffers.h"
#include "platform/streams.h"
#include "run/conversion_state.h"
#include "run/output_naming.h"

namespace {

// The names of the searched directory: double-byte characters whose trail byte is
// '\' or a letter, a plain '\' (no DOS path can name it), blanks, several dots, none,
// a leading dot, lower case, set members of modes 0 and 1, and a directory.
const char* const LISTED_FILES[] = {
    "A.SCR",
    "b.scr",
    "\x95\x5C.SCR",
    "\x83\x41.CL",
    "\x83\x41.A",
    "\x83\x41.CG",
    "X\\Y.SCR",
    "SP ACE.SCR",
    "NOEXT",
    "A.B.C",
    "TITLECL.DAT",
    "TITLEA.DAT",
    "TITLECG.DAT",
    ".HIDDEN.SCR",
    "LONGNAMEFORAFILE.IDX",
    "\x95\x5C\x95\x5C\x95\x5C\x95\x5C.PAK",
};
const char* const LISTED_DIRECTORY = "SUB.SCR";

std::vector<std::string> listed_files;  // sorted
std::string scratch_root;

// The names in the scratch tree's root (LIST alone), which no run may change.
std::set<std::string> root_names;

// What the key poll learnt at its first call, handed to every later run (see
// fuzz/harness.cpp).
KeyPoll learnt_keys;

// The streams' buffers, handed from batch run to batch run as a batch keeps them from
// file to file: a fresh 128 KiB buffer for every run's first output would be mapped
// anew and every page of it faulted in.
StreamBuffers kept_buffers;

void remove_scratch_tree()
{
    if (scratch_root.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(scratch_root, ignored);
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

bool host_can_address(const std::string& path)
{
    std::string mapped;
    return host_text_of(path, mapped);
}

Bytes file_bytes(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) fail("cannot read " + path);
    Bytes bytes;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

// The positions of the separators of a DOS path, double-byte characters (a lead byte
// and a byte that can be its trail byte) taken whole.
std::vector<size_t> separators_of(const std::string& path, size_t from)
{
    std::vector<size_t> found;
    for (size_t i = from; i < path.size(); ++i) {
        if (i + 1 < path.size() && is_cp932_lead_byte(static_cast<unsigned char>(path[i])) &&
            is_cp932_trail_byte(static_cast<unsigned char>(path[i + 1]))) {
            ++i;
            continue;
        }
        if (is_separator(path[i])) found.push_back(i);
    }
    return found;
}

void check_split_and_join(const std::string& path)
{
    std::string drive, dir, fname, ext;
    split_path(path, &drive, &dir, &fname, &ext);
    if (drive + dir + fname + ext != path) fail("the parts of a split do not make up the path");
    if (join_path(drive, dir, fname, ext) != path) fail("joining the parts of a split changes the path");
    if (!drive.empty() && (drive.size() != 2 || drive[1] != ':')) fail("a drive that is no letter and colon");
    const std::vector<size_t> separators = separators_of(path, drive.size());
    if (separators.empty() ? !dir.empty() : dir.size() != separators.back() + 1 - drive.size())
        fail("the directory does not end at the last separator");
    if (!ext.empty() && ext[0] != '.') fail("an extension without its dot");
    if (!separators_of(dir + fname + ext, dir.size()).empty()) fail("a separator behind the directory");
    std::string only_parts;
    split_path(path, nullptr, nullptr, &only_parts, nullptr);
    if (only_parts != fname) fail("a part comes out differently when the others are not asked for");
}

void check_wildcards(const std::string& name, const std::string& other)
{
    std::string upper = name;
    upper_case_in_place(upper);
    if (!dos_name_matches(name, name) || !dos_name_matches(upper, name) || !dos_name_matches(name, upper))
        fail("a name does not match itself");
    if (!dos_name_matches(name, "*.*")) fail("*.* does not match a name");
    dos_name_matches(name, other);
}

// The output file lies in the destination: on the host its path is the
// destination's, followed by a name without '/'; a destination the host cannot
// address gives no file at all. Only sources whose names the search can find are
// taken: a name that begins like a drive, "C:X" or ":X", is never found, and no host
// name holds a '/'.
void check_output_name(ConversionState& st, const std::string& source, const std::string& destination, int number,
                       int flags)
{
    std::string name, ext;
    split_path(source, nullptr, nullptr, &name, &ext);
    std::string name_drive;
    split_path(name + ext, &name_drive, nullptr, nullptr, nullptr);
    if (!name_drive.empty() || (!name.empty() && name[0] == ':')) return;
    if ((name + ext).find('/') != std::string::npos) return;  // no host name holds one

    split_path(destination, &st.run.dst_drive, &st.run.dst_dir, nullptr, nullptr);
    const OutputNumbering numbering[] = {OutputNumbering::NONE, OutputNumbering::PLAIN, OutputNumbering::UNDERSCORE,
                                         OutputNumbering::PLAIN};
    const std::string path = name_output(st, source, number, numbering[(flags >> 1) & 3]).path;
    std::string place = join_path(st.run.dst_drive, st.run.dst_dir, "", "");
    upper_case_in_place(place);
    if (!host_can_address(path)) {
        if (host_can_address(place)) fail("an output path the host cannot address in a destination it can: " + path);
        return;
    }
    const std::string host = host_path_for(st.run.files.directories, path);
    const std::string host_place = host_path_for(st.run.files.directories, place);
    if (host.compare(0, host_place.size(), host_place) != 0 || host.find('/', host_place.size()) != std::string::npos)
        fail("an output path outside its destination: " + path + " in " + place);
}

// The host path of a relative DOS path without ".." keeps its components: one '/' for
// every separator and nothing above the current directory. A path the host cannot
// address opens nothing.
void check_host_path(ConversionState& st, const std::string& path)
{
    if (!host_can_address(path)) {
        if (open_for_reading(st.run.files, path)) fail("a path the host cannot address was opened");
        return;
    }
    std::string drive, rest;
    split_path(path, &drive, nullptr, nullptr, nullptr);
    rest = path.substr(drive.size());
    if (rest.empty() || is_separator(rest[0]) || rest.find('\0') != std::string::npos) return;
    if (rest.find("..") != std::string::npos) return;
    const std::string host = host_path_for(st.run.files.directories, path);
    if (!host.empty() && host[0] == '/') fail("a relative path became an absolute one");
    if (static_cast<size_t>(std::count(host.begin(), host.end(), '/')) != separators_of(rest, 0).size())
        fail("the host path has other components than the DOS path: " + host);
}

void check_search(ConversionState& st, const std::string& pattern_name)
{
    const std::string pattern = "LIST\\" + pattern_name;
    std::string dir;
    split_path(pattern, nullptr, &dir, nullptr, nullptr);
    if (dir != "LIST\\") return;  // the pattern would name another directory
    const std::vector<std::string> found = find_matching_files(st.run.files, pattern);
    if (!std::is_sorted(found.begin(), found.end()) || std::adjacent_find(found.begin(), found.end()) != found.end())
        fail("search results out of order or repeated");
    for (const std::string& name : found) {
        if (std::find(listed_files.begin(), listed_files.end(), name) == listed_files.end())
            fail("the search found a name that is not a file of the directory: " + name);
        std::string name_dir, name_drive;
        split_path(name, &name_drive, &name_dir, nullptr, nullptr);
        if (name[0] == '.' || !name_dir.empty() || !name_drive.empty()) fail("the search found a name it must not");
        std::string name_part, ext_part;
        split_path(pattern, nullptr, nullptr, &name_part, &ext_part);
        if (!dos_name_matches(name, name_part + ext_part)) fail("the search found a name that does not match");
    }
}

bool names_no_directory(const std::string& word)
{
    // ".." has no directory part, but as a destination it names the directory above,
    // which is where the outputs then go (a word that names a directory is that one).
    std::string drive, dir;
    split_path(word, &drive, &dir, nullptr, nullptr);
    return dir.empty() && word.find('\0') == std::string::npos &&
           word.compare(drive.size(), std::string::npos, "..") != 0;
}

std::set<std::string> names_in(const char* dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// A whole run in LIST/: afterwards every stream slot is closed, no descriptor is left
// open, the listed files are all there, and every new file is a whole BMP in LIST/
// itself.
void check_batch(const std::vector<std::string>& words)
{
    // A destination word that names no file of LIST/ is a directory, made when it is not
    // there: only listed files (read as DOS reads them, LIST/ itself) are taken. An
    // option has no second '/'.
    // "--" ends the options: every word after it is a file word, whatever it begins with.
    bool have_pattern = false;
    bool options_ended = false;
    for (const std::string& word : words) {
        if (word.empty()) return;
        if (!options_ended && word == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && (word[0] == '-' || (word[0] == '/' && word.find('/', 1) == std::string::npos))) continue;
        if (!have_pattern) {
            if (!names_no_directory(word)) return;
            have_pattern = true;
        } else if (!std::binary_search(listed_files.begin(), listed_files.end(), word)) {
            return;
        }
    }
    std::vector<std::string> argument_texts = {"vormex2"};
    argument_texts.insert(argument_texts.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& text : argument_texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    if (chdir("LIST") != 0) fail("cannot enter LIST");
    // Counted for every run: between runs the fuzzer may start its symbolizer, whose
    // pipes stay open.
    const size_t descriptors_before = open_descriptors();
    {
        ConversionState st;  // fresh listings: the last run's outputs have come and gone
        st.run.keys = learnt_keys;
        std::swap(st.run.files.buffers, kept_buffers);
        run_batch(st, static_cast<int>(argv.size() - 1), argv.data());
        if (st.fp1 || st.fp2 || st.fp3) fail("a stream slot was left open");
        learnt_keys = st.run.keys;
        std::swap(st.run.files.buffers, kept_buffers);
    }
    if (open_descriptors() != descriptors_before) fail("a file descriptor was left open");
    const std::set<std::string> names = names_in(".");
    for (const std::string& name : names) {
        if (std::binary_search(listed_files.begin(), listed_files.end(), name) || name == LISTED_DIRECTORY) continue;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".BMP") != 0)
            fail("the run wrote a file that is no BMP: " + name);
        const Bytes bmp = file_bytes(name);
        check_bmp(bmp.data(), bmp.size(), name);
        std::remove(name.c_str());
    }
    // The listing has them all, without a status call for each.
    for (const std::string& name : listed_files)
        if (names.count(name) == 0) fail("a listed file went missing: " + name);
    if (chdir("..") != 0) fail("cannot leave LIST");
    if (names_in(".") != root_names) fail("the run wrote outside its destination");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quieten_console();
    enter_scratch_tree();
    std::filesystem::create_directory("LIST");
    std::filesystem::create_directory(std::string("LIST/") + LISTED_DIRECTORY);
    int variant = 0;
    for (const char* name : LISTED_FILES) {
        listed_files.emplace_back(name);
        Bytes contents(1100);
        for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<uint8_t>(i * 7 + variant);
        ++variant;
        std::FILE* file = std::fopen((std::string("LIST/") + name).c_str(), "wb");
        if (file == nullptr) fail("cannot write the listed files");
        std::fwrite(contents.data(), 1, contents.size(), file);
        std::fclose(file);
    }
    std::sort(listed_files.begin(), listed_files.end());
    root_names = names_in(".");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int flags = data[0];
    const int number = data[1];
    std::vector<std::string> words;
    size_t start = 2;
    for (size_t i = 2; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            words.emplace_back(reinterpret_cast<const char*>(data) + start, i - start);
            start = i + 1;
        }
    }
    if (words.size() > 8) words.resize(8);
    // A fresh state: what the host-path layer learns of the directories is one run's.
    ConversionState st;
    for (size_t i = 0; i < words.size(); ++i) {
        check_split_and_join(words[i]);
        check_wildcards(words[i], words[(i + 1) % words.size()]);
        check_host_path(st, words[i]);
    }
    check_output_name(st, words[0], words.size() > 1 ? words[1] : std::string(), number, flags);
    check_search(st, words[0]);
    if ((flags & 1) != 0) check_batch(words);
    return 0;
}
