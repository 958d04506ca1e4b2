#include "platform/host_path.h"

#include <map>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/dos_path.h"
#include "platform/dir_listing.h"

namespace {

// Case-folded name -> the stored name that a DOS lookup finds: the first in byte
// order. A directory is listed once per run; files the tool creates are added as it
// creates them, so a batch of thousands of outputs never rescans the directory. A
// created name that is its own folded form (every output: BMP paths are upper-cased)
// is not added but found again by a lookup of the folded form itself (see
// resolve_components), so that the listings do not grow with the outputs of a batch.
using FoldedIndex = std::unordered_map<std::string, std::string>;
std::map<std::string, FoldedIndex> listings;

std::string fold_case(std::string_view name)
{
    std::string folded(name);
    upper_case_in_place(folded);
    return folded;
}

FoldedIndex& listing_of(const std::string& host_dir)
{
    auto found = listings.find(host_dir);
    if (found != listings.end()) return found->second;
    FoldedIndex index;
    for (const std::string& name : list_directory(host_dir)) index.emplace(fold_case(name), name);
    return listings.emplace(host_dir, std::move(index)).first->second;
}

bool entry_exists(const std::string& host_path)
{
    struct stat info;
    return lstat(host_path.c_str(), &info) == 0;
}

// Replaces the DOS separators by '/' and drops the drive. Tells in the same scan
// whether the host can address the path (see host_can_address).
std::string host_separators(const std::string& dos_path, bool& addressable)
{
    const size_t start = (dos_path.size() >= 2 && dos_path[1] == ':') ? 2 : 0;
    std::string mapped(dos_path, start);
    addressable = true;
    for (size_t i = 0; i < mapped.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(mapped[i]);
        if (is_cp932_lead_byte(byte)) {
            if (i + 1 < mapped.size() && mapped[i + 1] == '/') addressable = false;
            ++i;  // its trail byte stays, whatever it is
        } else if (byte == '\\') {
            mapped[i] = '/';
        }
    }
    return mapped;
}

void note_created(const std::string& host_path)
{
    const size_t slash = host_path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : host_path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
    std::string folded = fold_case(name);
    if (folded == name) return;
    auto found = listings.find(dir);
    if (found != listings.end()) found->second.emplace(std::move(folded), name);
}

// Stream buffers. The C library's own is one block of the file system (4 KiB here),
// which costs a read or write call for every 4 KiB: 18 write calls for one BMP of a
// screen. Each stream gets a larger one, from a table indexed by its descriptor
// number: a number belongs to one open file at a time and every stream here wraps a
// descriptor opened for it alone, so a number's buffer is free again once its stream
// is closed, and the next stream on that number takes it over. The memory stays the
// same however many files a run opens. The buffers are never released: a stream still
// open at exit is flushed after static objects are gone.
//
// Reading streams get less (DEFAULT_READ_AHEAD, or what their reader asks for): a seek
// outside the buffer refills all of it, and the indexed files jump between their
// tables and their data.
constexpr size_t WRITE_BUFFER_BYTES = 128 * 1024;  // a BMP of 320 x 224 pixels in one write
constexpr int BUFFERED_DESCRIPTORS = 64;            // streams on higher numbers keep the default

struct StreamBuffer {
    char* bytes = nullptr;
    size_t size = 0;
};
StreamBuffer stream_buffers[BUFFERED_DESCRIPTORS];

void give_buffer(std::FILE* stream, int fd, size_t bytes)
{
    if (fd < 0 || fd >= BUFFERED_DESCRIPTORS) return;
    StreamBuffer& buffer = stream_buffers[fd];
    if (buffer.size < bytes) {
        char* larger = new (std::nothrow) char[bytes];
        if (larger == nullptr) return;  // the default buffer does the same work, in more calls
        delete[] buffer.bytes;
        buffer = {larger, bytes};
    }
    std::setvbuf(stream, buffer.bytes, _IOFBF, bytes);
}

// The file that a reading stream reads, noted as its descriptor is opened, so that a
// write can tell whether it would overwrite a file being read without a call per
// reader. An entry counts only for the stream it was made for; any other stream on
// that number is asked afresh.
struct ReadFileIdentity {
    const std::FILE* stream = nullptr;
    dev_t device = 0;
    ino_t inode = 0;
};
ReadFileIdentity read_files[BUFFERED_DESCRIPTORS];

bool same_file(const struct stat& a, dev_t device, ino_t inode)
{
    return a.st_dev == device && a.st_ino == inode;
}

// True when the open file described by `named` is the file that one of the streams
// reads (null ones passed over), by whatever name it was reached.
bool read_by(const struct stat& named, std::initializer_list<std::FILE*> streams)
{
    for (std::FILE* stream : streams) {
        if (stream == nullptr) continue;
        const int fd = fileno(stream);
        if (fd >= 0 && fd < BUFFERED_DESCRIPTORS && read_files[fd].stream == stream) {
            if (same_file(named, read_files[fd].device, read_files[fd].inode)) return true;
            continue;
        }
        struct stat read;
        if (fd >= 0 && fstat(fd, &read) == 0 && same_file(named, read.st_dev, read.st_ino)) return true;
    }
    return false;
}

// What every stream opened here gets: its buffer, and the note of the file it reads
// (an empty one for a writing stream, so that no earlier stream on its descriptor
// number is taken for it).
void adopt_stream(std::FILE* stream, int fd, size_t buffer_bytes, const ReadFileIdentity& identity)
{
    give_buffer(stream, fd, buffer_bytes);
    if (fd >= 0 && fd < BUFFERED_DESCRIPTORS) read_files[fd] = identity;
}

// Wraps a descriptor, opened with O_NONBLOCK so that opening a FIFO never waits, in a
// stream with a buffer of `buffer_bytes` when it is a regular file; `info` is its
// status. The flag stays set: it changes nothing for a regular file.
std::FILE* stream_for_regular_file(int fd, const struct stat& info, const char* mode, size_t buffer_bytes)
{
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, mode);
    if (stream == nullptr) {
        close(fd);
        return nullptr;
    }
    adopt_stream(stream, fd, buffer_bytes, mode[0] == 'r' ? ReadFileIdentity{stream, info.st_dev, info.st_ino}
                                                          : ReadFileIdentity{});
    return stream;
}

}  // namespace

bool host_can_address(const std::string& dos_path)
{
    const size_t start = (dos_path.size() >= 2 && dos_path[1] == ':') ? 2 : 0;
    for (size_t i = start; i + 1 < dos_path.size(); ++i) {
        if (!is_cp932_lead_byte(static_cast<unsigned char>(dos_path[i]))) continue;
        if (dos_path[++i] == '/') return false;
    }
    return true;
}

namespace {

// Directory paths (mapped, ending in '/') whose every component was found, and what
// they resolved to: the directories of a batch's inputs and outputs are resolved
// once a run, not again for every file, as their listings are. Looked up by a view
// of the path, so that no copy of the directory is made for every file.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const { return std::hash<std::string_view>()(path); }
};
struct ResolvedDirectory {
    std::string resolved;
    FoldedIndex* listing = nullptr;  // its listing, once a name was looked up in it
};
std::unordered_map<std::string, ResolvedDirectory, PathHash, std::equal_to<>> resolved_directories;

// One component looked up in the directory `resolved` (a resolved path ending in '/',
// or empty for the working directory) whose listing is `listing` (null until needed):
// the name as written when it exists, else the listing's match. False when neither is
// there, and for a last component that is its own folded form and not listed (see
// below).
bool resolve_component(const std::string& resolved, FoldedIndex*& listing, std::string_view component, bool last,
                       std::string& chosen)
{
    chosen = component;
    if (component.empty() || component == "." || component == "..") return true;
    const std::string folded = fold_case(component);
    const auto listed = [&]() -> bool {
        if (listing == nullptr) listing = &listing_of(resolved.empty() ? "." : resolved);
        auto match = listing->find(folded);
        if (match == listing->end()) return false;
        chosen = match->second;
        return true;
    };
    // A name that is its own folded form (every BMP path) is the first entry in byte
    // order of those that fold to it, upper-case letters sorting before lower-case:
    // when it was listed, the listing names it, and no lookup call is needed. One not
    // listed is used as written, whether it is new or was created since the listing;
    // only a directory on the way needs the call, to know whether to go on below it.
    if (folded == component) return listed() || (!last && entry_exists(resolved + chosen));
    if (entry_exists(resolved + chosen)) return true;
    if (listed()) return true;
    if (folded != component && entry_exists(resolved + folded)) {  // created since
        chosen = folded;
        return true;
    }
    return false;
}

// The components of a host path (separators already mapped) resolved as host_path_for
// says. last_found tells whether its last component matched an entry of its
// directory's listing or was seen to exist as written; a last component that is its
// own folded form and not listed counts as not found, since the path is the same
// either way. A path in a cached directory only has its last component looked up.
std::string resolve_components(const std::string& mapped, bool& last_found)
{
    const size_t last_slash = mapped.rfind('/');
    const std::string_view directory(mapped.data(), last_slash == std::string::npos ? 0 : last_slash + 1);
    std::string resolved;
    resolved.reserve(mapped.size());
    FoldedIndex* listing = nullptr;  // of the directory that `resolved` names
    FoldedIndex** cached_listing = nullptr;
    size_t pos = 0;
    bool resolving = true;  // once a component matches nothing, nothing below it exists
    const auto cached = resolved_directories.find(directory);
    if (cached != resolved_directories.end()) {
        resolved = cached->second.resolved;
        listing = cached->second.listing;
        cached_listing = &cached->second.listing;
        pos = directory.size();
    } else if (!mapped.empty() && mapped[0] == '/') {
        resolved.assign(1, '/');
        pos = 1;
    }
    std::string chosen;
    while (pos <= mapped.size()) {
        size_t slash = mapped.find('/', pos);
        const bool last = slash == std::string::npos;
        if (last) slash = mapped.size();
        const std::string_view component(mapped.data() + pos, slash - pos);
        chosen = component;
        if (resolving) resolving = resolve_component(resolved, listing, component, last, chosen);
        resolved += chosen;
        if (last) break;
        resolved += '/';
        listing = nullptr;  // a directory further down
        pos = slash + 1;
        if (pos == directory.size() && resolving && !directory.empty()) {
            auto entry = resolved_directories.try_emplace(std::string(directory)).first;
            entry->second.resolved = resolved;
            cached_listing = &entry->second.listing;
        }
    }
    if (cached_listing != nullptr && listing != nullptr) *cached_listing = listing;
    last_found = resolving;
    return resolved;
}

}  // namespace

std::string host_path_for(const std::string& dos_path)
{
    bool addressable = false;
    bool last_found = false;
    return resolve_components(host_separators(dos_path, addressable), last_found);
}

std::FILE* open_for_reading(const std::string& dos_path, size_t read_ahead)
{
    bool addressable = false;
    const std::string mapped = host_separators(dos_path, addressable);
    if (!addressable) return nullptr;
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    // A path that opens as written is the one that resolution gives, since each of
    // its components then exists as written; only a path that does not open has its
    // components looked up.
    int fd = open(mapped.c_str(), flags);
    if (fd < 0) {
        bool last_found = false;
        const std::string host = resolve_components(mapped, last_found);
        if (host != mapped) fd = open(host.c_str(), flags);
    }
    struct stat info;
    if (fd < 0) return nullptr;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return nullptr;
    }
    return stream_for_regular_file(fd, info, "rb", read_ahead);
}

std::FILE* open_for_writing(const std::string& dos_path, std::initializer_list<std::FILE*> readers)
{
    bool addressable = false;
    const std::string mapped = host_separators(dos_path, addressable);
    if (!addressable) return nullptr;
    bool found = false;
    const std::string host = resolve_components(mapped, found);
    // A name that its directory's listing does not hold is most likely new (every
    // output of a batch into an empty directory): created exclusively, it is a new
    // regular file that nothing reads, and needs neither a status call nor the checks
    // below. Anything already there takes the general way.
    if (!found) {
        if (std::FILE* created = std::fopen(host.c_str(), "wbxe")) {
            adopt_stream(created, fileno(created), WRITE_BUFFER_BYTES, ReadFileIdentity{});
            note_created(host);
            return created;
        }
    }
    // Opened without truncating, so that a file being read is left as it was: it is
    // emptied only once the open file is known to be none of the readers' files.
    const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || (S_ISREG(info.st_mode) && (read_by(info, readers) ||
                                                             (info.st_size > 0 && ftruncate(fd, 0) != 0)))) {
        close(fd);
        return nullptr;
    }
    std::FILE* stream = stream_for_regular_file(fd, info, "wb", WRITE_BUFFER_BYTES);
    if (stream != nullptr && !found) note_created(host);
    return stream;
}

void forget_directory_listings()
{
    listings.clear();
    resolved_directories.clear();
}
