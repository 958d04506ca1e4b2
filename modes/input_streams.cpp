#include "modes/input_streams.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "app/dos_path.h"
#include "app/errors.h"
#include "platform/host_path.h"

bool open_input(std::FILE*& slot, std::string& path, size_t read_ahead)
{
    slot = open_for_reading(path, read_ahead);
    if (slot != nullptr) return true;
    upper_case_in_place(path);
    report_error(ERR_OPEN, path.c_str(), "");
    return false;
}

bool open_memory_streams(std::FILE* file, Block& bytes, std::FILE*& first, std::FILE*& second)
{
    first = second = nullptr;
    struct stat info;
    const int fd = fileno(file);
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (info.st_size < 1 || static_cast<uintmax_t>(info.st_size) > MEMORY_STREAM_LIMIT) return false;
    const size_t size = static_cast<size_t>(info.st_size);
    // Not through the allocation seam: this block only saves work, and without it the
    // file is simply opened again.
    bytes = Block{static_cast<uint8_t*>(std::malloc(size))};
    if (!bytes) return false;
    // pread leaves the offset of `file` as it is.
    size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, bytes.get() + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got == 0) return false;
    first = fmemopen(bytes.get(), got, "rb");
    second = first != nullptr ? fmemopen(bytes.get(), got, "rb") : nullptr;
    if (second != nullptr) return true;
    if (first != nullptr) std::fclose(first);
    first = nullptr;
    return false;
}

void seek_or_end(std::FILE* stream, long offset, int whence)
{
    if (std::fseek(stream, offset, whence) != 0) std::fseek(stream, 0, SEEK_END);
}

long stream_length(std::FILE* stream)
{
    // A regular file's length is its size in its status, which is what a seek to its
    // end gives as well; that seek costs more than the status call it makes, though:
    // the C library moves there and reads ahead from the nearest buffer boundary.
    struct stat info;
    if (fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode)) {
        std::fseek(stream, 0, SEEK_SET);
        return static_cast<long>(info.st_size);
    }
    if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(stream);
    std::fseek(stream, 0, SEEK_SET);
    return length;
}
