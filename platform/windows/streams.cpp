#include "platform/streams.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/windows/wide_text.h"

namespace {

// Shared for every use, as files are on other hosts: another program may read, write,
// rename or remove the file while it is read here.
HANDLE open_shared(const std::string& host_path)
{
    std::wstring wide;
    if (!wide_path_of(host_path, wide)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Stream open_for_reading(HostFiles& files, const std::string& dos_path, size_t read_ahead)
{
    std::string mapped;
    if (!host_text_of(dos_path, mapped)) return Stream{};
    // As on every host, a path that does not open as written has its components looked
    // up by the DOS rule, as the search found them: the file system's own case rule
    // leaves the trail bytes of double-byte characters as they are, the DOS rule does
    // not (a directory dヂta reached as DアTA).
    // A failure notes whether the handles or the run-time's descriptors ran out.
    HANDLE handle = open_shared(mapped);
    files.directories.out_of_descriptors = false;
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        bool last_found = false;
        const std::string host = resolve_components(files.directories, mapped, last_found);
        if (host != mapped) {
            handle = open_shared(host);
            error = GetLastError();
        }
        if (handle == INVALID_HANDLE_VALUE && error == ERROR_TOO_MANY_OPEN_FILES)
            files.directories.out_of_descriptors = true;
    }
    if (handle == INVALID_HANDLE_VALUE) return Stream{};
    // Only files on a disk are inputs: a name such as CON.CL opens the console, NUL.CL
    // the null device, wherever they stand.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || GetFileInformationByHandle(handle, &info) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return Stream{};
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        files.directories.out_of_descriptors = errno == EMFILE;
        CloseHandle(handle);
        return Stream{};
    }
    std::FILE* stream = _fdopen(fd, "rb");
    if (stream == nullptr) {
        _close(fd);
        return Stream{};
    }
    attach_stream_buffer(files.buffers, stream, fd, read_ahead);
    const FileIdentity identity{true, info.dwVolumeSerialNumber,
                                (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    const int64_t length = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    return Stream{stream, identity, length};
}

// Nothing is held here: the check opens, reads and closes, and the reader opens again.
ptrdiff_t read_file_start(HostFiles& files, const std::string& dos_path, uint8_t* bytes, size_t size)
{
    const Stream stream = open_for_reading(files, dos_path, size);
    if (!stream) return -1;
    return static_cast<ptrdiff_t>(std::fread(bytes, 1, size, stream.get()));
}

void release_held_input(HostFiles&) {}

HeldInput::~HeldInput() = default;
