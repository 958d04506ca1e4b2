// The copy floor of the batch benchmark: the least that any converter of a batch must
// do, moving the same bytes through the same number of files.
//   copy_floor [--whole | --durable=N | --committed=N] INPUT_DIR REFERENCE_DIR DEST_DIR
// Reads every regular file of INPUT_DIR whole, with one read call a file (the batch's
// inputs), then creates in DEST_DIR one file for every regular file of REFERENCE_DIR
// (the BMP files of a conversion of that batch), under the same name and of the same
// length, each written with one write call from bytes that were read. Nothing is
// decoded or converted. DEST_DIR must exist and should be empty.
// With --whole each output is written whole or not at all, as both tools write theirs:
// a new name takes a temporary file without a name, linked in by its descriptor once
// written; a name that is taken is replaced by a named temporary file renamed over it.
// The floor of a tool that never leaves a half-written file under a final name.
// With --durable=N, as --whole, and each file's data reaches the disk before it takes
// its name, and the directory is synced after every N files in name order (the
// members of one game file, which sort together): the floor of the pack tool, whose
// game files are on the disk once it says they are written.
// With --committed=N, as --durable=N, and each group of N files takes its names all
// or none, in the fewest steps that make a set of renames survive a crash whole: the N
// files written to temporary names and synced, a record of the renames written,
// synced and named, the directory synced, the N renamed into place, the directory
// synced, the record removed. The floor of the pack tool's sets of three members.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileEntry {
    std::string name;
    size_t size = 0;
};

// The regular files of a directory, sorted by name, with their lengths when
// with_sizes is set (otherwise 0: the reader takes the length from the open file).
std::vector<FileEntry> regular_files(const std::string& dir, bool with_sizes)
{
    std::vector<FileEntry> files;
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) {
        std::perror(dir.c_str());
        return files;
    }
    while (const dirent* entry = readdir(listing)) {
        if (!with_sizes) {
            if (entry->d_type == DT_REG) files.push_back({entry->d_name, 0});
            continue;
        }
        struct stat info;
        const std::string path = dir + "/" + entry->d_name;
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            files.push_back({entry->d_name, static_cast<size_t>(info.st_size)});
    }
    closedir(listing);
    std::sort(files.begin(), files.end(), [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return files;
}

bool read_whole(const std::string& path, std::vector<char>& buffer)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool whole = fstat(fd, &info) == 0;
    if (whole) {
        const size_t size = static_cast<size_t>(info.st_size);
        if (buffer.size() < size) buffer.resize(size);
        whole = read(fd, buffer.data(), size) == static_cast<ssize_t>(size);
    }
    close(fd);
    return whole;
}

bool write_whole(const std::string& path, const std::vector<char>& buffer, size_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool whole = write(fd, buffer.data(), size) == static_cast<ssize_t>(size);
    return close(fd) == 0 && whole;
}

struct Durability {
    bool whole = false;
    bool synced = false;     // each file's data synced before it takes its name
    bool committed = false;  // each group of files renamed in all or none
};

bool write_through_temporary(const std::string& dir, const std::string& name, const std::vector<char>& buffer,
                             size_t size, Durability durability)
{
    const std::string temp = dir + "/.copy-floor", path = dir + "/" + name;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool whole =
        write(fd, buffer.data(), size) == static_cast<ssize_t>(size) && (!durability.synced || fdatasync(fd) == 0);
    if (close(fd) != 0 || !whole) return false;
    return rename(temp.c_str(), path.c_str()) == 0;
}

bool write_whole_or_not(const std::string& dir, const std::string& name, const std::vector<char>& buffer, size_t size,
                        Durability durability, bool taken_name)
{
    // A taken name goes straight to the named temporary file: the names of the
    // directory are known from its listing, as the tools know them.
    if (taken_name) return write_through_temporary(dir, name, buffer, size, durability);
    const std::string path = dir + "/" + name;
    const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return write_through_temporary(dir, name, buffer, size, durability);
    const bool written =
        write(fd, buffer.data(), size) == static_cast<ssize_t>(size) && (!durability.synced || fdatasync(fd) == 0);
    const bool linked = written && linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
    const bool taken = written && !linked && errno == EEXIST;
    close(fd);
    return linked || (taken && write_through_temporary(dir, name, buffer, size, durability));
}

bool sync_directory(const std::string& dir)
{
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// One group of files committed all or none: each written to a temporary name and
// synced, then a synced record of the renames, then the renames between two
// directory syncs. A crash before the record leaves the old files, one after it a
// record that completes the renames.
bool commit_group(const std::string& dir, const std::vector<FileEntry>& group, const std::vector<char>& buffer)
{
    std::string record;
    for (size_t i = 0; i < group.size(); ++i) {
        const std::string temp = dir + "/.copy-floor-" + std::to_string(i);
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        const bool whole =
            write(fd, buffer.data(), group[i].size) == static_cast<ssize_t>(group[i].size) && fdatasync(fd) == 0;
        if (close(fd) != 0 || !whole) return false;
        record += temp + " " + group[i].name + "\n";
    }
    const std::string record_temp = dir + "/.copy-floor-record.tmp", record_path = dir + "/.copy-floor-record";
    const int fd = open(record_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool whole =
        write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size()) && fdatasync(fd) == 0;
    if (close(fd) != 0 || !whole || rename(record_temp.c_str(), record_path.c_str()) != 0 || !sync_directory(dir))
        return false;
    for (size_t i = 0; i < group.size(); ++i) {
        const std::string temp = dir + "/.copy-floor-" + std::to_string(i), path = dir + "/" + group[i].name;
        if (rename(temp.c_str(), path.c_str()) != 0) return false;
    }
    return sync_directory(dir) && unlink(record_path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Durability durability;
    long members = 0;  // files a directory sync, with --durable
    int first = 1;
    if (argc == 5 && std::strcmp(argv[1], "--whole") == 0) {
        durability.whole = true;
        first = 2;
    } else if (argc == 5 && std::strncmp(argv[1], "--durable=", 10) == 0) {
        durability = {true, true, false};
        members = std::strtol(argv[1] + 10, nullptr, 10);
        first = 2;
    } else if (argc == 5 && std::strncmp(argv[1], "--committed=", 12) == 0) {
        durability = {true, true, true};
        members = std::strtol(argv[1] + 12, nullptr, 10);
        first = 2;
    }
    if (argc != first + 3 || (durability.synced && members <= 0)) {
        std::fputs("usage: copy_floor [--whole | --durable=N | --committed=N] INPUT_DIR REFERENCE_DIR DEST_DIR\n",
                   stderr);
        return 2;
    }
    const std::string input_dir = argv[first], reference_dir = argv[first + 1], dest_dir = argv[first + 2];
    const std::vector<FileEntry> inputs = regular_files(input_dir, false);
    const std::vector<FileEntry> outputs = regular_files(reference_dir, true);
    size_t largest = 1;
    for (const FileEntry& file : outputs) largest = std::max(largest, file.size);
    std::vector<char> buffer(largest);

    for (const FileEntry& file : inputs) {
        if (!read_whole(input_dir + "/" + file.name, buffer)) {
            std::fprintf(stderr, "copy_floor: cannot read %s/%s\n", input_dir.c_str(), file.name.c_str());
            return 1;
        }
    }
    if (durability.committed) {
        for (size_t i = 0; i < outputs.size(); i += static_cast<size_t>(members)) {
            const size_t end = std::min(outputs.size(), i + static_cast<size_t>(members));
            const std::vector<FileEntry> group(outputs.begin() + static_cast<std::ptrdiff_t>(i),
                                               outputs.begin() + static_cast<std::ptrdiff_t>(end));
            if (!commit_group(dest_dir, group, buffer)) {
                std::fprintf(stderr, "copy_floor: cannot commit %s/%s\n", dest_dir.c_str(), group[0].name.c_str());
                return 1;
            }
        }
        return 0;
    }
    std::vector<std::string> taken;
    if (durability.whole)
        for (const FileEntry& file : regular_files(dest_dir, false)) taken.push_back(file.name);
    for (size_t i = 0; i < outputs.size(); ++i) {
        const FileEntry& file = outputs[i];
        const bool is_taken = std::binary_search(taken.begin(), taken.end(), file.name);
        const bool written = durability.whole
                                 ? write_whole_or_not(dest_dir, file.name, buffer, file.size, durability, is_taken)
                                 : write_whole(dest_dir + "/" + file.name, buffer, file.size);
        const bool group_ends =
            (i + 1) % static_cast<size_t>(members > 0 ? members : 1) == 0 || i + 1 == outputs.size();
        if (!written || (durability.synced && group_ends && !sync_directory(dest_dir))) {
            std::fprintf(stderr, "copy_floor: cannot write %s/%s\n", dest_dir.c_str(), file.name.c_str());
            return 1;
        }
    }
    return 0;
}
