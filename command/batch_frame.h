#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "command/options.h"
#include "run/run_state.h"

// The shape of a batch, the same for both programs: the command line read into the
// state (options anywhere, the first file word the input pattern or game file, the
// last other word the destination, after the hints of a shell's traps), the two checks
// that end the run early, the inputs that the pattern names, the poll for Ctrl+C after
// each input, and the exit status.
//
//     Batch batch = start_batch(st, Program::..., words);
//     std::string path;
//     while (next_input(st, batch, path)) { ... one input ... }
//     return end_batch(st, batch);

struct Batch {
    Program program = Program::CONVERTER;
    std::string pattern;             // the first file word, as given
    std::vector<std::string> names;  // the matches' names, or the one name as given
    bool as_given = false;           // names[0] is the input's path itself, not a match
    bool by_wildcards = false;       // the names are matches of wildcards: picture files among them are passed over
    size_t taken = 0;                // names looked at so far
    size_t handed = 0;               // inputs handed out so far
    int ended_with = -1;             // the exit status of a run that ended before its inputs were used up
};

// Reads the command line's words (the program's name first) into the state and finds
// the inputs: for vormex2 every match of the pattern; for vormex2-pack a name without
// wildcards is the input as given, which need not exist, and with them every existing
// file that matches. A command line with a word that begins with "--" and is no option
// of the program gets a line that says so and ends the run with 255, before anything is
// read or written; one that asks for the help or the version prints it and ends the
// run with 0; one without a file word prints the program's usage text and
// ends the run with 255; no mode of 0 to 4, the mode message and 255; a pattern that
// matches nothing, its message and 1.
Batch start_batch(RunState& st, Program program, const std::vector<std::string>& words);

// The path of the next input: a match's name in the pattern's drive and directory.
// Before it, the poll that follows the input before: a first
// abort ends only the input being converted; a second one, read by a driver or by this
// poll, ends the run (the abort message, status 1). A match of wildcards that is a
// picture file is passed over with a line that says so, as if it were not there.
// Before the first input of vormex2, its destination is made if it is not there; one
// that cannot be made ends the run (status 1) with nothing converted. False when the
// run ends.
bool next_input(RunState& st, Batch& batch, std::string& path);

// Ends the run once next_input gave false, and gives its exit status: the early end's,
// else 1 when an error message was printed or an abort read, else 0. A run that looked
// for its inputs ends with the summary line (the pictures written, the files, the
// problems told) under --quiet, and on a terminal when it told of a problem, so that
// its last line never reads as success when it was none.
int end_batch(RunState& st, const Batch& batch);
