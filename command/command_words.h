#pragma once
#include <string>
#include <vector>

#include "run/conversion_state.h"

// What both programs read from the command line in the same way.

// A word whose first byte is '-' or '/' is an option, as on DOS.
inline bool is_option_word(const std::string& word)
{
    return !word.empty() && (word[0] == '-' || word[0] == '/');
}

// Reads the command line into the state as both programs take it, after telling the
// hints of a POSIX shell's traps (an expanded wildcard, an absolute path taken for an option):
// the paths and the mode are reset; options and file words may come in any order; the
// first file word (the input pattern, or the game file) gives the source drive and
// directory and is returned in `first_file_word`; the last of the others names the
// destination. False when there is no file word.
bool read_command_line(ConversionState& st, const std::vector<std::string>& words, std::string& first_file_word);

// The path of a match of the pattern: its name in the pattern's drive and directory.
// Its base name and extension are left in st.fname and st.ext.
std::string path_of_match(ConversionState& st, const std::string& match);
