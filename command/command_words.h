#pragma once
#include <string>
#include <vector>

#include "command/options.h"
#include "run/run_state.h"

// What both programs read from the command line in the same way.

// Reads the command line into the state as both programs take it: the paths and the
// mode are reset; options and file words may come in any order; the first file word
// (the input pattern, or the game file) gives the source drive and directory and is
// returned in `first_file_word`; the last of the others names the destination (see
// read_destination_word).
// - A word that begins with '-' or '/' is an option, as on DOS, unless it is an
//   absolute path, on either host: "/M3" is an option,
//   "/home/me/*.SCR" a file word.
// - Long options ("--...") are the program's own (parse_long_option); the first word
//   that is none of them is kept in st.options.unknown, and the command line is refused.
//   vormex2-pack's "--out DIR" is "--out=DIR".
// - -h, -? and /? anywhere ask for the help; -V as the one word, for the version.
// - "--" ends the options: every word after it is a file word.
// Unless the command line is refused or asks for the help or the version, the hint of
// a POSIX shell's trap follows (an expanded wildcard), counted for the exit status.
// False when there is no file word.
bool read_command_line(RunState& st, Program program, const std::vector<std::string>& words,
                       std::string& first_file_word);

// The path of a match of the pattern: its name in the pattern's drive and directory.
std::string path_of_match(RunState& st, const std::string& match);
