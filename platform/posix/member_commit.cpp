#include "platform/member_commit.h"
#include "platform/streams.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/commit_record.h"
#include "platform/commit_steps.h"
#include "platform/host_path.h"
#include "platform/posix/files_in_progress.h"
#include "platform/posix/output_directories.h"

// The steps of a commit on POSIX: names relative to the directory's descriptor, a
// directory synced for its entries, signals blocked while the members are renamed.

CommitPlace commit_place(HostFiles& files, const std::string& dir)
{
    const int fd = output_directory(files, dir);
    return CommitPlace{dir, fd, fd >= 0};
}

bool names_a_file_here(const std::string&)
{
    return true;  // the record's reading already refuses '/', "." and ".."
}

bool name_present(const CommitPlace& place, const std::string& name)
{
    struct stat info;
    return fstatat(place.descriptor, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool rename_over(const CommitPlace& place, const std::string& from, const std::string& to)
{
    return renameat(place.descriptor, from.c_str(), place.descriptor, to.c_str()) == 0;
}

void remove_name(const CommitPlace& place, const std::string& name)
{
    unlinkat(place.descriptor, name.c_str(), 0);
}

void sync_names(const CommitPlace& place)
{
    fsync(place.descriptor);
}

std::string spare_name(HostFiles& files, const CommitPlace&, unsigned n)
{
    return temporary_name(files, n);
}

int note_name_in_progress(const CommitPlace& place, const std::string& name)
{
    return note_in_progress(place.descriptor, name);
}

SecondName link_second_name(const CommitPlace& place, const std::string& name, const std::string& spare)
{
    if (linkat(place.descriptor, name.c_str(), place.descriptor, spare.c_str(), 0) == 0) return SecondName::MADE;
    return errno == EEXIST ? SecondName::TAKEN : SecondName::IMPOSSIBLE;
}

bool write_durably(HostFiles& files, const CommitPlace& place, const std::string& name, const std::string& text)
{
    const int dir_fd = place.descriptor;
    for (unsigned n = 0; n < 1000; ++n) {
        const std::string temp = temporary_name(files, 500 + n);
        int entry = note_in_progress(dir_fd, temp);
        const int fd = openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            forget_in_progress(entry);
            if (errno == EEXIST) continue;
            return false;
        }
        // Locked as every temporary file of a live run is: a run that clears the files
        // that gone processes left in this directory passes it over.
        flock(fd, LOCK_EX | LOCK_NB);
        const bool placed = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                            fdatasync(fd) == 0 && renameat(dir_fd, temp.c_str(), dir_fd, name.c_str()) == 0;
        if (!placed) unlinkat(dir_fd, temp.c_str(), 0);
        forget_in_progress(entry);
        close(fd);
        if (placed && fsync(dir_fd) != 0) {
            unlinkat(dir_fd, name.c_str(), 0);
            return false;
        }
        return placed;
    }
    return false;
}

bool read_small(const CommitPlace& place, const std::string& name, std::string& text)
{
    const int fd = openat(place.descriptor, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    text.clear();
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > COMMIT_RECORD_LIMIT) break;
    }
    close(fd);
    return true;
}

// SIGTERM, SIGHUP and Ctrl+C wait: a signal that comes meanwhile is taken when the
// mask is set back.
static_assert(sizeof(sigset_t) <= sizeof RenamesHeld::previous_mask);

RenamesHeld::RenamesHeld() : previous_mask{}
{
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&blocked, signal_number);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::memcpy(previous_mask, &previous, sizeof previous);
}

RenamesHeld::~RenamesHeld()
{
    sigset_t previous;
    std::memcpy(&previous, previous_mask, sizeof previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

bool close_before_renames(std::vector<OutputFile*>&)
{
    return true;
}

SetLock::~SetLock()
{
    if (handle < 0) return;
    // Removed while it is still held: a run that waits for it then finds the name gone
    // and makes a new one (see lock_set).
    unlinkat(directory, name_of(path).c_str(), 0);
    forget_in_progress(in_progress);
    close(static_cast<int>(handle));
}

SetLock lock_set(HostFiles& files, const std::string& first_member)
{
    SetLock lock;
    // A member checked before the lock was taken may have been replaced meanwhile: it
    // is opened again under the lock.
    release_held_input(files);
    if (files.memory != nullptr) return lock;
    const int dir_fd = output_directory(files, directory_of(first_member));
    if (dir_fd < 0) return lock;
    const std::string name = LOCK_FILE_PREFIX + name_of(first_member);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = openat(dir_fd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return lock;
        int locked;
        do locked = flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        // The lock counts only while the name still leads to the file it locked: the run
        // before may have removed it meanwhile.
        struct stat held, named;
        if (locked == 0 && fstat(fd, &held) == 0 && fstatat(dir_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            lock.handle = fd;
            lock.directory = dir_fd;
            lock.path = directory_of(first_member) + name;
            lock.in_progress = note_in_progress(dir_fd, name);
            return lock;
        }
        close(fd);
    }
    return lock;
}
