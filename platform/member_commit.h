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

// A set's lock, held while its holder lives; the lock file is removed when it goes.
struct SetLock {
    intptr_t handle = -1;  // the lock file's descriptor or handle; -1 when none is held
    int directory = -1;    // its directory's descriptor (POSIX)
    std::string path;      // its host path
    int in_progress = -1;  // its entry among the files that a signal removes

    SetLock() = default;
    SetLock(SetLock&& other) noexcept;
    SetLock& operator=(SetLock&& other) noexcept;
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;
    ~SetLock();
};

// Takes the lock of the set whose first member is at `first_member` (a host path),
// waiting while another run holds it. Held nothing where the directory cannot take a
// lock file (it is not there, or not writable): the set is then read and written as it
// is.
SetLock lock_set(HostFiles& files, const std::string& first_member);

enum class CommitRecovery {
    NONE,       // no record: nothing was left half done
    COMPLETED,  // a whole record: its members were put in place
    UNDONE,     // a record cut short: nothing had been replaced, what it made is removed
    FAILED,     // a whole record whose members could not all be put in place; it stays
};

// Completes, or undoes, what a record beside the set left (see above), under the set's
// lock: `held`, or one taken for it. Costs no call when the directory's listing holds
// no record.
CommitRecovery recover_commit(HostFiles& files, const std::string& first_member, const SetLock* held = nullptr);

// Puts the complete outputs (of one directory) in place together, durably, as above.
// False when they could not be: every earlier file of their names is then as it was
// (or, where the host keeps no second name of a file and a rename failed, the record
// stays for the next run to complete). Their streams are closed either way.
bool commit_together(HostFiles& files, std::vector<OutputFile*>& outputs);
