#pragma once
#include <cstdio>
#include <string>

// What every driver does with its input files.

// Opens an input file for reading into a stream slot of conversion_state. When it
// cannot be opened, reports ERR_OPEN with the path, upper-cased in place, and returns
// false.
bool open_input(std::FILE*& slot, std::string& path);

// The length of an open stream in bytes, its position left at the start; -1 when it
// cannot be told.
long stream_length(std::FILE* stream);
