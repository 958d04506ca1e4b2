#pragma once
#include <string>

// The files of this process that it must not leave behind when the console closes,
// the user logs off or Ctrl+Break comes: its temporary files and the lock files it
// holds. The console control handler runs in a thread of its own, beside the main one,
// so the table is handed over under a lock, which the handler keeps once it has it:
// the process ends after it.

// Notes a file; its entry, or -1 when none is free or the path too long for one.
int note_in_progress(const std::wstring& path);

// Forgets the entry (nothing for -1) and sets it to -1.
void forget_in_progress(int& entry);

// Removes every file noted; for the handler.
void remove_all_in_progress();

// While a holder lives, the handler waits before it removes anything: a commit of a
// game file's members is not cut between two renames.
struct CommitInProgress {
    CommitInProgress();
    CommitInProgress(const CommitInProgress&) = delete;
    CommitInProgress& operator=(const CommitInProgress&) = delete;
    ~CommitInProgress();
};
