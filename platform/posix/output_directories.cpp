#include "platform/posix/output_directories.h"

#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host_path.h"

namespace {

// Removes the temporary files of processes that are gone: a live process holds a lock
// on each of its own, so a file that can be locked at once has no owner. Lock files
// stay: one that a killed run left is taken again by the next run of its set.
// Nothing is removed while a commit record stands in the directory (the run that
// completes it renames its temporary files into place), nor while a run holds the
// lock of a set there: its commit's files (the record being written, the second names
// of the files it replaces) are not all locked.
void remove_left_behind(HostFiles& files, const std::string& dir, int dir_fd)
{
    const DirectoryListing& listing = directory_listing(files.directories, dir.empty() ? "." : dir);
    const DirectoryNames& names = listing.names;
    for (const DirectoryNames::Entry& entry : names.entries)
        if (names.name(entry).starts_with(COMMIT_RECORD_PREFIX)) return;
    constexpr int FLAGS = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (const DirectoryNames::Entry& entry : names.entries) {
        const std::string name(names.name(entry));
        if (!name.starts_with(LOCK_FILE_PREFIX)) continue;
        const int fd = openat(dir_fd, name.c_str(), FLAGS);
        if (fd < 0) continue;
        struct stat info;
        const bool held = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) != 0;
        close(fd);
        if (held) return;
    }
    // Only what the tools make, exactly: a temporary name, a regular file of this user,
    // that nothing locks. Whatever else a name beginning with the prefix holds is not ours.
    const uid_t user = geteuid();
    for (const DirectoryNames::Entry& entry : names.entries) {
        const std::string name(names.name(entry));
        if (!is_temporary_name(name)) continue;
        const int fd = openat(dir_fd, name.c_str(), FLAGS);
        if (fd < 0) continue;
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == user && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dir_fd, name.c_str(), 0);
        close(fd);
    }
}

}  // namespace

OutputDirectories::~OutputDirectories()
{
    for (const auto& [dir, fd] : descriptors)
        if (fd >= 0) close(fd);
}

int output_directory(HostFiles& files, const std::string& dir)
{
    auto& descriptors = files.output_directories.descriptors;
    const auto found = descriptors.find(dir);
    if (found != descriptors.end()) return found->second;
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that is not there now may be made later in the run: not remembered.
    if (fd < 0) return -1;
    descriptors.emplace(dir, fd);
    remove_left_behind(files, dir, fd);
    return fd;
}

std::string temporary_name(HostFiles& files, unsigned n)
{
    if (files.temporary_prefix.empty()) files.temporary_prefix = TEMPORARY_PREFIX + std::to_string(getpid()) + "-";
    return files.temporary_prefix + std::to_string(n);
}
