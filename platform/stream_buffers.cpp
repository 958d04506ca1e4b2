/*
 * Lends a stream the buffer kept under its descriptor number, allocating only when that one is too
 * small.
 */
#include "platform/stream_buffers.h"

#include <new>

void attach_stream_buffer(StreamBuffers& buffers, std::FILE* stream, int fd, size_t bytes)
{
    if (fd < 0 || fd >= StreamBuffers::DESCRIPTORS) return;
    StreamBuffers::Buffer& buffer = buffers.by_descriptor[fd];
    if (buffer.size < bytes) {
        char* larger = new (std::nothrow) char[bytes];
        if (larger == nullptr) return;
        buffer.bytes.reset(larger);
        buffer.size = bytes;
    }
    // Passes the size asked for, not the buffer's: 4 KiB wanted from a 128 KiB buffer stays 4 KiB.
    std::setvbuf(stream, buffer.bytes.get(), _IOFBF, bytes);
}
