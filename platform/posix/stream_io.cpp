#include "platform/stream_io.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static_assert(sizeof(off_t) >= 8, "file positions must reach every unsigned 32-bit offset");

StreamLock::StreamLock(std::FILE* locked) : stream(locked)
{
    flockfile(stream);
}

StreamLock::~StreamLock()
{
    funlockfile(stream);
}

size_t write_rows_locked(const uint8_t* first, ptrdiff_t step, size_t row_bytes, size_t rows, std::FILE* stream)
{
    for (size_t written = 0; written < rows; ++written) {
        const uint8_t* const row = first + static_cast<ptrdiff_t>(written) * step;
#if defined(__GLIBC__)
        // A row that fits in the room left in the stream's buffer is copied there
        // directly, as the C library's own putc_unlocked puts a byte: its unlocked fwrite
        // spends a hundred instructions and more on a call before it copies, which for a
        // narrow row is more than the copy. A row that fills the buffer, or one before
        // the buffer is set up, goes through fwrite_unlocked.
        if (row_bytes <= static_cast<size_t>(stream->_IO_write_end - stream->_IO_write_ptr)) {
            std::memcpy(stream->_IO_write_ptr, row, row_bytes);
            stream->_IO_write_ptr += row_bytes;
            continue;
        }
        if (fwrite_unlocked(row, row_bytes, 1, stream) != 1) return written;
#else
        if (std::fwrite(row, row_bytes, 1, stream) != 1) return written;
#endif
    }
    return rows;
}

bool seek_to(std::FILE* stream, uint64_t position)
{
    return fseeko(stream, static_cast<off_t>(position), SEEK_SET) == 0;
}

int64_t stream_position(std::FILE* stream)
{
    return static_cast<int64_t>(ftello(stream));
}

int64_t stream_length(std::FILE* stream)
{
    // A regular file's length is its size in its status, which is what a seek to its
    // end gives as well; that seek costs more than the status call it makes, though:
    // the C library moves there and reads ahead from the nearest buffer boundary.
    struct stat info;
    const int fd = fileno(stream);
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::fseek(stream, 0, SEEK_SET);
        return static_cast<int64_t>(info.st_size);
    }
    if (fseeko(stream, 0, SEEK_END) != 0) return -1;
    const off_t length = ftello(stream);
    std::fseek(stream, 0, SEEK_SET);
    return static_cast<int64_t>(length);
}

namespace {

// The first `size` bytes of the file of `fd` read into a new block with positioned
// reads, which leave the descriptor's offset, and so its stream, where they were.
bool read_by_descriptor(int fd, size_t size, Block& bytes, size_t& got)
{
    Block read{static_cast<uint8_t*>(std::malloc(size))};
    if (!read) return false;
    while (got < size) {
        const ssize_t n = pread(fd, read.get() + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got == 0) return false;
    bytes = std::move(read);
    return true;
}

// A stream over memory read whole through itself, its position put back after.
bool read_whole_stream(std::FILE* stream, size_t limit, Block& bytes, size_t& got)
{
    const off_t position = ftello(stream);
    if (position < 0 || fseeko(stream, 0, SEEK_END) != 0) return false;
    const off_t length = ftello(stream);
    bool read_whole = false;
    if (length >= 1 && static_cast<uintmax_t>(length) <= limit && fseeko(stream, 0, SEEK_SET) == 0) {
        Block read{static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)))};
        got = read ? std::fread(read.get(), 1, static_cast<size_t>(length), stream) : 0;
        read_whole = got > 0;
        if (read_whole) bytes = std::move(read);
    }
    fseeko(stream, position, SEEK_SET);
    return read_whole;
}

}  // namespace

bool read_whole_file(std::FILE* stream, size_t limit, Block& bytes, size_t& got)
{
    got = 0;
    struct stat info;
    const int fd = fileno(stream);
    if (fd < 0) return read_whole_stream(stream, limit, bytes, got);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (info.st_size < 1 || static_cast<uintmax_t>(info.st_size) > limit) return false;
    return read_by_descriptor(fd, static_cast<size_t>(info.st_size), bytes, got);
}

bool read_whole_file(const Stream& stream, size_t limit, Block& bytes, size_t& got)
{
    const int fd = stream.descriptor >= 0 ? stream.descriptor : fileno(stream.get());
    if (stream.length < 0 || fd < 0) return read_whole_file(stream.get(), limit, bytes, got);
    got = 0;
    if (stream.length < 1 || static_cast<uint64_t>(stream.length) > limit) return false;
    return read_by_descriptor(fd, static_cast<size_t>(stream.length), bytes, got);
}

std::FILE* open_memory_stream(const uint8_t* bytes, size_t size)
{
    return fmemopen(const_cast<uint8_t*>(bytes), size, "rb");
}
