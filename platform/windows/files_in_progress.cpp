#include "platform/windows/files_in_progress.h"

#include <windows.h>

#include "platform/commit_steps.h"

#include <cwchar>
#include <iterator>

namespace {

constexpr int ENTRIES = 32;

struct Entry {
    bool noted = false;
    wchar_t path[32768];
};

struct Table {
    SRWLOCK lock = SRWLOCK_INIT;         // the entries
    SRWLOCK commit_lock = SRWLOCK_INIT;  // held by a commit between its first and last rename
    Entry entries[ENTRIES];
    int held_depth = 0;  // SignalsHeld holders alive on the main thread
};
Table table;

}  // namespace

int note_in_progress(const std::wstring& path)
{
    if (path.size() >= std::size(table.entries[0].path)) return -1;
    AcquireSRWLockExclusive(&table.lock);
    int noted = -1;
    for (int i = 0; i < ENTRIES && noted < 0; ++i) {
        Entry& entry = table.entries[i];
        if (entry.noted) continue;
        std::wmemcpy(entry.path, path.c_str(), path.size() + 1);
        entry.noted = true;
        noted = i;
    }
    ReleaseSRWLockExclusive(&table.lock);
    return noted;
}

void forget_in_progress(int& entry)
{
    if (entry >= 0 && entry < ENTRIES) {
        AcquireSRWLockExclusive(&table.lock);
        table.entries[entry].noted = false;
        ReleaseSRWLockExclusive(&table.lock);
    }
    entry = -1;
}

// Both locks are taken and kept: the process ends after the handler, and until it does
// the main thread, which notes a file before it creates it, waits there rather than
// start another that nothing would remove.
void remove_all_in_progress()
{
    AcquireSRWLockShared(&table.commit_lock);
    AcquireSRWLockExclusive(&table.lock);
    for (const Entry& entry : table.entries)
        if (entry.noted) DeleteFileW(entry.path);
}

// The console handler waits for the commit's lock before it removes anything. Only the
// main thread holds it, and a holder inside another takes nothing more.
SignalsHeld::SignalsHeld() : previous_mask{}
{
    if (table.held_depth++ == 0) AcquireSRWLockExclusive(&table.commit_lock);
}

SignalsHeld::~SignalsHeld()
{
    if (--table.held_depth == 0) ReleaseSRWLockExclusive(&table.commit_lock);
}
