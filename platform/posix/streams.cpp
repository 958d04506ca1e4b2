#include "platform/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/memory_files.h"

namespace {

FileIdentity identity_of(const struct stat& info)
{
    return FileIdentity{true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// Wraps a descriptor, opened with O_NONBLOCK so that opening a FIFO never waits, in a
// reading stream with a buffer of `buffer_bytes` when it is a regular file; `info` is
// its status. The flag stays set: it changes nothing for a regular file.
Stream stream_for_regular_file(HostFiles& files, int fd, const struct stat& info, size_t buffer_bytes)
{
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return Stream{};
    }
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        close(fd);
        return Stream{};
    }
    attach_stream_buffer(files.buffers, stream, fd, buffer_bytes);
    return Stream{stream, identity_of(info), static_cast<int64_t>(info.st_size)};
}

}  // namespace

Stream open_for_reading(HostFiles& files, const std::string& dos_path, size_t read_ahead)
{
    std::string mapped;
    if (!host_text_of(dos_path, mapped)) return Stream{};
    if (files.memory != nullptr) return open_memory_input(*files.memory, mapped);
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    // A path that opens as written is the one that resolution gives, since each of
    // its components then exists as written; only a path that does not open has its
    // components looked up.
    int fd = open(mapped.c_str(), flags);
    if (fd < 0) {
        bool last_found = false;
        const std::string host = resolve_components(files.directories, mapped, last_found);
        if (host != mapped) fd = open(host.c_str(), flags);
    }
    if (fd < 0) return Stream{};
    struct stat info;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return Stream{};
    }
    return stream_for_regular_file(files, fd, info, read_ahead);
}
