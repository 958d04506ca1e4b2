#include "platform/output_files.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cwchar>
#include <iterator>

#include "platform/commit_record.h"
#include "platform/host_path.h"
#include "platform/windows/file_owner.h"
#include "platform/windows/files_in_progress.h"
#include "platform/windows/wide_text.h"

// Outputs here are always named temporary files ('.' first, so that no search finds
// them) renamed over their final name with MoveFileExW, which replaces a file of that
// name in one step. The temporary file is opened with delete sharing, so that the
// console control handler can remove it while it is being written, but without write
// sharing: while this process has it open, no other can open it alone, which tells a
// later run that it is not left behind.

namespace {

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
    return dir + TEMPORARY_PREFIX + std::to_string(process) + "-" + std::to_string(n);
}

// A new temporary file in `dir`, created exclusively: the first n whose name no file
// holds. Its handle, or INVALID_HANDLE_VALUE.
HANDLE create_temporary(const std::string& dir, std::string& temp_path, int& in_progress)
{
    std::wstring wide_temp;
    for (unsigned n = 0; n < 1000; ++n) {
        temp_path = temporary_name(dir, n);
        if (!wide_path_of(temp_path, wide_temp)) break;
        // Noted before it exists: the name holds this process's number.
        in_progress = note_in_progress(wide_temp);
        const HANDLE handle = CreateFileW(wide_temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        forget_in_progress(in_progress);
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    temp_path.clear();
    return INVALID_HANDLE_VALUE;
}

void remove_temporary(const std::string& temp_path)
{
    std::wstring wide;
    if (wide_path_of(temp_path, wide)) DeleteFileW(wide.c_str());
}

// Removes the temporary and lock files of processes that are gone: a file that can be
// opened with no sharing at all is open in no process. Nothing is removed while a
// commit record stands in the directory (the run that completes it needs its files),
// nor while a run holds the lock of a set there: its commit closes its files before it
// moves them into place.
void remove_left_behind(HostFiles& files, const std::string& dir)
{
    const DirectoryListing& listing = directory_listing(files.directories, dir.empty() ? "." : dir);
    const DirectoryNames& names = listing.names;
    for (const DirectoryNames::Entry& entry : names.entries)
        if (names.name(entry).starts_with(COMMIT_RECORD_PREFIX)) return;
    for (const DirectoryNames::Entry& entry : names.entries) {
        const std::string_view name = names.name(entry);
        std::wstring wide;
        if (!name.starts_with(LOCK_FILE_PREFIX) || !wide_path_of(dir + std::string(name), wide)) continue;
        const HANDLE alone =
            CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (alone == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) return;
        if (alone != INVALID_HANDLE_VALUE) CloseHandle(alone);
    }
    // Only what the tools make, exactly: a temporary name, a plain file of this user.
    for (const DirectoryNames::Entry& entry : names.entries) {
        const std::string_view name = names.name(entry);
        if (!is_temporary_name(name)) continue;
        std::wstring wide;
        if (!wide_path_of(dir + std::string(name), wide)) continue;
        const HANDLE alone = CreateFileW(wide.c_str(), GENERIC_READ | DELETE | READ_CONTROL, 0, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (alone == INVALID_HANDLE_VALUE) continue;
        FILE_DISPOSITION_INFO disposition = {TRUE};
        if (is_plain_file(alone) && owned_by_this_user(alone))
            SetFileInformationByHandle(alone, FileDispositionInfo, &disposition, sizeof disposition);
        CloseHandle(alone);  // and with it the file, where it was marked
    }
}

// The run's first output into a directory clears what gone processes left there.
void first_output_into(HostFiles& files, const std::string& dir)
{
    auto& seen = files.output_directories.descriptors;
    if (seen.find(dir) != seen.end()) return;
    seen.emplace(dir, -1);
    remove_left_behind(files, dir);
}

}  // namespace

// The directory part of a host path, its separator included, or the drive alone, or
// empty for the working directory.
std::string directory_of(const std::string& host_path)
{
    const size_t slash = host_path.rfind('/');
    if (slash != std::string::npos) return host_path.substr(0, slash + 1);
    return host_path.size() >= 2 && host_path[1] == ':' ? host_path.substr(0, 2) : std::string();
}

OutputDirectories::~OutputDirectories() = default;

OutputFile create_output(HostFiles& files, const OutputTarget& target, std::initializer_list<const Stream*> readers)
{
    OutputFile output;
    output.final_path = target.final_path;
    files.directories.out_of_descriptors = false;
    std::wstring wide_final;
    if (!wide_path_of(target.final_path, wide_final)) return output;
    // A name too long for a directory entry (255 UTF-16 units) fails here, as its create
    // would have, not only when the file is renamed.
    const size_t name_at = wide_final.find_last_of(L"/\\:");
    if (wide_final.size() - (name_at == std::wstring::npos ? 0 : name_at + 1) > 255) return output;
    if (!replaceable(wide_final, readers)) return output;
    first_output_into(files, directory_of(target.final_path));
    const HANDLE handle = create_temporary(directory_of(target.final_path), output.temp_path, output.in_progress);
    if (handle == INVALID_HANDLE_VALUE) {
        files.directories.out_of_descriptors = GetLastError() == ERROR_TOO_MANY_OPEN_FILES;
        return output;
    }
    // The run-time's table of descriptors has a size of its own.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        files.directories.out_of_descriptors = errno == EMFILE;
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

bool prepare_output_for_commit(HostFiles&, OutputFile& output)
{
    std::FILE* const stream = output.stream.get();
    if (std::fflush(stream) != 0) return false;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

CommitResult commit_output(HostFiles& files, OutputFile& output, bool durable)
{
    if (durable && !prepare_output_for_commit(files, output)) {
        discard_output(output);
        return CommitResult::NOT_WRITTEN;
    }
    const bool closed = output.stream.reset() == 0;
    std::wstring wide_temp, wide_final;
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
    const bool renamed = closed && wide_path_of(output.temp_path, wide_temp) &&
                         wide_path_of(output.final_path, wide_final) &&
                         MoveFileExW(wide_temp.c_str(), wide_final.c_str(), flags) != 0;
    if (renamed) {
        forget_in_progress(output.in_progress);
        output.temp_path.clear();
    }
    discard_output(output);
    return renamed ? CommitResult::DONE : CommitResult::NOT_WRITTEN;
}

void discard_output(OutputFile& output)
{
    output.stream.reset();
    if (!output.temp_path.empty()) remove_temporary(output.temp_path);
    output.temp_path.clear();
    forget_in_progress(output.in_progress);
}
