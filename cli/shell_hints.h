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

// Two traps of a POSIX shell, told before anything else of the run, once a word: an
// unquoted wildcard that the shell expanded leaves existing files where the
// destination stands, and an absolute path is taken for an option. `words` are the
// command line's, the program's name first.
void print_shell_hints(ConversionState& st, const std::vector<std::string>& words);
