#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/host_files.h"

// The file that a stream reads, noted when it is opened, so that a write can tell
// whether it would overwrite a file being read.
struct FileIdentity {
    bool known = false;
    uint64_t device = 0;
    uint64_t file = 0;  // the file's number on its device
};

inline bool same_file(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.device == b.device && a.file == b.file;
}

// An open C stream, closed when its holder goes or is reset, so that every path
// closes what it opened.
struct Stream {
    std::FILE* file = nullptr;
    FileIdentity identity;  // of the file it reads; unknown for other streams
    // The length of the regular file it reads, as the file's status gave it when it was
    // opened (the status that gave its identity); -1 for other streams. Asked for the
    // length, the stream answers from here rather than asking the file again.
    int64_t length = -1;
    // The descriptor of that file, where the C stream has none to tell (it reads through
    // functions of the host layer's own); -1 otherwise. Closed with the stream.
    int descriptor = -1;

    Stream() = default;
    Stream(std::FILE* opened, const FileIdentity& read, int64_t read_length = -1, int read_descriptor = -1)
        : file(opened), identity(read), length(read_length), descriptor(read_descriptor)
    {
    }
    Stream(Stream&& other) noexcept
        : file(other.file), identity(other.identity), length(other.length), descriptor(other.descriptor)
    {
        other.file = nullptr;
    }
    Stream& operator=(Stream&& other) noexcept
    {
        if (this != &other) {
            reset();
            file = other.file;
            identity = other.identity;
            length = other.length;
            descriptor = other.descriptor;
            other.file = nullptr;
        }
        return *this;
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() { reset(); }

    // Closes the stream, if open; its result is the close's (0 when nothing was open).
    int reset()
    {
        std::FILE* closing = file;
        file = nullptr;
        identity = {};
        length = -1;
        descriptor = -1;
        return closing != nullptr ? std::fclose(closing) : 0;
    }
    std::FILE* get() const { return file; }
    explicit operator bool() const { return file != nullptr; }
};

// The bytes a reading stream asks the file for at a time, unless its reader knows
// better: one refill of its buffer.
constexpr size_t DEFAULT_READ_AHEAD = 32 * 1024;

// Opens a regular file for reading ("rb"). A directory, a device, a missing file or
// a path the host cannot address gives a closed stream. `read_ahead` sizes the
// stream's buffer: a reader that takes only a small part of a file gives the size of
// that part, so that the first refill does not copy the rest of the file for nothing.
// The stream may read a file that grows meanwhile only to the length it had when it was
// opened (the length the stream reports).
Stream open_for_reading(HostFiles& files, const std::string& dos_path, size_t read_ahead = DEFAULT_READ_AHEAD);

// Reads the first bytes of the regular file at a DOS path into `bytes` (at most `size`)
// and gives their count, or -1 when it does not open as a regular file. On POSIX the
// descriptor stays held (see HeldInput): the next open_for_reading of the same path
// text reads the same file without opening it again.
ptrdiff_t read_file_start(HostFiles& files, const std::string& dos_path, uint8_t* bytes, size_t size);
// Closes the held descriptor, if any: its path may now name another file (a commit
// renamed one over it).
void release_held_input(HostFiles& files);
