#include "platform/member_commit.h"
#include "platform/streams.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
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

NameKind name_kind(const CommitPlace& place, const std::string& name)
{
    struct stat info;
    if (fstatat(place.descriptor, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? NameKind::ABSENT : NameKind::OTHER;
    return S_ISREG(info.st_mode) && info.st_uid == geteuid() ? NameKind::OWN_FILE : NameKind::OTHER;
}

bool may_change_names(const CommitPlace& place)
{
    return faccessat(place.descriptor, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

bool rename_over(const CommitPlace& place, const std::string& from, const std::string& to)
{
    return renameat(place.descriptor, from.c_str(), place.descriptor, to.c_str()) == 0;
}

void remove_name(const CommitPlace& place, const std::string& name)
{
    unlinkat(place.descriptor, name.c_str(), 0);
}

bool sync_names(const CommitPlace& place)
{
    return fsync(place.descriptor) == 0;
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
        // Noted before it exists: the name holds this process's number.
        int entry = note_in_progress(dir_fd, temp);
        const int fd = openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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

RecordFound read_record(const CommitPlace& place, const std::string& name, std::string& text)
{
    const int fd = openat(place.descriptor, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return RecordFound::ABSENT;
        return errno == ELOOP || errno == ENXIO ? RecordFound::NOT_A_FILE : RecordFound::UNREADABLE;
    }
    struct stat info;
    RecordFound found = RecordFound::READ;
    if (fstat(fd, &info) != 0)
        found = RecordFound::UNREADABLE;
    else if (!S_ISREG(info.st_mode))
        found = RecordFound::NOT_A_FILE;
    else if (info.st_uid != geteuid())
        found = RecordFound::ANOTHER_OWNER;
    char buffer[4096];
    text.clear();
    if (found == RecordFound::READ) {
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<size_t>(got));
            if (text.size() > COMMIT_RECORD_LIMIT) break;
        }
        if (got < 0) found = RecordFound::UNREADABLE;
    }
    close(fd);
    return found;
}

bool close_before_renames(std::vector<OutputFile*>&)
{
    return true;
}

// A writer's lock file is removed while it is held: a run that waits for it then finds
// the name gone and makes a new one (try_lock_set). Its name leads to its file: only a
// holder removes a lock file, and none but this run holds it.
SetLock::~SetLock()
{
    if (directory_locked >= 0) flock(directory_locked, LOCK_UN);
    if (handle < 0) return;
    unlinkat(directory, name_of(path).c_str(), 0);
    forget_in_progress(in_progress);
    close(static_cast<int>(handle));
}

namespace {

// Opens the lock file that stands at `name`: for reading and writing where the user
// may, else for reading (a lock needs no more), never through a link and never
// waiting on a pipe. The descriptor, or -1 with `state` telling why.
int open_existing_lock(int dir_fd, const std::string& name, LockState& state)
{
    constexpr int FLAGS = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = openat(dir_fd, name.c_str(), O_RDWR | FLAGS);
    if (fd < 0 && errno == EACCES) fd = openat(dir_fd, name.c_str(), O_RDONLY | FLAGS);
    if (fd >= 0) return fd;
    state = errno == ELOOP                                         ? LockState::LINK
            : errno == EISDIR || errno == ENXIO || errno == ENODEV ? LockState::NOT_A_FILE
            : errno == ENOENT ? LockState::BUSY  // gone meanwhile: made at the next try
                              : LockState::NO_PERMISSION;
    return -1;
}

}  // namespace

SetLock try_lock_set(HostFiles& files, const std::string& first_member, LockKind kind)
{
    SetLock lock;
    lock.kind = kind;
    // A member checked before the lock was taken may have been replaced meanwhile: it
    // is opened again under the lock.
    release_held_input(files);
    if (files.memory != nullptr) return lock;
    const int dir_fd = output_directory(files, directory_of(first_member));
    if (dir_fd < 0) {
        // No directory: nothing there to read or replace; or no descriptor to open it by.
        if (errno == EMFILE || errno == ENFILE) lock.state = LockState::NO_DESCRIPTORS;
        return lock;
    }
    // A reader: the directory's shared lock alone. A directory that takes no lock (a
    // file system without them) is read as it is: no writer can lock it either.
    if (kind == LockKind::SHARED) {
        if (flock(dir_fd, LOCK_SH | LOCK_NB) == 0) {
            lock.directory_locked = dir_fd;
            lock.state = LockState::HELD;
        } else if (errno == EWOULDBLOCK) {
            lock.state = LockState::BUSY;
        }
        return lock;
    }
    const std::string path = set_lock_path(first_member);
    const std::string name = name_of(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd;
        int entry = -1;
        {
            // A lock file this run makes is known to the signal handler from the start;
            // one that another run made is the handler's only once it is held (its name is
            // every run's: noted before, a signal would remove another run's lock).
            const SignalsHeld making;
            fd = openat(dir_fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0) {
                if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                    close(fd);  // another run opened and locked it first
                    lock.state = LockState::BUSY;
                    return lock;
                }
                entry = note_in_progress(dir_fd, name);
            }
        }
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                lock.state = LockState::NO_DESCRIPTORS;
                return lock;
            }
            if (errno != EEXIST) {
                lock.state = LockState::NO_PERMISSION;
                return lock;
            }
            LockState refused = LockState::NONE;
            fd = open_existing_lock(dir_fd, name, refused);
            if (fd < 0) {
                if (refused == LockState::BUSY) continue;
                lock.state = refused;
                return lock;
            }
            struct stat info;
            if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
                close(fd);
                lock.state = LockState::NOT_A_FILE;
                return lock;
            }
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                close(fd);
                lock.state = LockState::BUSY;
                return lock;
            }
            // Another user's file, free: its owner could remove or replace it under a
            // writer that held it.
            if (info.st_uid != geteuid()) {
                close(fd);
                lock.state = LockState::ANOTHER_OWNER;
                return lock;
            }
            // The lock counts only while the name still leads to the file it locked: the
            // run before may have removed it meanwhile.
            struct stat named;
            if (fstatat(dir_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || info.st_dev != named.st_dev ||
                info.st_ino != named.st_ino) {
                close(fd);
                continue;
            }
            entry = note_in_progress(dir_fd, name);
        }
        lock.handle = fd;
        lock.directory = dir_fd;
        lock.path = path;
        lock.in_progress = entry;
        lock.state = LockState::HELD;
        // Then the readers kept out: a reader that holds the directory makes the writer
        // try again, its lock file given up meanwhile.
        if (flock(dir_fd, LOCK_EX | LOCK_NB) == 0) {
            lock.directory_locked = dir_fd;
        } else if (errno == EWOULDBLOCK) {
            SetLock busy;
            busy.state = LockState::BUSY;
            return busy;  // `lock` goes, and its lock file with it
        }
        return lock;
    }
    lock.state = LockState::BUSY;
    return lock;
}

bool is_lock_of(const SetLock& lock, const std::string& first_member)
{
    if (lock.handle < 0) return false;
    struct stat held, named;
    return fstat(static_cast<int>(lock.handle), &held) == 0 &&
           lstat(set_lock_path(first_member).c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

void pause_before_next_try()
{
    const struct timespec pause = {0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
}
