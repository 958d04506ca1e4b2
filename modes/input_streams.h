#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

#include "dos/set_paths.h"
#include "platform/member_commit.h"
#include "platform/memory.h"
#include "platform/streams.h"
#include "run/conversion_state.h"

// What every driver does with its input files.

// Opens an input file for reading into a stream slot of the state. When it cannot be
// opened, reports ERR_OPEN with the path, upper-cased in place, and returns false.
// `read_ahead` is the stream's buffer size, as open_for_reading takes it.
bool open_input(ConversionState& st, Stream& slot, std::string& path, size_t read_ahead = DEFAULT_READ_AHEAD);

// Refuses an input whose name is no member that names a set (modes 0 and 1): prints
// the unsupported-data message with the path, upper-cased in place. Returns -1, the
// driver's result.
int refuse_unsupported_name(ConversionState& st, std::string& path);

// The start of an input: it is noted as the one whose outputs follow (see InputKey;
// open_input notes each file's identity as it opens it) and its "open" line is
// printed. What a killed pack left half put in place of its members is completed
// first; false, after the message, when that could not be done: the input is not read.
// A set's member paths go into the state, and its shared lock into `lock`, to be held
// while the set is read.
bool begin_file_input(ConversionState& st, const std::string& path);
bool begin_set_input(ConversionState& st, const SetPaths& members, SetLock& lock);

// Two more streams over the bytes of an input already open as `file`, read into
// `bytes` with one call: streams that read one file in several places need not each
// open it and fill a buffer of their own. Only a regular file of 1 to
// MEMORY_STREAM_LIMIT bytes is taken; false (first and second left closed) otherwise,
// or when the memory or the streams cannot be had, and the caller opens the file again
// instead. `file` itself is not moved. The streams read what the file held when it was
// read; `bytes` must outlive them.
constexpr size_t MEMORY_STREAM_LIMIT = 1024 * 1024;
bool open_memory_streams(const Stream& file, Block& bytes, Stream& first, Stream& second);

// fseek, except that a place past the end of a stream held in memory, which cannot be
// positioned there, becomes its end: reads deliver nothing from either, as from past
// the end of a file. On a file stream it is fseek.
void seek_or_end(std::FILE* stream, long offset, int whence);
