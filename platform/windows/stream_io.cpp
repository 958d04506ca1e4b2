#include "platform/stream_io.h"

#include <windows.h>

#include <io.h>

#include <cstdlib>

StreamLock::StreamLock(std::FILE* locked) : stream(locked)
{
    _lock_file(stream);
}

StreamLock::~StreamLock()
{
    _unlock_file(stream);
}

size_t write_rows_locked(const uint8_t* first, ptrdiff_t step, size_t row_bytes, size_t rows, std::FILE* stream)
{
    // The C library of the system (msvcrt.dll) has no unlocked fwrite; taking a lock
    // that this thread holds already costs little.
    for (size_t written = 0; written < rows; ++written)
        if (std::fwrite(first + static_cast<ptrdiff_t>(written) * step, row_bytes, 1, stream) != 1) return written;
    return rows;
}

bool seek_to(std::FILE* stream, uint64_t position)
{
    if (position > static_cast<uint64_t>(INT64_MAX)) return false;
    return _fseeki64(stream, static_cast<__int64>(position), SEEK_SET) == 0;
}

int64_t stream_position(std::FILE* stream)
{
    return static_cast<int64_t>(_ftelli64(stream));
}

int64_t stream_length(std::FILE* stream)
{
    const int fd = _fileno(stream);
    if (fd >= 0) {
        const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
        LARGE_INTEGER size;
        if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size)) {
            std::fseek(stream, 0, SEEK_SET);
            return size.QuadPart;
        }
    }
    if (_fseeki64(stream, 0, SEEK_END) != 0) return -1;
    const __int64 length = _ftelli64(stream);
    std::fseek(stream, 0, SEEK_SET);
    return length;
}

namespace {

HANDLE handle_of(std::FILE* stream)
{
    const int fd = _fileno(stream);
    return fd >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(fd)) : INVALID_HANDLE_VALUE;
}

// The first `length` bytes of the file of `handle` read into a new block with reads
// at offsets, the file pointer put back afterwards.
bool read_by_handle(HANDLE handle, size_t length, Block& bytes, size_t& got)
{
    Block read{static_cast<uint8_t*>(std::malloc(length))};
    if (!read) return false;
    // A read at an offset moves the file pointer of a handle opened for synchronous
    // use, which the stream relies on: it is put back afterwards.
    LARGE_INTEGER kept = {};
    const LARGE_INTEGER here = {};
    if (!SetFilePointerEx(handle, here, &kept, FILE_CURRENT)) return false;
    while (got < length) {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(got);
        at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(got) >> 32);
        DWORD n = 0;
        const DWORD wanted = static_cast<DWORD>(length - got);
        if (!ReadFile(handle, read.get() + got, wanted, &n, &at) || n == 0) break;
        got += n;
    }
    SetFilePointerEx(handle, kept, nullptr, FILE_BEGIN);
    if (got == 0) return false;
    bytes = std::move(read);
    return true;
}

}  // namespace

bool read_whole_file(std::FILE* stream, size_t limit, Block& bytes, size_t& got)
{
    got = 0;
    const HANDLE handle = handle_of(stream);
    LARGE_INTEGER size;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size))
        return false;
    if (size.QuadPart < 1 || static_cast<uint64_t>(size.QuadPart) > limit) return false;
    return read_by_handle(handle, static_cast<size_t>(size.QuadPart), bytes, got);
}

bool read_whole_file(const Stream& stream, size_t limit, Block& bytes, size_t& got)
{
    const HANDLE handle = handle_of(stream.get());
    if (stream.length < 0 || handle == INVALID_HANDLE_VALUE) return read_whole_file(stream.get(), limit, bytes, got);
    got = 0;
    if (stream.length < 1 || static_cast<uint64_t>(stream.length) > limit) return false;
    return read_by_handle(handle, static_cast<size_t>(stream.length), bytes, got);
}

std::FILE* open_memory_stream(const uint8_t*, size_t)
{
    // The system's C library has no streams over memory; the caller opens the file
    // again instead.
    return nullptr;
}
