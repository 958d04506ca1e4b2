#pragma once
#include <string>
#include <unordered_map>

#include "run/run_state.h"

// The state of one run of vormex2-pack: the run's state that both programs keep
// (RunState: the paths of the command line, the host's files, the console, the key
// poll, the count of errors and aborts, and the outputs written), whose source
// directory is the game files' and destination the pictures', and what the pack tool
// keeps across its game files.
struct PackState {
    RunState run;
    // The pictures that this run has packed, by host path, each with the game file it
    // went into (as input_key names it). Two game files whose names share their first
    // six bytes read the same pictures; the second is not made of the first one's.
    std::unordered_map<std::string, std::string> pictures_used;
    // Per directory of pictures (its listing's key), the highest number that its names
    // give each six-byte prefix: what tells a gap in a game file's pictures.
    std::unordered_map<std::string, std::unordered_map<std::string, int>> picture_numbers;
};
