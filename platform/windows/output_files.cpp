#include "platform/output_files.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cwchar>
#include <iterator>

#include "platform/windows/wide_text.h"

// Outputs here are always named temporary files ('.' first, so that no search finds
// them) renamed over their final name with MoveFileExW, which replaces a file of that
// name in one step. The temporary file is opened with delete sharing, so that the
// console control handler can remove it while it is being written.

namespace {

// The temporary file of the output in progress, for the console control handler that
// removes it when the console closes or the session ends: the only state the handler
// reaches. The handler runs in a thread of its own, at the same time as the main
// thread, so the path is handed over under a lock: the main thread holds it while it
// changes the path, the handler while it reads the path and removes the file. A path
// too long for the slot has no plain form to be created under either.
struct OutputInProgress {
    SRWLOCK lock = SRWLOCK_INIT;
    bool set = false;
    wchar_t path[32768];
};
OutputInProgress output_in_progress;

void note_in_progress(const std::wstring& temp_path)
{
    AcquireSRWLockExclusive(&output_in_progress.lock);
    output_in_progress.set = temp_path.size() < std::size(output_in_progress.path);
    if (output_in_progress.set) std::wmemcpy(output_in_progress.path, temp_path.c_str(), temp_path.size() + 1);
    ReleaseSRWLockExclusive(&output_in_progress.lock);
}

void forget_in_progress()
{
    AcquireSRWLockExclusive(&output_in_progress.lock);
    output_in_progress.set = false;
    ReleaseSRWLockExclusive(&output_in_progress.lock);
}

// The directory part of a host path, its separator included, or the drive alone, or
// empty for the working directory.
std::string directory_of(const std::string& host_path)
{
    const size_t slash = host_path.rfind('/');
    if (slash != std::string::npos) return host_path.substr(0, slash + 1);
    return host_path.size() >= 2 && host_path[1] == ':' ? host_path.substr(0, 2) : std::string();
}

FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& info)
{
    return FileIdentity{true, info.dwVolumeSerialNumber,
                        (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The identity of the file a stream reads, asked of its handle when it was not noted.
FileIdentity identity_read_by(const Stream& reader)
{
    if (reader.identity.known) return reader.identity;
    const int fd = _fileno(reader.get());
    const HANDLE handle = fd >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(fd)) : INVALID_HANDLE_VALUE;
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return FileIdentity{};
    return identity_of(info);
}

// Whether the final name may be replaced: nothing there, a disk file that may be
// written (not read-only) and that no reader reads, or a link (replaced itself,
// whatever it leads to).
bool replaceable(const std::wstring& final_path, std::initializer_list<const Stream*> readers)
{
    const HANDLE handle =
        CreateFileW(final_path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    const bool known = disk && GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) return false;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) return false;
    const FileIdentity target = identity_of(info);
    for (const Stream* reader : readers) {
        if (reader == nullptr || !*reader) continue;
        if (same_file(target, identity_read_by(*reader))) return false;
    }
    return true;
}

// The name of a temporary file in `dir`: .vormex2-<process>-<n>.
std::string temporary_name(const std::string& dir, unsigned n)
{
    const unsigned long process = GetCurrentProcessId();
    return dir + ".vormex2-" + std::to_string(process) + "-" + std::to_string(n);
}

// A new temporary file in `dir`, created exclusively: the first n whose name no file
// holds. Its handle, or INVALID_HANDLE_VALUE.
HANDLE create_temporary(const std::string& dir, std::string& temp_path, std::wstring& wide_temp)
{
    for (unsigned n = 0; n < 1000; ++n) {
        temp_path = temporary_name(dir, n);
        if (!wide_path_of(temp_path, wide_temp)) break;
        note_in_progress(wide_temp);
        const HANDLE handle = CreateFileW(wide_temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    forget_in_progress();
    temp_path.clear();
    return INVALID_HANDLE_VALUE;
}

void remove_temporary(const std::string& temp_path)
{
    std::wstring wide;
    if (wide_path_of(temp_path, wide)) DeleteFileW(wide.c_str());
}

}  // namespace

OutputFile create_output(HostFiles& files, const OutputTarget& target, std::initializer_list<const Stream*> readers)
{
    OutputFile output;
    output.final_path = target.final_path;
    std::wstring wide_final;
    if (!wide_path_of(target.final_path, wide_final)) return output;
    // A name too long for a directory entry (255 UTF-16 units) fails here, as its create
    // would have, not only when the file is renamed.
    const size_t name_at = wide_final.find_last_of(L"/\\:");
    if (wide_final.size() - (name_at == std::wstring::npos ? 0 : name_at + 1) > 255) return output;
    if (!replaceable(wide_final, readers)) return output;
    std::wstring wide_temp;
    const HANDLE handle = create_temporary(directory_of(target.final_path), output.temp_path, wide_temp);
    if (handle == INVALID_HANDLE_VALUE) return output;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        discard_output(output);
        return output;
    }
    std::FILE* stream = _fdopen(fd, "wb");
    if (stream == nullptr) {
        _close(fd);
        discard_output(output);
        return output;
    }
    attach_stream_buffer(files.buffers, stream, fd, WRITE_BUFFER_BYTES);
    output.stream = Stream{stream, FileIdentity{}};
    output.created = !target.listed;
    return output;
}

bool commit_output(HostFiles&, OutputFile& output)
{
    const bool closed = output.stream.reset() == 0;
    std::wstring wide_temp, wide_final;
    const bool renamed = closed && wide_path_of(output.temp_path, wide_temp) &&
                         wide_path_of(output.final_path, wide_final) &&
                         MoveFileExW(wide_temp.c_str(), wide_final.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    if (renamed) {
        forget_in_progress();
        output.temp_path.clear();
    }
    discard_output(output);
    return renamed;
}

void discard_output(OutputFile& output)
{
    output.stream.reset();
    if (output.temp_path.empty()) return;
    remove_temporary(output.temp_path);
    forget_in_progress();
    output.temp_path.clear();
}

// The lock is taken and kept: the process ends after the handler, and until it does
// the main thread, which notes a temporary file's path before it creates the file,
// waits there rather than start another one that nothing would remove.
void remove_output_in_progress()
{
    AcquireSRWLockExclusive(&output_in_progress.lock);
    if (output_in_progress.set) DeleteFileW(output_in_progress.path);
}
