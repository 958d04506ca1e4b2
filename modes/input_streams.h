#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/host_path.h"

// What every driver does with its input files.

// Opens an input file for reading into a stream slot of conversion_state. When it
// cannot be opened, reports ERR_OPEN with the path, upper-cased in place, and returns
// false. `read_ahead` is the stream's buffer size, as open_for_reading takes it.
bool open_input(std::FILE*& slot, std::string& path, size_t read_ahead = DEFAULT_READ_AHEAD);

// The length of an open stream in bytes, its position left at the start; -1 when it
// cannot be told.
long stream_length(std::FILE* stream);
