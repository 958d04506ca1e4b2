#pragma once

// The files of this process that it must not leave behind when a signal or a closed
// console ends it: its temporary files and the lock files it holds. Each host notes a
// file in its own form (posix/ and windows/files_in_progress.h); an entry is forgotten,
// and all are removed, alike.

// Forgets the entry (nothing for -1) and sets it to -1.
void forget_in_progress(int& entry);

// Removes every file noted. For the signal handler of SIGTERM and SIGHUP, and so
// async-signal-safe; on Windows for the console control handler, whose thread runs
// beside the main one: the process must end after it, since no further output can
// begin once it was called.
void remove_all_in_progress();

// While the holder lives, no signal (POSIX: SIGTERM, SIGHUP, Ctrl+C) or console event
// (Windows) ends the process: one that comes meanwhile is taken when it goes. Held
// around the making of a set's lock file and its noting (its name is every run's, so
// it cannot be noted before it is made: the handler would remove another run's), and
// between the renames of a commit, which end all in place or all back. A temporary
// name holds this process's number and is noted before its file is made.
struct SignalsHeld {
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    alignas(8) unsigned char previous_mask[128];  // POSIX: the signal mask to set back
};
