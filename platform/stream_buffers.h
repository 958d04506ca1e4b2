#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>

// Stream buffers. The C library's own is one block of the file system (4 KiB here),
// which costs a read or write call for every 4 KiB: 18 write calls for one BMP of a
// screen. Each stream gets a larger one, from a table indexed by its descriptor
// number: a number belongs to one open file at a time and every stream wraps a
// descriptor opened for it alone, so a number's buffer is free again once its stream
// is closed, and the next stream on that number takes it over. The memory stays the
// same however many files a run opens. Every stream must be closed before the table
// goes.
struct StreamBuffers {
    static constexpr int DESCRIPTORS = 64;  // streams on higher numbers keep the default
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
    };
    Buffer by_descriptor[DESCRIPTORS];
};

// Writing streams get a buffer that holds a BMP of 320 x 224 pixels in one write.
// Reading streams get less (DEFAULT_READ_AHEAD, or what their reader asks for): a seek
// outside the buffer refills all of it, and the indexed files jump between their
// tables and their data.
constexpr size_t WRITE_BUFFER_BYTES = 128 * 1024;

// Gives `stream`, which wraps the descriptor `fd`, a buffer of `bytes` from the table;
// one too small is replaced by a larger one. A stream whose number the table does not
// reach, or for whom no memory is left, keeps the default buffer, which does the same
// work in more calls.
void attach_stream_buffer(StreamBuffers& buffers, std::FILE* stream, int fd, size_t bytes);
