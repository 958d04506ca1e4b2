#include "platform/member_commit.h"
#include "platform/streams.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <utility>

#include "platform/commit_record.h"
#include "platform/host_path.h"
#include "platform/windows/files_in_progress.h"
#include "platform/windows/wide_text.h"

namespace {

std::string name_of(const std::string& host_path)
{
    const size_t slash = host_path.rfind('/');
    return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

std::wstring wide_of(const std::string& host_path)
{
    std::wstring wide;
    wide_path_of(host_path, wide);
    return wide;
}

bool present(const std::string& host_path)
{
    return GetFileAttributesW(wide_of(host_path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool move_over(const std::string& from, const std::string& to)
{
    return MoveFileExW(wide_of(from).c_str(), wide_of(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void remove(const std::string& host_path)
{
    DeleteFileW(wide_of(host_path).c_str());
}

// The n-th name of this process for the second name of a file or a record in writing.
std::string spare_name(const std::string& dir, unsigned n)
{
    return dir + TEMPORARY_PREFIX + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n);
}

// A whole small file, durable under its name: written to a new file, flushed, then
// moved into place.
bool write_durably(const std::string& dir, const std::string& name, const std::string& text)
{
    for (unsigned n = 500; n < 1500; ++n) {
        const std::string temp = spare_name(dir, n);
        int entry = note_in_progress(wide_of(temp));
        const HANDLE file = CreateFileW(wide_of(temp).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            forget_in_progress(entry);
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;
        }
        DWORD written = 0;
        const bool whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
                           written == text.size() && FlushFileBuffers(file) != 0;
        CloseHandle(file);
        const bool placed = whole && move_over(temp, dir + name);
        if (!placed) remove(temp);
        forget_in_progress(entry);
        return placed;
    }
    return false;
}

bool read_small(const std::string& host_path, std::string& text)
{
    const HANDLE file =
        CreateFileW(wide_of(host_path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[4096];
    DWORD got = 0;
    text.clear();
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0 && text.size() <= COMMIT_RECORD_LIMIT)
        text.append(buffer, got);
    CloseHandle(file);
    return true;
}

bool complete_record(const std::string& dir, const CommitRecord& record)
{
    bool all = true;
    for (const CommitEntry& entry : record.entries)
        if (present(dir + entry.temp_name) && !move_over(dir + entry.temp_name, dir + entry.final_name)) all = false;
    if (!all) return false;
    for (const CommitEntry& entry : record.entries)
        if (!entry.old_name.empty()) remove(dir + entry.old_name);
    return true;
}

}  // namespace

SetLock::~SetLock()
{
    if (handle < 0) return;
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
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole) != 0 &&
            GetFileInformationByHandle(file, &held) != 0) {
            // The lock counts only while the name still leads to the file it locked.
            const HANDLE again =
                CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (again != INVALID_HANDLE_VALUE) {
                same = GetFileInformationByHandle(again, &named) != 0 &&
                       held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                       held.nFileIndexHigh == named.nFileIndexHigh && held.nFileIndexLow == named.nFileIndexLow;
                CloseHandle(again);
            }
        }
        if (same) {
            lock.handle = reinterpret_cast<intptr_t>(file);
            lock.path = path;
            lock.in_progress = note_in_progress(wide);
            return lock;
        }
        CloseHandle(file);
    }
    return lock;
}

CommitRecovery recover_commit(HostFiles& files, const std::string& first_member, const SetLock* held)
{
    if (files.memory != nullptr) return CommitRecovery::NONE;
    const std::string dir = directory_of(first_member);
    const std::string record_name = COMMIT_RECORD_PREFIX + name_of(first_member);
    if (!listed_exactly(files.directories, dir, record_name)) return CommitRecovery::NONE;
    release_held_input(files);  // the record may rename a member over the file checked
    SetLock taken;
    if (held == nullptr || held->handle < 0) taken = lock_set(files, first_member);
    std::string text;
    if (!read_small(dir + record_name, text)) return CommitRecovery::NONE;  // completed meanwhile
    const CommitRecord record = parse_commit_record(text);
    if (!record.whole) {
        for (const CommitEntry& entry : record.entries) {
            if (!entry.temp_name.empty()) remove(dir + entry.temp_name);
            if (!entry.old_name.empty()) remove(dir + entry.old_name);
        }
        remove(dir + record_name);
        return CommitRecovery::UNDONE;
    }
    if (!complete_record(dir, record)) return CommitRecovery::FAILED;
    remove(dir + record_name);
    return CommitRecovery::COMPLETED;
}

bool commit_together(HostFiles& files, std::vector<OutputFile*>& outputs)
{
    if (outputs.empty()) return true;
    if (files.memory != nullptr || outputs.size() == 1) {
        bool all = true;
        for (OutputFile* output : outputs) all = commit_output(files, *output, true) && all;
        return all;
    }
    const std::string dir = directory_of(outputs[0]->final_path);
    for (OutputFile* output : outputs)
        if (!prepare_output_for_commit(files, *output) || directory_of(output->final_path) != dir) return false;
    // The members' streams are closed before they are moved: Windows moves no open file
    // in place of another.
    for (OutputFile* output : outputs)
        if (output->stream.reset() != 0) return false;

    CommitRecord record;
    std::vector<int> old_entries(outputs.size(), -1);
    bool undoable = true;
    unsigned next_name = 900;
    for (size_t i = 0; i < outputs.size(); ++i) {
        CommitEntry entry{name_of(outputs[i]->final_path), name_of(outputs[i]->temp_path), {}};
        if (present(dir + entry.final_name)) {
            for (; next_name < 2000; ++next_name) {
                const std::string old_path = spare_name(dir, next_name);
                old_entries[i] = note_in_progress(wide_of(old_path));
                if (CreateHardLinkW(wide_of(old_path).c_str(), wide_of(dir + entry.final_name).c_str(), nullptr) != 0) {
                    entry.old_name = name_of(old_path);
                    break;
                }
                forget_in_progress(old_entries[i]);
                if (GetLastError() != ERROR_ALREADY_EXISTS) {
                    undoable = false;
                    break;
                }
            }
        }
        record.entries.push_back(std::move(entry));
    }
    const auto remove_old_names = [&]() {
        for (size_t i = 0; i < outputs.size(); ++i) {
            if (!record.entries[i].old_name.empty()) remove(dir + record.entries[i].old_name);
            forget_in_progress(old_entries[i]);
        }
    };
    const std::string record_path = dir + COMMIT_RECORD_PREFIX + record.entries[0].final_name;
    record.whole = true;
    const CommitInProgress held;
    if (!write_durably(dir, COMMIT_RECORD_PREFIX + record.entries[0].final_name, commit_record_text(record))) {
        remove_old_names();
        return false;
    }
    size_t moved = 0;
    for (; moved < outputs.size(); ++moved) {
        if (!move_over(outputs[moved]->temp_path, outputs[moved]->final_path)) break;
        forget_in_progress(outputs[moved]->in_progress);
        outputs[moved]->temp_path.clear();
    }
    if (moved < outputs.size()) {
        if (!undoable) {
            for (OutputFile* output : outputs) {
                forget_in_progress(output->in_progress);
                output->temp_path.clear();
            }
            return false;
        }
        for (size_t i = 0; i < moved; ++i) {
            const CommitEntry& entry = record.entries[i];
            if (!entry.old_name.empty())
                move_over(dir + entry.old_name, dir + entry.final_name);
            else
                remove(dir + entry.final_name);
            record.entries[i].old_name.clear();
        }
        remove(record_path);
        remove_old_names();
        return false;
    }
    remove(record_path);
    remove_old_names();
    for (OutputFile* output : outputs)
        if (output->created) note_created(files.directories, output->final_path);
    return true;
}
