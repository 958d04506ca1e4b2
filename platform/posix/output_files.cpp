#include "platform/output_files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/memory_files.h"

namespace {

// The temporary file of the output in progress, for the signal handler that removes it
// before the process ends: the only state a handler reaches. A path is written whole
// into the slot that is not published and only then published, so that the handler,
// which may interrupt the writing anywhere, finds either no path or a whole one, never
// one half overwritten by the next. (The handler runs on the interrupted thread: the
// path it reads cannot change under it.) A path too long for a slot is too long to be
// created as well.
char in_progress_slots[2][4096];
std::atomic<const char*> output_in_progress{nullptr};  // a slot, or none
static_assert(std::atomic<const char*>::is_always_lock_free);

void note_in_progress(const std::string& temp_path)
{
    char* const slot = output_in_progress.load() == in_progress_slots[0] ? in_progress_slots[1] : in_progress_slots[0];
    if (temp_path.size() >= sizeof in_progress_slots[0]) {
        output_in_progress.store(nullptr);
        return;
    }
    std::memcpy(slot, temp_path.c_str(), temp_path.size() + 1);
    output_in_progress.store(slot);
}

void forget_in_progress()
{
    output_in_progress.store(nullptr);
}

// The directory part of a host path, '/' included, or empty for the working directory.
std::string directory_of(const std::string& host_path)
{
    const size_t slash = host_path.rfind('/');
    return slash == std::string::npos ? std::string() : host_path.substr(0, slash + 1);
}

// Whether the final name may be replaced: nothing there, a regular file that this
// process may write and that no reader reads, or a link (replaced itself, whatever it
// leads to).
bool replaceable(const std::string& final_path, std::initializer_list<const Stream*> readers)
{
    struct stat info;
    if (lstat(final_path.c_str(), &info) != 0) return errno == ENOENT;
    if (S_ISLNK(info.st_mode)) return true;
    if (!S_ISREG(info.st_mode) || access(final_path.c_str(), W_OK) != 0) return false;
    const FileIdentity target{true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    for (const Stream* reader : readers) {
        if (reader == nullptr || !*reader) continue;
        FileIdentity read = reader->identity;
        struct stat read_info;
        if (!read.known && fileno(reader->get()) >= 0 && fstat(fileno(reader->get()), &read_info) == 0)
            read = FileIdentity{true, static_cast<uint64_t>(read_info.st_dev), static_cast<uint64_t>(read_info.st_ino)};
        if (same_file(target, read)) return false;
    }
    return true;
}

// The name of a temporary file in `dir`: .vormex2-<process>-<n>.
std::string temporary_name(HostFiles& files, const std::string& dir, unsigned n)
{
    if (files.temporary_prefix.empty()) files.temporary_prefix = ".vormex2-" + std::to_string(getpid()) + "-";
    return dir + files.temporary_prefix + std::to_string(n);
}

// A new named temporary file in `dir`, created exclusively: the first n whose name no
// file holds. Its descriptor, or -1.
int create_named_temporary(HostFiles& files, const std::string& dir, std::string& temp_path)
{
    for (unsigned n = 0; n < 1000; ++n) {
        temp_path = temporary_name(files, dir, n);
        note_in_progress(temp_path);
        const int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    forget_in_progress();
    temp_path.clear();
    return -1;
}

// The path through which an open descriptor's file can be linked under a name.
std::string descriptor_path(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// A new file without a name in `dir`, or -1 where the host cannot make one (the file
// system has none, or the descriptors cannot be linked by their path): the run then
// makes named ones.
int create_unnamed(HostFiles& files, const std::string& dir)
{
#if defined(O_TMPFILE)
    if (files.unnamed_outputs == 0) return -1;
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A file system without such files says so; a directory that is not there does not
        // tell either way.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) files.unnamed_outputs = 0;
        return -1;
    }
    if (files.unnamed_outputs < 0) files.unnamed_outputs = access(descriptor_path(fd).c_str(), F_OK) == 0 ? 1 : 0;
    if (files.unnamed_outputs == 1) return fd;
    close(fd);
#else
    files.unnamed_outputs = 0;
#endif
    return -1;
}

// Gives the unnamed file of `fd` the name `path`: by the descriptor itself where the
// host allows it, else through the descriptor's path (a lookup in /proc more).
bool link_unnamed(HostFiles& files, int fd, const std::string& path)
{
    if (files.link_by_descriptor != 0) {
        if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
            files.link_by_descriptor = 1;
            return true;
        }
        if (errno == EEXIST || files.link_by_descriptor == 1) return false;
        files.link_by_descriptor = 0;
    }
    return linkat(AT_FDCWD, descriptor_path(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Links the unnamed file of `fd` under a new temporary name beside `final_path`.
bool link_under_temporary_name(HostFiles& files, int fd, const std::string& final_path, std::string& temp_path)
{
    const std::string dir = directory_of(final_path);
    for (unsigned n = 0; n < 1000; ++n) {
        temp_path = temporary_name(files, dir, n);
        note_in_progress(temp_path);
        if (link_unnamed(files, fd, temp_path)) return true;
        if (errno != EEXIST) break;
    }
    forget_in_progress();
    temp_path.clear();
    return false;
}

// The writing stream of an output's descriptor. fdopen would ask the descriptor for
// its flags, a call for every output for what is known here; a stream over writing
// functions of its own asks nothing. It writes at its own position, which no call
// needs to move, and closes the descriptor with the stream. The C library calls these
// functions, so no exception may leave them.
struct OutputDescriptor {
    int fd = -1;
    uint64_t position = 0;
    uint64_t end = 0;  // the file's length: it begins empty, and only this stream writes it
};

ssize_t write_at_position(void* cookie, const char* from, size_t length)
{
    OutputDescriptor& output = *static_cast<OutputDescriptor*>(cookie);
    size_t written = 0;
    while (written < length) {
        const ssize_t n =
            pwrite(output.fd, from + written, length - written, static_cast<off_t>(output.position + written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;  // the stream notes the error; the output fails
        written += static_cast<size_t>(n);
    }
    output.position += length;
    if (output.position > output.end) output.end = output.position;
    return static_cast<ssize_t>(length);
}

int move_position(void* cookie, off64_t* offset, int whence)
{
    OutputDescriptor& output = *static_cast<OutputDescriptor*>(cookie);
    int64_t base = 0;
    switch (whence) {
        case SEEK_SET: break;
        case SEEK_CUR: base = static_cast<int64_t>(output.position); break;
        case SEEK_END: base = static_cast<int64_t>(output.end); break;
        default: errno = EINVAL; return -1;
    }
    if (*offset < -base || *offset > std::numeric_limits<int64_t>::max() - base) {
        errno = EINVAL;
        return -1;
    }
    output.position = static_cast<uint64_t>(base + *offset);
    *offset = static_cast<off64_t>(output.position);
    return 0;
}

int close_descriptor(void* cookie)
{
    OutputDescriptor* output = static_cast<OutputDescriptor*>(cookie);
    const int closed = close(output->fd);
    delete output;
    return closed;
}

// A writing stream over `fd`, which it closes when it is closed; null (and `fd` closed)
// when it cannot be had.
std::FILE* open_output_stream(int fd)
{
    auto* output = new (std::nothrow) OutputDescriptor;
    if (output == nullptr) {
        close(fd);
        return nullptr;
    }
    output->fd = fd;
    cookie_io_functions_t functions = {};
    functions.write = write_at_position;
    functions.seek = move_position;
    functions.close = close_descriptor;
    std::FILE* stream = fopencookie(output, "wb", functions);
    if (stream == nullptr) close_descriptor(output);
    return stream;
}

// Puts the complete temporary file in the final name's place. Where the final name holds
// a file, the two are exchanged and the old one, now under the temporary name, removed:
// a rename over an existing file makes ext4 write the new file's data out at once,
// which costs several times the write itself (ARCHITECTURE.md, Performance). Where
// nothing is there, or the file system exchanges no names, a rename.
bool put_in_place(const std::string& temp_path, const std::string& final_path)
{
#if defined(RENAME_EXCHANGE)
    if (renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, final_path.c_str(), RENAME_EXCHANGE) == 0) {
        if (unlink(temp_path.c_str()) == 0) return true;
        // What took the final name meanwhile cannot be removed (a directory): it gets its
        // name back, and the output fails.
        renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, final_path.c_str(), RENAME_EXCHANGE);
        return false;
    }
#endif
    return rename(temp_path.c_str(), final_path.c_str()) == 0;
}

// Closes the output's stream, and with it the temporary file's descriptor; the
// close's result.
int close_stream(OutputFile& output)
{
    output.descriptor = -1;
    return output.stream.reset();
}

}  // namespace

OutputFile create_output(HostFiles& files, const OutputTarget& target, std::initializer_list<const Stream*> readers)
{
    OutputFile output;
    output.final_path = target.final_path;
    if (files.memory != nullptr) {
        output.stream = create_memory_output(*files.memory, target.final_path);
        return output;
    }
    // A name too long for a directory entry fails here, as its create would have, not
    // only once the file is written.
    const size_t name_at = target.final_path.rfind('/');
    if (target.final_path.size() - (name_at == std::string::npos ? 0 : name_at + 1) > NAME_MAX) return output;
    // A name its directory's listing does not hold is most likely new (every output of
    // a batch into an empty directory): no status call for it. A file that appeared
    // since is replaced all the same, as a concurrent run's output would be.
    if (target.listed && !replaceable(target.final_path, readers)) return output;
    const std::string dir = directory_of(target.final_path);
    int fd = create_unnamed(files, dir);
    output.unnamed = fd >= 0;
    if (fd < 0) fd = create_named_temporary(files, dir, output.temp_path);
    if (fd < 0) return output;
    std::FILE* stream = open_output_stream(fd);
    if (stream == nullptr) {
        discard_output(output);
        return output;
    }
    attach_stream_buffer(files.buffers, stream, fd, WRITE_BUFFER_BYTES);
    output.stream = Stream{stream, FileIdentity{}};
    output.descriptor = fd;
    output.created = !target.listed;
    return output;
}

bool commit_output(HostFiles& files, OutputFile& output)
{
    if (files.memory != nullptr) return output.stream.reset() == 0;
    bool named = !output.unnamed;
    if (output.unnamed) {
        // Every byte reaches the file before it takes a name. A free final name takes it
        // at once; a taken one is replaced through a named temporary file.
        std::FILE* const stream = output.stream.get();
        if (std::fflush(stream) != 0) {
            discard_output(output);
            return false;
        }
        const int fd = output.descriptor;
        // A final name that its directory's listing holds is taken: no link can go there.
        if (output.created && link_unnamed(files, fd, output.final_path)) {
            const bool closed = close_stream(output) == 0;
            if (output.created) note_created(files.directories, output.final_path);
            return closed;
        }
        named = (!output.created || errno == EEXIST) &&
                link_under_temporary_name(files, fd, output.final_path, output.temp_path);
    }
    const bool closed = close_stream(output) == 0;
    const bool renamed = named && closed && put_in_place(output.temp_path, output.final_path);
    if (renamed) {
        forget_in_progress();
        output.temp_path.clear();
    }
    discard_output(output);
    if (renamed && output.created) note_created(files.directories, output.final_path);
    return renamed;
}

void discard_output(OutputFile& output)
{
    close_stream(output);
    if (output.temp_path.empty()) return;
    unlink(output.temp_path.c_str());
    forget_in_progress();
    output.temp_path.clear();
}

void remove_output_in_progress()
{
    const char* const path = output_in_progress.load();
    if (path != nullptr) unlink(path);
}
