#pragma once
#include <string>

#include "run/run_state.h"

// Where a run's outputs go: the destination word of the command line, and its
// directory made before the first output.

// Reads a destination word into st.dst_drive and st.dst_dir. A word is the directory
// it spells, with or without its final separator ("out" is "out/", "D:\new pics" is
// "D:\new pics\"), whether that is there or is to be made, as mkdir -p reads it. Only
// a word that names an existing file is read as DOS reads it: its drive and directory,
// the name after them dropped ("D:\OUT\X.SCR" gives "D:\OUT\"); the hint of an
// unquoted pattern tells of it.
void read_destination_word(RunState& st, const std::string& word);

// Makes the destination (a drive and directory as the command line gave them) when it
// is not there, with its missing parents, before the first output: a line says so,
// with the path upper-cased as the outputs' paths are printed. One that cannot be made
// gets a line that says so, counted for the exit status, and false. The working
// directory (an empty directory, with or without a drive) is always there.
bool make_destination(RunState& st, const std::string& drive, const std::string& dir);
