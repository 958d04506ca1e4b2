#pragma once
#include <string>
#include <vector>

#include "command/options.h"
#include "run/conversion_state.h"

// What both programs read from the command line in the same way.

// Reads the command line into the state as both programs take it: the paths and the
// mode are reset; options and file words may come in any order; the first file word
// (the input pattern, or the game file) gives the source drive and directory and is
// returned in `first_file_word`; the last of the others names the destination (see
// read_destination_word). Long options ("--...") are the program's own
// (parse_long_option); a command line of the one word -h, -? or /? asks for the help.
// Unless the help or the version was asked for, the hints of a POSIX shell's traps
// follow (an expanded wildcard, an absolute path taken for an option), each counted
// for the exit status. False when there is no file word.
bool read_command_line(ConversionState& st, Program program, const std::vector<std::string>& words,
                       std::string& first_file_word);

// The path of a match of the pattern: its name in the pattern's drive and directory.
// Its base name and extension are left in st.fname and st.ext.
std::string path_of_match(ConversionState& st, const std::string& match);
