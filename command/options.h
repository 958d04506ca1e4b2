#pragma once
#include <string>

#include "run/run_state.h"

// The two programs that read a command line the same way.
enum class Program {
    CONVERTER,  // vormex2
    PACKER,     // vormex2-pack
};

// A word whose first byte is '-' or '/' is an option, as on DOS.
inline bool is_option_word(const std::string& word)
{
    return !word.empty() && (word[0] == '-' || word[0] == '/');
}

// A word that begins with "--" is a long option.
inline bool is_long_option_word(const std::string& word)
{
    return word.size() >= 2 && word[0] == '-' && word[1] == '-';
}

// Reads one option word (its first byte is '-' or '/'). "-Mn", the letter in either
// case, sets st.mode to n as a "%d" conversion reads it, kept to 16 bits; -M without a
// readable number sets MODE_NONE. Other options have no effect. Always returns 0.
int parse_option(RunState& st, const char* argument);

// Reads one long option word into st.options: those of the
// program, "--name" or "--name=value" as each takes it. False, with nothing changed,
// for a word that is none of them (a misspelt name, a value where none is taken, none
// where one is), which the command line refuses.
bool parse_long_option(RunState& st, Program program, const std::string& word);
