/*
 * Supplies the Windows file operations a commit of several outputs is built from, and the lock
 * that keeps two runs off the same set. Names are relative to a CommitPlace: its dir is put in
 * front and the joined path is made UTF-16 for the W calls. Temporary and lock files are entered
 * in the in-progress table shared with the console handler and taken out once moved or removed. A
 * SetLock from lock_set holds its lock until it is destroyed.
 */
#include "platform/member_commit.h"
#include "platform/streams.h"

#include <windows.h>

#include <string>
#include <vector>

#include "dos/cp932.h"
#include "platform/commit_record.h"
#include "platform/commit_steps.h"
#include "platform/host_path.h"
#include "platform/windows/files_in_progress.h"
#include "platform/windows/wide_text.h"

namespace {

// A path with a wildcard or invalid code page 932 gives an empty string, which lock_set tests for.
std::wstring wide_of(const std::string& host_path)
{
    std::wstring wide;
    wide_path_of(host_path, wide);
    return wide;
}

bool move_over(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
    // which could be seen half done.
    return MoveFileExW(wide_of(from).c_str(), wide_of(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void remove(const std::string& host_path)
{
    DeleteFileW(wide_of(host_path).c_str());
}

}  // namespace

// The steps of a commit on Windows: names by their paths, each move written through
// (so the directory needs no sync of its own), the console handler held off while the
// members are moved, and their files closed before, since no open file is moved in
// place of another.

CommitPlace commit_place(HostFiles&, const std::string& dir)
{
    return CommitPlace{dir, -1, true};
}

// A drive's colon or a backslash (one that is no trail byte of a double-byte
// character) would lead the name out of its directory.
bool names_a_file_here(const std::string& name)
{
    // Steps by whole characters: in 表.BMP (0x95 0x5C, then the dot) the 0x5C is skipped as a trail
    // byte, so the name passes.
    for (size_t at = 0; at < name.size(); at += cp932_char_bytes(name, at))
        if (name[at] == ':' || name[at] == '\\') return false;
    return true;
}

bool name_present(const CommitPlace& place, const std::string& name)
{
    return GetFileAttributesW(wide_of(place.dir + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool rename_over(const CommitPlace& place, const std::string& from, const std::string& to)
{
    return move_over(place.dir + from, place.dir + to);
}

void remove_name(const CommitPlace& place, const std::string& name)
{
    remove(place.dir + name);
}

void sync_names(const CommitPlace&) {}

std::string spare_name(HostFiles&, const CommitPlace&, unsigned n)
{
    return TEMPORARY_PREFIX + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n);
}

int note_name_in_progress(const CommitPlace& place, const std::string& name)
{
    return note_in_progress(wide_of(place.dir + name));
}

SecondName link_second_name(const CommitPlace& place, const std::string& name, const std::string& spare)
{
    // The new name comes first, the existing one second. A link never replaces a file, so a spare
    // already in use gives TAKEN; every other error, such as a file system without hard links,
    // gives IMPOSSIBLE.
    if (CreateHardLinkW(wide_of(place.dir + spare).c_str(), wide_of(place.dir + name).c_str(), nullptr) != 0)
        return SecondName::MADE;
    return GetLastError() == ERROR_ALREADY_EXISTS ? SecondName::TAKEN : SecondName::IMPOSSIBLE;
}

bool write_durably(HostFiles& files, const CommitPlace& place, const std::string& name, const std::string& text)
{
    for (unsigned n = 500; n < 1500; ++n) {
        const std::string temp = place.dir + spare_name(files, place, n);
        // Noted before it is created, so that no moment exists in which the file is there but
        // unknown to the handler.
        int entry = note_in_progress(wide_of(temp));
        const HANDLE file = CreateFileW(wide_of(temp).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            forget_in_progress(entry);
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;
        }
        DWORD written = 0;
        // The text is flushed to disk before the move, so the final name never leads to a partly
        // written text.
        const bool whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
                           written == text.size() && FlushFileBuffers(file) != 0;
        CloseHandle(file);
        const bool placed = whole && move_over(temp, place.dir + name);
        if (!placed) remove(temp);
        forget_in_progress(entry);
        return placed;
    }
    return false;
}

bool read_small(const CommitPlace& place, const std::string& name, std::string& text)
{
    const HANDLE file = CreateFileW(wide_of(place.dir + name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[4096];
    DWORD got = 0;
    text.clear();
    // The limit is tested before each append, so a file over it yields a text longer than
    // COMMIT_RECORD_LIMIT, by at most 4096 bytes, and is not read to its end.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0 && text.size() <= COMMIT_RECORD_LIMIT)
        text.append(buffer, got);
    CloseHandle(file);
    return true;
}

bool close_before_renames(std::vector<OutputFile*>& outputs)
{
    for (OutputFile* output : outputs)
        if (output->stream.reset() != 0) return false;
    return true;
}

SetLock::~SetLock()
{
    if (handle < 0) return;
    // Removed while the lock is still held: if the handle were closed first, another run could
    // lock the file under this name and then lose it to this delete.
    remove(path);
    forget_in_progress(in_progress);
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

SetLock lock_set(HostFiles& files, const std::string& first_member)
{
    SetLock lock;
    // A member checked before the lock was taken may have been replaced meanwhile: it
    // is opened again under the lock.
    release_held_input(files);
    if (files.memory != nullptr) return lock;
    const std::string path = directory_of(first_member) + LOCK_FILE_PREFIX + name_of(first_member);
    const std::wstring wide = wide_of(path);
    if (wide.empty()) return lock;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return lock;
        OVERLAPPED whole = {};
        BY_HANDLE_FILE_INFORMATION held = {}, named = {};
        bool same = false;
        // Waits until the holder lets go, since LOCKFILE_FAIL_IMMEDIATELY is not given. The one
        // byte locked need not exist, so the file can stay empty.
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole) != 0 &&
            GetFileInformationByHandle(file, &held) != 0) {
            // The lock counts only while the name still leads to the file it locked.
            const HANDLE again =
                CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (again != INVALID_HANDLE_VALUE) {
                // Say A holds the lock while B waits. A removes the name, and C creates and locks
                // a new file under it. B then gets the lock of the old file, sees another index,
                // and tries again.
                same = GetFileInformationByHandle(again, &named) != 0 &&
                       held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                       held.nFileIndexHigh == named.nFileIndexHigh && held.nFileIndexLow == named.nFileIndexLow;
                CloseHandle(again);
            }
        }
        if (same) {
            lock.handle = reinterpret_cast<intptr_t>(file);
            lock.path = path;
            // Noted only once the lock is confirmed; earlier, the handler could remove a lock file
            // that another run holds.
            lock.in_progress = note_in_progress(wide);
            return lock;
        }
        CloseHandle(file);
    }
    return lock;
}
