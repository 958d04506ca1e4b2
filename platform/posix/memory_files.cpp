#include "platform/memory_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include <sys/types.h>

namespace {

// A name as the listing of `host_dir` holds it: "./" is the working directory, which
// holds the names without a directory.
std::string_view name_in(std::string_view host_dir, std::string_view path)
{
    if (host_dir == "./") host_dir = {};
    if (path.substr(0, host_dir.size()) != host_dir) return {};
    const std::string_view rest = path.substr(host_dir.size());
    return rest.find('/') == std::string_view::npos ? rest : std::string_view{};
}

// No driver writes a BMP of more than a few MiB; a write that would make an output
// larger fails as a full disk would, and the driver reports it.
constexpr uint64_t LARGEST_OUTPUT = uint64_t{64} << 20;

// The C stream's view of one input or output: the bytes and the position in them. The
// C library calls the functions below, so no exception may leave them.
// fmemopen would not do for the inputs: it refuses a seek past the end and leaves
// the position where it was, so that the next read would deliver bytes from there
// where a file gives none.
struct MemoryStream {
    MemoryFiles* files = nullptr;
    std::vector<uint8_t>* bytes = nullptr;  // the input's, or `written`
    uint64_t length = 0;                    // of an input, zeros behind its bytes included
    uint64_t position = 0;
    // An output's own: its name, its bytes until the close, and whether a write failed.
    std::string output_name;
    std::vector<uint8_t> written;
    bool write_failed = false;
};

MemoryStream& stream_of(void* cookie)
{
    return *static_cast<MemoryStream*>(cookie);
}

ssize_t read_bytes(void* cookie, char* to, size_t wanted)
{
    MemoryStream& stream = stream_of(cookie);
    if (stream.position >= stream.length) return 0;
    const size_t delivered = static_cast<size_t>(std::min<uint64_t>(wanted, stream.length - stream.position));
    const size_t stored = stream.bytes->size();
    const size_t copied =
        stream.position < stored ? static_cast<size_t>(std::min<uint64_t>(delivered, stored - stream.position)) : 0;
    if (copied > 0) std::memcpy(to, stream.bytes->data() + stream.position, copied);
    std::memset(to + copied, 0, delivered - copied);
    stream.position += delivered;
    return static_cast<ssize_t>(delivered);
}

ssize_t write_bytes(void* cookie, const char* from, size_t length)
{
    MemoryStream& stream = stream_of(cookie);
    std::vector<uint8_t>& bytes = *stream.bytes;
    if (length > LARGEST_OUTPUT || stream.position > LARGEST_OUTPUT - length) {
        stream.write_failed = true;
        errno = ENOSPC;
        return -1;
    }
    const size_t at = static_cast<size_t>(stream.position);
    const auto* const data = reinterpret_cast<const uint8_t*>(from);
    try {
        // Zeros between the old end and the position and room for the bytes, which are
        // then copied in: a vector's insert would move them with memmove, which under
        // AddressSanitizer is its own loop of single bytes, many times slower than memcpy.
        if (bytes.size() < at + length) bytes.resize(at + length);
        std::memcpy(bytes.data() + at, data, length);
    } catch (const std::bad_alloc&) {
        stream.write_failed = true;
        errno = ENOMEM;
        return -1;
    }
    stream.position = at + length;
    return static_cast<ssize_t>(length);
}

int seek_to_place(void* cookie, off64_t* offset, int whence)
{
    MemoryStream& stream = stream_of(cookie);
    int64_t base = 0;
    switch (whence) {
        case SEEK_SET: break;
        case SEEK_CUR: base = static_cast<int64_t>(stream.position); break;
        case SEEK_END: base = static_cast<int64_t>(std::max<uint64_t>(stream.length, stream.bytes->size())); break;
        default: errno = EINVAL; return -1;
    }
    // As lseek: no position before the start, nor one that an off_t cannot hold.
    if (*offset < -base || *offset > std::numeric_limits<int64_t>::max() - base) {
        errno = EINVAL;
        return -1;
    }
    stream.position = static_cast<uint64_t>(base + *offset);
    *offset = static_cast<off64_t>(stream.position);
    return 0;
}

// An output's bytes take its name here, unless a write failed; the buffer they leave
// (the name's earlier bytes, or those of the failed stream) becomes a spare one.
int close_stream(void* cookie)
{
    MemoryStream* stream = static_cast<MemoryStream*>(cookie);
    MemoryFiles& files = *stream->files;
    --files.open_streams;
    int result = 0;
    if (stream->bytes == &stream->written) {
        try {
            if (!stream->write_failed) files.outputs[stream->output_name].swap(stream->written);
            stream->written.clear();
            if (stream->written.capacity() > 0) files.spare_buffers.push_back(std::move(stream->written));
        } catch (const std::bad_alloc&) {
            errno = ENOMEM;
            result = -1;
        }
    }
    delete stream;
    return result;
}

// Both kinds keep the C library's buffer: a stream over reading functions fills its
// buffer through them however it is set, and without one it would call them for every
// byte; a writing one hands them its writes a buffer at a time rather than one call
// for every row of a BMP.
std::FILE* open_stream(MemoryStream* cookie, const char* mode)
{
    const bool writing = cookie->bytes == &cookie->written;
    cookie_io_functions_t functions = {};
    functions.read = writing ? nullptr : read_bytes;
    functions.write = writing ? write_bytes : nullptr;
    functions.seek = seek_to_place;
    functions.close = close_stream;
    std::FILE* stream = fopencookie(cookie, mode, functions);
    if (stream == nullptr) {
        delete cookie;
        return nullptr;
    }
    ++cookie->files->open_streams;
    return stream;
}

}  // namespace

DirectoryNames list_memory_directory(const MemoryFiles& files, const std::string& host_dir)
{
    DirectoryNames names;
    for (const auto& [path, input] : files.inputs) {
        const std::string_view name = name_in(host_dir, path);
        if (!name.empty()) names.add(name, ListedKind::REGULAR_FILE);
    }
    return names;
}

Stream open_memory_input(MemoryFiles& files, const std::string& host_path)
{
    const auto found = files.inputs.find(host_path);
    if (found == files.inputs.end()) return Stream{};
    MemoryInput& input = found->second;
    auto* cookie = new MemoryStream;
    cookie->files = &files;
    cookie->bytes = &input.bytes;
    cookie->length = std::max<uint64_t>(input.length, input.bytes.size());
    // The input's entry is its identity: one name, one file, as a DOS file system has it.
    const FileIdentity identity{true, 0, reinterpret_cast<uintptr_t>(&input)};
    std::FILE* stream = open_stream(cookie, "rb");
    return stream != nullptr ? Stream{stream, identity} : Stream{};
}

Stream create_memory_output(MemoryFiles& files, const std::string& host_path)
{
    auto* cookie = new MemoryStream;
    cookie->files = &files;
    cookie->bytes = &cookie->written;
    cookie->output_name = host_path;
    // The largest spare buffer first, so that an output seldom has to grow its buffer
    // (each time a larger allocation and a copy of what it holds).
    std::vector<std::vector<uint8_t>>& spares = files.spare_buffers;
    if (!spares.empty()) {
        auto largest = std::max_element(spares.begin(), spares.end(),
                                        [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
        cookie->written.swap(*largest);
        largest->swap(spares.back());
        spares.pop_back();
        cookie->written.clear();
    }
    return Stream{open_stream(cookie, "wb"), FileIdentity{}};
}

void forget_outputs(MemoryFiles& files)
{
    for (auto& [name, bytes] : files.outputs) {
        bytes.clear();
        files.spare_buffers.push_back(std::move(bytes));
    }
    files.outputs.clear();
}
