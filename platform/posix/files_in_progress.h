#pragma once
#include <string_view>

#include "platform/files_in_progress.h"

// The files of this process that it must not leave behind when a signal ends it: its
// temporary files and the lock files it holds, each by the descriptor of its directory
// and its name there. Only the main thread notes and forgets them; the signal handler,
// which interrupts that thread, removes those noted whole.

// Notes a file; its entry, or -1 when none is free or the name too long for one (such
// a name cannot be created either).
int note_in_progress(int directory, std::string_view name);
