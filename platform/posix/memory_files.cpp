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

// The C stream's view of one input or output: the bytes and the position in them.
// fmemopen would not do for the inputs: it refuses a seek past the end and leaves
// the position where it was, so that the next read would deliver bytes from there
// where a file gives none.
struct MemoryStream {
    MemoryFiles* files;
    std::vector<uint8_t>* bytes;
    uint64_t position = 0;
};

MemoryStream& stream_of(void* cookie)
{
    return *static_cast<MemoryStream*>(cookie);
}

ssize_t read_bytes(void* cookie, char* to, size_t wanted)
{
    MemoryStream& stream = stream_of(cookie);
    const size_t size = stream.bytes->size();
    if (stream.position >= size) return 0;
    const size_t delivered = std::min<uint64_t>(wanted, size - stream.position);
    std::memcpy(to, stream.bytes->data() + stream.position, delivered);
    stream.position += delivered;
    return static_cast<ssize_t>(delivered);
}

ssize_t write_bytes(void* cookie, const char* from, size_t length)
{
    MemoryStream& stream = stream_of(cookie);
    std::vector<uint8_t>& bytes = *stream.bytes;
    if (length > LARGEST_OUTPUT || stream.position > LARGEST_OUTPUT - length) {
        errno = ENOSPC;
        return -1;
    }
    const size_t end = static_cast<size_t>(stream.position) + length;
    try {
        if (bytes.size() < end) bytes.resize(end);  // zeros between the old end and the position
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return -1;
    }
    std::memcpy(bytes.data() + stream.position, from, length);
    stream.position = end;
    return static_cast<ssize_t>(length);
}

int seek_to_place(void* cookie, off64_t* offset, int whence)
{
    MemoryStream& stream = stream_of(cookie);
    int64_t base = 0;
    switch (whence) {
    case SEEK_SET: break;
    case SEEK_CUR: base = static_cast<int64_t>(stream.position); break;
    case SEEK_END: base = static_cast<int64_t>(stream.bytes->size()); break;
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

int close_stream(void* cookie)
{
    MemoryStream* stream = static_cast<MemoryStream*>(cookie);
    --stream->files->open_streams;
    delete stream;
    return 0;
}

// Unbuffered: the bytes are in memory already, and a buffer would only copy them once
// more on their way.
std::FILE* open_stream(MemoryFiles& files, std::vector<uint8_t>& bytes, const char* mode, bool writing)
{
    MemoryStream* cookie = new (std::nothrow) MemoryStream{&files, &bytes};
    if (cookie == nullptr) return nullptr;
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
    std::setvbuf(stream, nullptr, _IONBF, 0);
    ++files.open_streams;
    return stream;
}

}  // namespace

std::vector<ListedName> list_memory_directory(const MemoryFiles& files, const std::string& host_dir)
{
    std::vector<ListedName> names;
    for (const auto& [path, bytes] : files.inputs) {
        const std::string_view name = name_in(host_dir, path);
        if (!name.empty()) names.push_back({std::string(name), ListedKind::REGULAR_FILE});
    }
    return names;
}

Stream open_memory_input(MemoryFiles& files, const std::string& host_path)
{
    const auto found = files.inputs.find(host_path);
    if (found == files.inputs.end()) return Stream{};
    // The input's entry is its identity: one name, one file, as a DOS file system has it.
    const FileIdentity identity{true, 0, reinterpret_cast<uintptr_t>(&found->second)};
    std::FILE* stream = open_stream(files, found->second, "rb", false);
    return stream != nullptr ? Stream{stream, identity} : Stream{};
}

Stream create_memory_output(MemoryFiles& files, const std::string& host_path)
{
    std::vector<uint8_t>& bytes = files.outputs[host_path];
    bytes.clear();
    return Stream{open_stream(files, bytes, "wb", true), FileIdentity{}};
}
