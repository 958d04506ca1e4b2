#pragma once
#include <string>
#include <vector>

#include "platform/member_commit.h"
#include "run/run_state.h"

// Before a game file is read or written: its set's lock taken (waiting, with a line,
// while another run holds it; Ctrl+C ends the wait as it ends a file), then what a
// killed run left half put in place of its members completed (or undone), with a line
// that says so (see member_commit.h). `members` are the host paths of the game file's
// members (one for a file of one member), `shown` the first one's DOS path as the lines
// show it. A reader asks for LockKind::SHARED, a writer for EXCLUSIVE; `lock` holds it
// afterwards. False, after the message, when the game file must not be read or
// written: its lock cannot be had, the wait was ended, or a record there could not be
// (or must not be) carried out.
bool take_game_file(RunState& st, const std::vector<std::string>& members, const std::string& shown, LockKind kind,
                    SetLock& lock);

// What a killed run left beside a game file of one member that is only read (no lock
// is needed to read a file that is replaced in one step): completed under the lock
// first where a record stands there. False, after the message, as above.
bool recover_single_file(RunState& st, const std::string& member, const std::string& shown);
