#include "platform/member_commit.h"
#include "platform/streams.h"

#include <cerrno>
#include <csignal>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/commit_record.h"
#include "platform/host_path.h"
#include "platform/posix/files_in_progress.h"
#include "platform/posix/output_directories.h"

namespace {

std::string name_of(const std::string& host_path)
{
    const size_t slash = host_path.rfind('/');
    return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

// SIGTERM, SIGHUP and Ctrl+C wait while the members are renamed: a signal that comes
// then is taken once all are in place (or all are back), so that no handler ends the
// process between two renames.
struct SignalsHeld {
    sigset_t previous;
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&held, signal_number);
        pthread_sigmask(SIG_BLOCK, &held, &previous);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
};

bool present(int dir_fd, const std::string& name)
{
    struct stat info;
    return fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// A whole small file, durable under its name: written to a new temporary file, synced,
// then renamed into place.
bool write_durably(HostFiles& files, int dir_fd, const std::string& name, const std::string& text)
{
    for (unsigned n = 0; n < 1000; ++n) {
        const std::string temp = temporary_name(files, 500 + n);
        int entry = note_in_progress(dir_fd, temp);
        const int fd = openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            forget_in_progress(entry);
            if (errno == EEXIST) continue;
            return false;
        }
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

bool read_small(int dir_fd, const std::string& name, std::string& text)
{
    const int fd = openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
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

// Puts the record's members in place: each temporary file still there renamed over
// its final name, then the old names removed. True when every one is in place.
bool complete_record(int dir_fd, const CommitRecord& record)
{
    bool all = true;
    for (const CommitEntry& entry : record.entries)
        if (present(dir_fd, entry.temp_name) &&
            renameat(dir_fd, entry.temp_name.c_str(), dir_fd, entry.final_name.c_str()) != 0)
            all = false;
    if (!all) return false;
    fsync(dir_fd);
    for (const CommitEntry& entry : record.entries)
        if (!entry.old_name.empty()) unlinkat(dir_fd, entry.old_name.c_str(), 0);
    return true;
}

}  // namespace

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

CommitRecovery recover_commit(HostFiles& files, const std::string& first_member, const SetLock* held)
{
    if (files.memory != nullptr) return CommitRecovery::NONE;
    const std::string dir = directory_of(first_member);
    const std::string record_name = COMMIT_RECORD_PREFIX + name_of(first_member);
    if (!listed_exactly(files.directories, dir, record_name)) return CommitRecovery::NONE;
    release_held_input(files);  // the record may rename a member over the file checked
    SetLock taken;
    if (held == nullptr || held->handle < 0) taken = lock_set(files, first_member);
    const int dir_fd = output_directory(files, dir);
    std::string text;
    if (dir_fd < 0 || !read_small(dir_fd, record_name, text)) return CommitRecovery::NONE;  // completed meanwhile
    const CommitRecord record = parse_commit_record(text);
    if (!record.whole) {
        // Cut short while it was written: nothing had been replaced yet.
        for (const CommitEntry& entry : record.entries) {
            if (!entry.temp_name.empty()) unlinkat(dir_fd, entry.temp_name.c_str(), 0);
            if (!entry.old_name.empty()) unlinkat(dir_fd, entry.old_name.c_str(), 0);
        }
        unlinkat(dir_fd, record_name.c_str(), 0);
        return CommitRecovery::UNDONE;
    }
    if (!complete_record(dir_fd, record)) return CommitRecovery::FAILED;
    unlinkat(dir_fd, record_name.c_str(), 0);
    fsync(dir_fd);
    return CommitRecovery::COMPLETED;
}

bool commit_together(HostFiles& files, std::vector<OutputFile*>& outputs)
{
    if (outputs.empty()) return true;
    if (files.memory != nullptr || outputs.size() == 1) {
        bool all = true;
        for (OutputFile* output : outputs) all = commit_output(files, *output, true) && all;
        return all;
    }
    for (OutputFile* output : outputs)
        if (!prepare_output_for_commit(files, *output) ||
            directory_of(output->final_path) != directory_of(outputs[0]->final_path))
            return false;
    const int dir_fd = outputs[0]->directory;

    // Each file that a member replaces keeps a second name until the new ones are all in
    // place. A host that gives a file no second name cannot undo a rename; the record
    // then stays behind a failed one, for the next run to complete.
    CommitRecord record;
    std::vector<int> old_entries(outputs.size(), -1);
    bool undoable = true;
    unsigned next_name = 900;
    for (size_t i = 0; i < outputs.size(); ++i) {
        CommitEntry entry{name_of(outputs[i]->final_path), name_of(outputs[i]->temp_path), {}};
        if (present(dir_fd, entry.final_name)) {
            for (; next_name < 2000; ++next_name) {
                const std::string old_name = temporary_name(files, next_name);
                old_entries[i] = note_in_progress(dir_fd, old_name);
                if (linkat(dir_fd, entry.final_name.c_str(), dir_fd, old_name.c_str(), 0) == 0) {
                    entry.old_name = old_name;
                    break;
                }
                forget_in_progress(old_entries[i]);
                if (errno != EEXIST) {
                    undoable = false;
                    break;
                }
            }
        }
        record.entries.push_back(std::move(entry));
    }
    const auto remove_old_names = [&]() {
        for (size_t i = 0; i < outputs.size(); ++i) {
            if (!record.entries[i].old_name.empty()) unlinkat(dir_fd, record.entries[i].old_name.c_str(), 0);
            forget_in_progress(old_entries[i]);
        }
    };
    const std::string record_name = COMMIT_RECORD_PREFIX + record.entries[0].final_name;
    record.whole = true;
    {
        const SignalsHeld held;
        if (!write_durably(files, dir_fd, record_name, commit_record_text(record))) {
            remove_old_names();
            return false;
        }
        size_t renamed = 0;
        for (; renamed < outputs.size(); ++renamed) {
            const CommitEntry& entry = record.entries[renamed];
            if (renameat(dir_fd, entry.temp_name.c_str(), dir_fd, entry.final_name.c_str()) != 0) break;
            forget_in_progress(outputs[renamed]->in_progress);
            outputs[renamed]->temp_path.clear();
        }
        if (renamed < outputs.size()) {
            if (!undoable) {
                // The record stays, and the files it names, for the next run to complete.
                for (OutputFile* output : outputs) {
                    forget_in_progress(output->in_progress);
                    output->temp_path.clear();
                }
                return false;
            }
            // Back as they were: each old file under its name again, each new name gone.
            for (size_t i = 0; i < renamed; ++i) {
                const CommitEntry& entry = record.entries[i];
                if (!entry.old_name.empty())
                    renameat(dir_fd, entry.old_name.c_str(), dir_fd, entry.final_name.c_str());
                else
                    unlinkat(dir_fd, entry.final_name.c_str(), 0);
                record.entries[i].old_name.clear();
            }
            fsync(dir_fd);
            unlinkat(dir_fd, record_name.c_str(), 0);
            remove_old_names();
            return false;
        }
        fsync(dir_fd);
        unlinkat(dir_fd, record_name.c_str(), 0);
        remove_old_names();
    }
    bool closed = true;
    for (OutputFile* output : outputs) {
        if (output->created) note_created(files.directories, output->final_path);
        closed = output->stream.reset() == 0 && closed;
        output->descriptor = -1;
    }
    return closed;
}
