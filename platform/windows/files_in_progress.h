#pragma once
#include <string>

#include "platform/files_in_progress.h"

// The files of this process that it must not leave behind when the console closes,
// the user logs off or Ctrl+Break comes: its temporary files and the lock files it
// holds. The console control handler runs in a thread of its own, beside the main one,
// so the table is handed over under a lock, which the handler keeps once it has it:
// the process ends after it. While a commit holds SignalsHeld (files_in_progress.h), the
// handler waits before it removes anything: a commit of a game file's members is not
// cut between two renames.

// Notes a file; its entry, or -1 when none is free or the path too long for one.
int note_in_progress(const std::wstring& path);
