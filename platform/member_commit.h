#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/output_files.h"

// The members of one game file (the three of a set) put in place together: all new or
// all old, whatever fails, whichever signal comes, and, where the process is killed or
// the power fails in the middle, a commit record beside the set that the next run of
// either program completes before it reads or writes the set.
//
// The commit: each member's temporary file gets a name and its data reaches the disk;
// the files each replaces get a second name, so that a step that fails can be undone;
// the record (.vormex2-commit.<first member's name>: every member's final, temporary
// and old name, and an end line) is written whole and durable; then, with SIGTERM,
// SIGHUP and Ctrl+C held back, the temporary files are renamed over the members, the
// directory is synced, and the record and the old names are removed. Two runs on one
// set take turns through a lock file beside it (.vormex2-lock.<first member's name>),
// held while the set is read and written and removed after.
//
// A record is carried out only when it is the tools' own: a regular file of the user
// who runs the program, naming the set's members (and their backups) and the tools'
// temporary names alone, each of those a regular file of that user. The directory may
// be one that others write to, and a record is a list of names to rename and remove.

// How a set's lock is taken: shared by the runs that only read the set (any number of
// them at once), exclusive for the one that writes it. On POSIX a reader takes a
// shared lock of the set's directory (flock), which costs no file; a writer takes the
// set's lock file, which keeps other writers out and under which a record is carried
// out, and an exclusive lock of the directory, which keeps readers out while it
// reads and writes the set. On Windows, whose directories take no lock, readers share
// the lock file.
enum class LockKind { SHARED, EXCLUSIVE };

// What taking a lock came to.
enum class LockState {
    HELD,            // held until the holder goes
    NONE,            // no lock is had or needed: no directory to lock, or one whose file
                     // system takes no lock (POSIX), or a Windows reader in a directory it
                     // cannot write, where no lock file stands
    BUSY,            // another run holds it: try again
    LINK,            // its name is a link, never followed
    NOT_A_FILE,      // its name is a directory, a device or a pipe
    ANOTHER_OWNER,   // another user's file, free: a lock that its owner could remove or
                     // replace under the holder is no lock (a Windows reader shares it)
    NO_PERMISSION,   // the lock file cannot be made or opened here
    NO_DESCRIPTORS,  // the process or the system has no file descriptor (handle) left
};

// A set's lock, held while its holder lives; a writer's lock file is removed when it
// goes (on Windows a reader's only where no other run holds it any more).
struct SetLock {
    intptr_t handle = -1;       // the lock file's descriptor or handle; -1 when none is held
    int directory = -1;         // its directory's descriptor (POSIX)
    std::string path;           // its host path
    int in_progress = -1;       // its entry among the files that a signal removes
    int directory_locked = -1;  // POSIX: the directory's descriptor whose flock it holds, or -1
    LockKind kind = LockKind::EXCLUSIVE;
    LockState state = LockState::NONE;

    SetLock() = default;
    SetLock(SetLock&& other) noexcept;
    SetLock& operator=(SetLock&& other) noexcept;
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;
    ~SetLock();
};

// The host paths of the lock file and the commit record of the set whose first member
// is at `first_member`.
std::string set_lock_path(const std::string& first_member);
std::string commit_record_path(const std::string& first_member);

// Tries once to take the lock of the set whose first member is at `first_member` (a
// host path): beside it, .vormex2-lock.<first member's name>, made where it is not
// there. Never waits: BUSY while another run holds it (see member_commit's callers,
// which say so and try again).
SetLock try_lock_set(HostFiles& files, const std::string& first_member, LockKind kind);

// Whether `lock` is the lock of the set at `first_member`: a run never takes one lock
// twice, whatever names lead to it (two descriptors of one lock file wait for each
// other for ever).
bool is_lock_of(const SetLock& lock, const std::string& first_member);

// A short pause between two tries of a busy lock.
void pause_before_next_try();

enum class CommitRecovery {
    NONE,           // no record: nothing was left half done
    COMPLETED,      // a whole record: its members were put in place
    UNDONE,         // a record cut short: nothing had been replaced, what it made is removed
    FAILED,         // a whole record whose members could not all be put in place; it stays
    NOT_OWN,        // not a record the tools wrote for this set: never carried out
    NOT_A_FILE,     // a link, a directory, a device or a pipe at the record's name
    ANOTHER_OWNER,  // another user's file at the record's name
    NOT_WRITABLE,   // a record of this set's, in a directory this run may not change
};

// Completes, or undoes, what a record beside the set left (see above), under the set's
// exclusive lock `held`. `members` are the host paths of the set's members (one for a
// single game file), in one directory. Costs no call when the directory's listing holds
// no record.
CommitRecovery recover_commit(HostFiles& files, const std::vector<std::string>& members, const SetLock& held);

// Whether a record of the set stands beside it (by the directory's listing).
bool commit_record_present(HostFiles& files, const std::vector<std::string>& members);

// Puts the complete outputs (of one directory) in place together, durably, as above.
// Their streams are closed either way.
CommitResult commit_together(HostFiles& files, std::vector<OutputFile*>& outputs);
