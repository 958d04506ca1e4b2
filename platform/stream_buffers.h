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

// Gives a stream that writes an output its buffer from the table.
void attach_write_buffer(StreamBuffers& buffers, std::FILE* stream);
