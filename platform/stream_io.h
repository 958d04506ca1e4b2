#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/memory.h"
#include "platform/streams.h"

// What the C library does differently from host to host, for the streams of the
// drivers and writers.

// Holds a stream's lock for a run of writes, so that each write need not take it again.
struct StreamLock {
    explicit StreamLock(std::FILE* locked);
    ~StreamLock();
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;
    std::FILE* stream;
};

// Writes `rows` rows of `row_bytes` bytes (1 or more) for a caller that holds the
// stream's lock: the first from `first`, each next one `step` bytes from the one before
// (a negative step takes a top-down buffer bottom row first). Returns the rows written:
// it stops at the first that cannot be written.
size_t write_rows_locked(const uint8_t* first, ptrdiff_t step, size_t row_bytes, size_t rows, std::FILE* stream);

// Moves a stream to an absolute position of 64 bits (file offsets reach 2^32 and
// beyond, where a long may have 32). False when the move failed; nobody need check.
bool seek_to(std::FILE* stream, uint64_t position);

// A stream's position as 64 bits; -1 when it cannot be told.
int64_t stream_position(std::FILE* stream);

// The length of an open stream in bytes, its position left at the start; -1 when it
// cannot be told.
int64_t stream_length(std::FILE* stream);

// The same for a stream opened here: the length its open noted (Stream::length), with
// no call to ask the file again, or else as above.
inline int64_t stream_length(const Stream& stream)
{
    if (stream.length < 0) return stream_length(stream.get());
    std::fseek(stream.get(), 0, SEEK_SET);
    return stream.length;
}

// The bytes of the regular file that `stream` reads, from its start, read into a new
// block with positioned reads that leave the stream where it is (a stream without a
// descriptor, over memory, is read through and put back). Only a file of 1 to `limit`
// bytes is read; false (and `bytes` left empty) for any other, for a stream that is no
// regular file, and when the memory cannot be had. `got` receives the bytes read
// (fewer than the file's length when it shrank meanwhile, never 0 on success).
bool read_whole_file(std::FILE* stream, size_t limit, Block& bytes, size_t& got);

// The same for a stream opened here, whose open noted the file's length: that many
// bytes are read (fewer when it shrank since), with no call to ask its length again.
bool read_whole_file(const Stream& stream, size_t limit, Block& bytes, size_t& got);

// A reading stream over `size` bytes of memory, which must outlive it; null where the
// host has no such streams or when it cannot be had.
std::FILE* open_memory_stream(const uint8_t* bytes, size_t size);
