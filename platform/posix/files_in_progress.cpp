#include "platform/posix/files_in_progress.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include <pthread.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A game file's members and their backups in flight at once, its lock file, and an
// output of the converter: a few dozen entries are room enough.
constexpr int ENTRIES = 32;

// An entry is written whole while it is not published and only then published, so that
// the handler, which may interrupt the writing anywhere, finds either no file or a
// whole name.
struct Entry {
    std::atomic<int> state{0};  // 0 free, 1 being written, 2 noted
    int directory = -1;
    char name[NAME_MAX + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
Entry entries[ENTRIES];

}  // namespace

int note_in_progress(int directory, std::string_view name)
{
    if (name.size() > NAME_MAX) return -1;
    for (int i = 0; i < ENTRIES; ++i) {
        Entry& entry = entries[i];
        if (entry.state.load() != 0) continue;
        entry.state.store(1);
        entry.directory = directory;
        std::memcpy(entry.name, name.data(), name.size());
        entry.name[name.size()] = '\0';
        entry.state.store(2);
        return i;
    }
    return -1;
}

void forget_in_progress(int& entry)
{
    if (entry >= 0 && entry < ENTRIES) entries[entry].state.store(0);
    entry = -1;
}

void remove_all_in_progress()
{
    for (Entry& entry : entries)
        if (entry.state.load() == 2) unlinkat(entry.directory, entry.name, 0);
}

// SIGTERM, SIGHUP and Ctrl+C wait: a signal that comes meanwhile is taken when the
// mask is set back.
static_assert(sizeof(sigset_t) <= sizeof SignalsHeld::previous_mask);

SignalsHeld::SignalsHeld() : previous_mask{}
{
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&blocked, signal_number);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::memcpy(previous_mask, &previous, sizeof previous);
}

SignalsHeld::~SignalsHeld()
{
    sigset_t previous;
    std::memcpy(&previous, previous_mask, sizeof previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}
