#include "platform/output_files.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/memory_files.h"
#include "platform/posix/files_in_progress.h"
#include "platform/posix/output_directories.h"
#include "platform/posix/stream_position.h"

namespace {

// What a name about to be replaced holds, as far as an output must know it.
struct Replaced {
    bool file = false;  // a regular file, whose permissions the output takes over
    struct stat info = {};
};

// Whether the final name may be replaced: nothing there, a regular file that this
// process may write and that no reader reads, or a link (replaced itself, whatever it
// leads to). `replaced` tells what is there.
bool replaceable(const std::string& final_path, std::initializer_list<const Stream*> readers, Replaced& replaced)
{
    struct stat& info = replaced.info;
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
    replaced.file = true;
    return true;
}

// The new file takes the replaced one's permission bits, and its owner and group where
// this process may give them (as root it may; otherwise its group where the user is
// one of it, and the user stays the owner). Failures are no failure of the output.
void take_permissions(int fd, const Replaced& replaced)
{
    if (!replaced.file) return;
    const struct stat& old = replaced.info;
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)fchmod(fd, old.st_mode & 07777);
}

// The path through which an open descriptor's file can be linked under a name.
std::string descriptor_path(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// A new file without a name in the directory `dir_fd`, or -1 where the host cannot
// make one (the file system has none, or the descriptors cannot be linked by their
// path): the run then makes named ones.
int create_unnamed(HostFiles& files, int dir_fd)
{
#if defined(O_TMPFILE)
    if (files.unnamed_outputs == 0) return -1;
    const int fd = openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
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
    (void)dir_fd;
    files.unnamed_outputs = 0;
#endif
    return -1;
}

// Gives the unnamed file of `fd` the name `name` in the directory `dir_fd`: by the
// descriptor itself where the host allows it, else through the descriptor's path (a
// lookup in /proc more).
bool link_unnamed(HostFiles& files, int fd, int dir_fd, const std::string& name)
{
    if (files.link_by_descriptor != 0) {
        if (linkat(fd, "", dir_fd, name.c_str(), AT_EMPTY_PATH) == 0) {
            files.link_by_descriptor = 1;
            return true;
        }
        if (errno == EEXIST || files.link_by_descriptor == 1) return false;
        files.link_by_descriptor = 0;
    }
    return linkat(AT_FDCWD, descriptor_path(fd).c_str(), dir_fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the output's unnamed file a temporary name in its directory: the first free one
// of this process. The file is locked first, so that its name never shows unlocked to
// a later run that looks for temporary files left behind.
bool name_temporary(HostFiles& files, OutputFile& output, int dir_fd)
{
    const int fd = output.stream.descriptor;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    for (unsigned n = files.next_temporary; n < files.next_temporary + 1000; ++n) {
        const std::string name = temporary_name(files, n);
        // Noted before it exists (the name holds this process's number: a signal before the
        // link removes nothing of another live process's).
        output.in_progress = note_in_progress(dir_fd, name);
        if (link_unnamed(files, fd, dir_fd, name)) {
            output.temp_path = directory_of(output.final_path) + name;
            output.unnamed = false;
            files.next_temporary = n + 1;
            return true;
        }
        forget_in_progress(output.in_progress);
        if (errno != EEXIST) break;
    }
    return false;
}

// A new named temporary file in the directory, created exclusively and locked: the
// first name of this process that no file holds. Its descriptor, or -1.
int create_named_temporary(HostFiles& files, int dir_fd, OutputFile& output)
{
    for (unsigned n = files.next_temporary; n < files.next_temporary + 1000; ++n) {
        const std::string name = temporary_name(files, n);
        output.in_progress = note_in_progress(dir_fd, name);  // before it exists, as above
        const int fd = openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            flock(fd, LOCK_EX | LOCK_NB);
            output.temp_path = directory_of(output.final_path) + name;
            files.next_temporary = n + 1;
            return fd;
        }
        forget_in_progress(output.in_progress);
        if (errno != EEXIST) break;
    }
    return -1;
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
    return move_stream_position(output.position, output.end, offset, whence);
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

}  // namespace

std::string directory_of(const std::string& host_path)
{
    const size_t slash = host_path.rfind('/');
    return slash == std::string::npos ? std::string() : host_path.substr(0, slash + 1);
}

OutputFile create_output(HostFiles& files, const OutputTarget& target, std::initializer_list<const Stream*> readers)
{
    OutputFile output;
    output.final_path = target.final_path;
    files.directories.out_of_descriptors = false;
    if (files.memory != nullptr) {
        output.stream = create_memory_output(*files.memory, target.final_path);
        return output;
    }
    // A name too long for a directory entry fails here, as its create would have, not
    // only once the file is written.
    if (name_of(target.final_path).size() > NAME_MAX) return output;
    // A name its directory's listing does not hold is most likely new (every output of
    // a batch into an empty directory): no status call for it. A file that appeared
    // since is replaced all the same, as a concurrent run's output would be.
    Replaced replaced;
    if (target.listed && !replaceable(target.final_path, readers, replaced)) return output;
    if (!target.permissions_of.empty()) {
        struct stat original;
        if (stat(target.permissions_of.c_str(), &original) == 0 && S_ISREG(original.st_mode))
            replaced = Replaced{true, original};
    }
    const int dir_fd = output_directory(files, directory_of(target.final_path));
    const auto ran_out = [&files]() { files.directories.out_of_descriptors = errno == EMFILE || errno == ENFILE; };
    if (dir_fd < 0) {
        ran_out();
        return output;
    }
    output.directory = dir_fd;
    int fd = create_unnamed(files, dir_fd);
    output.unnamed = fd >= 0;
    if (fd < 0) fd = create_named_temporary(files, dir_fd, output);
    if (fd < 0) {
        ran_out();
        return output;
    }
    take_permissions(fd, replaced);
    std::FILE* stream = open_output_stream(fd);
    if (stream == nullptr) {
        discard_output(output);
        return output;
    }
    attach_stream_buffer(files.buffers, stream, fd, WRITE_BUFFER_BYTES);
    output.stream = Stream{stream, FileIdentity{}, -1, fd};
    output.created = !target.listed;
    return output;
}

bool prepare_output_for_commit(HostFiles& files, OutputFile& output)
{
    if (std::fflush(output.stream.get()) != 0) return false;
    if (files.memory != nullptr) return true;
    if (output.unnamed && !name_temporary(files, output, output.directory)) return false;
    return fdatasync(output.stream.descriptor) == 0;
}

CommitResult commit_output(HostFiles& files, OutputFile& output, bool durable)
{
    if (files.memory != nullptr) return output.stream.reset() == 0 ? CommitResult::DONE : CommitResult::NOT_WRITTEN;
    const int dir_fd = output.directory;
    const std::string final_name(name_of(output.final_path));
    if (dir_fd < 0) {
        discard_output(output);
        return CommitResult::NOT_WRITTEN;
    }
    if (durable) {
        if (!prepare_output_for_commit(files, output)) {
            discard_output(output);
            return CommitResult::NOT_WRITTEN;
        }
    } else {
        // Every byte reaches the file before it takes a name.
        if (std::fflush(output.stream.get()) != 0) {
            discard_output(output);
            return CommitResult::NOT_WRITTEN;
        }
        // A free final name takes an unnamed file at once (a name that its directory's
        // listing holds is taken: no link can go there); a taken one is replaced through
        // a named temporary file.
        if (output.unnamed && output.created && link_unnamed(files, output.stream.descriptor, dir_fd, final_name)) {
            note_created(files.directories, output.final_path);
            return output.stream.reset() == 0 ? CommitResult::DONE : CommitResult::NOT_WRITTEN;
        }
        if (output.unnamed && !name_temporary(files, output, dir_fd)) {
            discard_output(output);
            return CommitResult::NOT_WRITTEN;
        }
    }
    // The rename comes while the temporary file is still open and locked, so that no
    // other run takes it for one left behind.
    const std::string temp_name(name_of(output.temp_path));
    // A signal between the rename and the forgetting finds the temporary name gone.
    const bool renamed = renameat(dir_fd, temp_name.c_str(), dir_fd, final_name.c_str()) == 0;
    if (renamed) {
        forget_in_progress(output.in_progress);
        output.temp_path.clear();
    }
    const bool closed = output.stream.reset() == 0;
    discard_output(output);
    if (!renamed || !closed) return CommitResult::NOT_WRITTEN;
    if (output.created) note_created(files.directories, output.final_path);
    // Replaced from here on: a failed sync leaves the file in place, not yet safe on disk.
    return !durable || fsync(dir_fd) == 0 ? CommitResult::DONE : CommitResult::NOT_DURABLE;
}

void discard_output(OutputFile& output)
{
    if (!output.temp_path.empty()) {
        // Removed while its descriptor still holds the lock.
        unlinkat(output.directory, name_of(output.temp_path).c_str(), 0);
        output.temp_path.clear();
    }
    forget_in_progress(output.in_progress);
    output.stream.reset();
}
