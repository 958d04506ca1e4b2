#include "platform/member_commit.h"
#include "platform/streams.h"

#include <windows.h>

#include <string>
#include <vector>

#include "dos/cp932.h"
#include "platform/commit_record.h"
#include "platform/commit_steps.h"
#include "platform/host_path.h"
#include "platform/windows/file_owner.h"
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

// A handle on the entry at `path` itself (a link is not followed), for its attributes
// and owner; INVALID_HANDLE_VALUE where there is none.
HANDLE open_entry(const std::wstring& path)
{
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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

NameKind name_kind(const CommitPlace& place, const std::string& name)
{
    const HANDLE entry = open_entry(wide_of(place.dir + name));
    if (entry == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? NameKind::ABSENT : NameKind::OTHER;
    }
    const bool own = is_plain_file(entry) && owned_by_this_user(entry);
    CloseHandle(entry);
    return own ? NameKind::OWN_FILE : NameKind::OTHER;
}

// Windows tells whether a directory's entries may be changed only by the change: a
// completion that may not fails at its first rename, and the record stays.
bool may_change_names(const CommitPlace&)
{
    return true;
}

bool rename_over(const CommitPlace& place, const std::string& from, const std::string& to)
{
    return move_over(place.dir + from, place.dir + to);
}

void remove_name(const CommitPlace& place, const std::string& name)
{
    remove(place.dir + name);
}

bool sync_names(const CommitPlace&)
{
    return true;
}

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
        // Noted before it exists: the name holds this process's number.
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

RecordFound read_record(const CommitPlace& place, const std::string& name, std::string& text)
{
    const std::wstring path = wide_of(place.dir + name);
    const HANDLE entry = open_entry(path);
    if (entry == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? RecordFound::ABSENT
                                                                              : RecordFound::UNREADABLE;
    }
    const bool plain = is_plain_file(entry);
    const bool own = plain && owned_by_this_user(entry);
    CloseHandle(entry);
    if (!plain) return RecordFound::NOT_A_FILE;
    if (!own) return RecordFound::ANOTHER_OWNER;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return RecordFound::UNREADABLE;
    if (!is_plain_file(file)) {
        CloseHandle(file);
        return RecordFound::NOT_A_FILE;  // replaced meanwhile
    }
    char buffer[4096];
    DWORD got = 0;
    text.clear();
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0 && text.size() <= COMMIT_RECORD_LIMIT)
        text.append(buffer, got);
    CloseHandle(file);
    return RecordFound::READ;
}

bool close_before_renames(std::vector<OutputFile*>& outputs)
{
    for (OutputFile* output : outputs)
        if (output->stream.reset() != 0) return false;
    return true;
}

// The lock file is removed only by a run that holds it alone: a writer, or the last
// of the readers (one that can make its shared lock an exclusive one at once).
SetLock::~SetLock()
{
    if (handle < 0) return;
    const HANDLE file = reinterpret_cast<HANDLE>(handle);
    bool alone = kind == LockKind::EXCLUSIVE;
    if (!alone) {
        OVERLAPPED whole = {};
        UnlockFileEx(file, 0, 1, 0, &whole);
        whole = {};
        alone = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole) != 0;
    }
    if (alone) remove(path);
    forget_in_progress(in_progress);
    CloseHandle(file);
}

namespace {

// The identity of the file at `path` itself; false where there is none.
bool identity_at(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info)
{
    const HANDLE entry = open_entry(path);
    if (entry == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(entry, &info) != 0;
    CloseHandle(entry);
    return known;
}

bool same_identity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

constexpr DWORD LOCK_SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

SetLock try_lock_set(HostFiles& files, const std::string& first_member, LockKind kind)
{
    SetLock lock;
    lock.kind = kind;
    // A member checked before the lock was taken may have been replaced meanwhile: it
    // is opened again under the lock.
    release_held_input(files);
    if (files.memory != nullptr) return lock;
    const std::string path = set_lock_path(first_member);
    const std::wstring wide = wide_of(path);
    if (wide.empty()) return lock;
    const DWORD flags = (kind == LockKind::EXCLUSIVE ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY;
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE file;
        int entry = -1;
        bool made;
        {
            // A lock file this run makes is known to the console handler from the start.
            const SignalsHeld making;
            file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, LOCK_SHARING, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            made = file != INVALID_HANDLE_VALUE;
            if (made) {
                OVERLAPPED whole = {};
                if (LockFileEx(file, flags, 0, 1, 0, &whole) == 0) {
                    CloseHandle(file);  // another run opened and locked it first
                    lock.state = LockState::BUSY;
                    return lock;
                }
                if (kind == LockKind::EXCLUSIVE) entry = note_in_progress(wide);
            }
        }
        if (!made) {
            const DWORD error = GetLastError();
            if (error == ERROR_TOO_MANY_OPEN_FILES) {
                lock.state = LockState::NO_DESCRIPTORS;
                return lock;
            }
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                const bool no_right = error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
                lock.state = kind == LockKind::SHARED && no_right ? LockState::NONE : LockState::NO_PERMISSION;
                return lock;
            }
            const DWORD attributes = GetFileAttributesW(wide.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES) continue;  // gone meanwhile
            if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                lock.state = LockState::LINK;
                return lock;
            }
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                lock.state = LockState::NOT_A_FILE;
                return lock;
            }
            file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL, LOCK_SHARING, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
                file = CreateFileW(wide.c_str(), GENERIC_READ | READ_CONTROL, LOCK_SHARING, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                const DWORD open_error = GetLastError();
                if (open_error == ERROR_FILE_NOT_FOUND) continue;
                lock.state = LockState::NO_PERMISSION;
                return lock;
            }
            if (!is_plain_file(file)) {
                CloseHandle(file);
                lock.state = LockState::NOT_A_FILE;
                return lock;
            }
            OVERLAPPED whole = {};
            if (LockFileEx(file, flags, 0, 1, 0, &whole) == 0) {
                CloseHandle(file);
                lock.state = LockState::BUSY;
                return lock;
            }
            // Another user's file, free: its owner could remove or replace it under a
            // writer that held it. A reader may share it: it writes nothing.
            if (kind == LockKind::EXCLUSIVE && !owned_by_this_user(file)) {
                CloseHandle(file);
                lock.state = LockState::ANOTHER_OWNER;
                return lock;
            }
            // The lock counts only while the name still leads to the file it locked.
            BY_HANDLE_FILE_INFORMATION held = {}, named = {};
            if (GetFileInformationByHandle(file, &held) == 0 || !identity_at(wide, named) ||
                !same_identity(held, named)) {
                CloseHandle(file);
                continue;
            }
            if (kind == LockKind::EXCLUSIVE) entry = note_in_progress(wide);
        }
        lock.handle = reinterpret_cast<intptr_t>(file);
        lock.path = path;
        lock.in_progress = entry;
        lock.state = LockState::HELD;
        return lock;
    }
    lock.state = LockState::BUSY;
    return lock;
}

bool is_lock_of(const SetLock& lock, const std::string& first_member)
{
    if (lock.handle < 0) return false;
    BY_HANDLE_FILE_INFORMATION held = {}, named = {};
    return GetFileInformationByHandle(reinterpret_cast<HANDLE>(lock.handle), &held) != 0 &&
           identity_at(wide_of(set_lock_path(first_member)), named) && same_identity(held, named);
}

void pause_before_next_try()
{
    Sleep(20);
}
