#include "platform/streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/memory_files.h"
#include "platform/posix/stream_position.h"

namespace {

FileIdentity identity_of(const struct stat& info)
{
    return FileIdentity{true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// The reading stream of a regular file. The C library's own (fdopen) would ask the
// descriptor for its flags, a call for every input, and would move the descriptor's
// offset at every seek, even one within its buffer, to keep it in step. This one reads
// with pread at a position of its own, seeks without a call, and takes the file's
// length from the status of its open, so that no call is needed to find its end.
//
// A seek makes the C library empty such a stream's buffer and ask for it to be filled
// again from the new position, though the bytes there may be in the buffer already:
// the read that last filled the buffer is noted, and those bytes are moved to the
// buffer's start instead of being read again. Only these functions write a reading
// stream's buffer. The C library calls them, so no exception may leave them.
struct InputFile {
    int fd = -1;
    uint64_t position = 0;  // of the next byte the stream reads
    uint64_t length = 0;    // the file's at the open; a file that shrinks since ends sooner
    // The bytes of the last read: where they went and from where in the file.
    const char* filled = nullptr;
    uint64_t filled_from = 0;
    size_t filled_bytes = 0;
};

ssize_t read_input(void* cookie, char* to, size_t wanted)
{
    InputFile& file = *static_cast<InputFile*>(cookie);
    if (file.position >= file.length || wanted == 0) return 0;
    const size_t asked = static_cast<size_t>(std::min<uint64_t>(wanted, file.length - file.position));
    size_t got = 0;
    if (to == file.filled && file.position >= file.filled_from &&
        file.position - file.filled_from < file.filled_bytes) {
        const size_t skipped = static_cast<size_t>(file.position - file.filled_from);
        got = std::min(asked, file.filled_bytes - skipped);
        std::memmove(to, to + skipped, got);
    } else {
        ssize_t n = 0;
        do n = pread(file.fd, to, asked, static_cast<off_t>(file.position));
        while (n < 0 && errno == EINTR);
        if (n < 0) return -1;
        got = static_cast<size_t>(n);
        if (got == 0) file.length = file.position;  // it shrank: its end is here now
    }
    file.filled = to;
    file.filled_from = file.position;
    file.filled_bytes = got;
    file.position += got;
    return static_cast<ssize_t>(got);
}

int seek_input(void* cookie, off64_t* offset, int whence)
{
    InputFile& file = *static_cast<InputFile*>(cookie);
    return move_stream_position(file.position, file.length, offset, whence);
}

int close_input(void* cookie)
{
    InputFile* file = static_cast<InputFile*>(cookie);
    const int closed = close(file->fd);
    delete file;
    return closed;
}

// Wraps a descriptor, opened with O_NONBLOCK so that opening a FIFO never waits, in a
// reading stream with a buffer of `buffer_bytes` when it is a regular file; `info` is
// its status. The flag stays set: it changes nothing for a regular file.
Stream stream_for_regular_file(HostFiles& files, int fd, const FileIdentity& identity, uint64_t length,
                               size_t buffer_bytes)
{
    InputFile* file = new (std::nothrow) InputFile;
    if (file == nullptr) {
        close(fd);
        return Stream{};
    }
    file->fd = fd;
    file->length = length;
    cookie_io_functions_t functions = {};
    functions.read = read_input;
    functions.seek = seek_input;
    functions.close = close_input;
    std::FILE* stream = fopencookie(file, "rb", functions);
    if (stream == nullptr) {
        close_input(file);
        return Stream{};
    }
    attach_stream_buffer(files.buffers, stream, fd, buffer_bytes);
    return Stream{stream, identity, static_cast<int64_t>(length), fd};
}

// Opens a DOS path's host file for reading, with its status; -1 when it does not open.
// A path that opens as written is the one that resolution gives, since each of its
// components then exists as written; only a path that does not open has its
// components looked up. A failure notes whether the descriptors ran out.
int open_input_descriptor(HostFiles& files, const std::string& mapped, struct stat& info)
{
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    int fd = open(mapped.c_str(), flags);
    files.directories.out_of_descriptors = false;
    if (fd < 0) {
        int error = errno;
        bool last_found = false;
        const std::string host = resolve_components(files.directories, mapped, last_found);
        if (host != mapped) {
            fd = open(host.c_str(), flags);
            error = errno;
        }
        if (fd < 0 && (error == EMFILE || error == ENFILE)) files.directories.out_of_descriptors = true;
    }
    if (fd < 0) return -1;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

Stream open_for_reading(HostFiles& files, const std::string& dos_path, size_t read_ahead)
{
    HeldInput& held = files.held_input;
    if (held.descriptor >= 0) {
        const int fd = held.descriptor;
        held.descriptor = -1;
        if (held.dos_path == dos_path)
            return stream_for_regular_file(files, fd, FileIdentity{true, held.device, held.file}, held.length,
                                           read_ahead);
        close(fd);
    }
    std::string mapped;
    if (!host_text_of(dos_path, mapped)) return Stream{};
    if (files.memory != nullptr) return open_memory_input(*files.memory, mapped);
    struct stat info;
    const int fd = open_input_descriptor(files, mapped, info);
    if (fd < 0) return Stream{};
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return Stream{};
    }
    return stream_for_regular_file(files, fd, identity_of(info), static_cast<uint64_t>(info.st_size), read_ahead);
}

ptrdiff_t read_file_start(HostFiles& files, const std::string& dos_path, uint8_t* bytes, size_t size)
{
    release_held_input(files);
    std::string mapped;
    if (files.memory != nullptr || !host_text_of(dos_path, mapped)) {
        const Stream stream = open_for_reading(files, dos_path, size);
        if (!stream) return -1;
        return static_cast<ptrdiff_t>(std::fread(bytes, 1, size, stream.get()));
    }
    struct stat info;
    const int fd = open_input_descriptor(files, mapped, info);
    if (fd < 0) return -1;
    ssize_t got = -1;
    if (S_ISREG(info.st_mode)) {
        do got = pread(fd, bytes, size, 0);
        while (got < 0 && errno == EINTR);
    }
    if (got < 0) {
        close(fd);
        return -1;
    }
    HeldInput& held = files.held_input;
    held.dos_path = dos_path;
    held.descriptor = fd;
    held.device = static_cast<uint64_t>(info.st_dev);
    held.file = static_cast<uint64_t>(info.st_ino);
    held.length = static_cast<uint64_t>(info.st_size);
    return static_cast<ptrdiff_t>(got);
}

void release_held_input(HostFiles& files)
{
    if (files.held_input.descriptor < 0) return;
    close(files.held_input.descriptor);
    files.held_input.descriptor = -1;
}

HeldInput::~HeldInput()
{
    if (descriptor >= 0) close(descriptor);
}
