#include "platform/member_commit.h"

#include <utility>

#include "platform/commit_steps.h"
#include "platform/files_in_progress.h"
#include "platform/host_path.h"
#include "platform/streams.h"

// The lock's moves are the same on both hosts; taking and releasing it are each host's.
SetLock::SetLock(SetLock&& other) noexcept
    : handle(other.handle),
      directory(other.directory),
      path(std::move(other.path)),
      in_progress(other.in_progress),
      directory_locked(other.directory_locked),
      kind(other.kind),
      state(other.state)
{
    other.handle = -1;
    other.in_progress = -1;
    other.directory_locked = -1;
    other.state = LockState::NONE;
}

SetLock& SetLock::operator=(SetLock&& other) noexcept
{
    if (this != &other) {
        SetLock released(std::move(*this));
        handle = other.handle;
        directory = other.directory;
        path = std::move(other.path);
        in_progress = other.in_progress;
        directory_locked = other.directory_locked;
        kind = other.kind;
        state = other.state;
        other.handle = -1;
        other.in_progress = -1;
        other.directory_locked = -1;
        other.state = LockState::NONE;
    }
    return *this;
}

std::string set_lock_path(const std::string& first_member)
{
    return directory_of(first_member) + set_file_name(LOCK_FILE_PREFIX, name_of(first_member));
}

std::string commit_record_path(const std::string& first_member)
{
    return directory_of(first_member) + set_file_name(COMMIT_RECORD_PREFIX, name_of(first_member));
}

namespace {

// Puts the record's members in place: each temporary file still there renamed over
// its final name, then the old names removed. True when every one is in place.
bool complete_record(const CommitPlace& place, const CommitRecord& record)
{
    bool all = true;
    for (const CommitEntry& entry : record.entries)
        if (name_present(place, entry.temp_name) && !rename_over(place, entry.temp_name, entry.final_name)) all = false;
    if (!all) return false;
    sync_names(place);
    for (const CommitEntry& entry : record.entries)
        if (!entry.old_name.empty()) remove_name(place, entry.old_name);
    return true;
}

// Whether every temporary and second name the record gives is nothing or a regular
// file of this user: the names are the tools' own, but anyone may have made a file of
// such a name in a directory that others write to.
bool named_files_own(const CommitPlace& place, const CommitRecord& record)
{
    for (const CommitEntry& entry : record.entries)
        for (const std::string* name : {&entry.temp_name, &entry.old_name})
            if (!name->empty() && name_kind(place, *name) == NameKind::OTHER) return false;
    return true;
}

}  // namespace

bool commit_record_present(HostFiles& files, const std::vector<std::string>& members)
{
    if (files.memory != nullptr || members.empty()) return false;
    return listed_exactly(files.directories, directory_of(members[0]), name_of(commit_record_path(members[0])));
}

CommitRecovery recover_commit(HostFiles& files, const std::vector<std::string>& members, const SetLock& held)
{
    if (!commit_record_present(files, members)) return CommitRecovery::NONE;
    release_held_input(files);  // the record may rename a member over the file checked
    const std::string dir = directory_of(members[0]);
    const std::string record_name = name_of(commit_record_path(members[0]));
    const CommitPlace place = commit_place(files, dir);
    if (!place.usable) return CommitRecovery::NONE;
    std::string text;
    switch (read_record(place, record_name, text)) {
        case RecordFound::ABSENT: return CommitRecovery::NONE;  // completed meanwhile
        case RecordFound::NOT_A_FILE: return CommitRecovery::NOT_A_FILE;
        case RecordFound::ANOTHER_OWNER: return CommitRecovery::ANOTHER_OWNER;
        case RecordFound::UNREADABLE: return CommitRecovery::FAILED;
        case RecordFound::READ: break;
    }
    const CommitRecord record = parse_commit_record(text);
    std::vector<std::string> names;
    for (const std::string& member : members) names.push_back(name_of(member));
    for (const CommitEntry& entry : record.entries)
        for (const std::string* name : {&entry.final_name, &entry.temp_name, &entry.old_name})
            if (!name->empty() && !names_a_file_here(*name)) return CommitRecovery::NOT_OWN;
    if (!names_only_own_files(record, names) || !named_files_own(place, record)) return CommitRecovery::NOT_OWN;
    if (held.state != LockState::HELD || held.kind != LockKind::EXCLUSIVE || !may_change_names(place))
        return CommitRecovery::NOT_WRITABLE;
    if (!record.whole) {
        // Cut short while it was written: nothing had been replaced yet.
        for (const CommitEntry& entry : record.entries) {
            remove_name(place, entry.temp_name);
            if (!entry.old_name.empty()) remove_name(place, entry.old_name);
        }
        remove_name(place, record_name);
        return CommitRecovery::UNDONE;
    }
    if (!complete_record(place, record)) return CommitRecovery::FAILED;
    remove_name(place, record_name);
    sync_names(place);
    return CommitRecovery::COMPLETED;
}

CommitResult commit_together(HostFiles& files, std::vector<OutputFile*>& outputs)
{
    if (outputs.empty()) return CommitResult::DONE;
    if (files.memory != nullptr || outputs.size() == 1) {
        CommitResult result = CommitResult::DONE;
        for (OutputFile* output : outputs) {
            const CommitResult one = commit_output(files, *output, true);
            if (one != CommitResult::DONE && result != CommitResult::NOT_WRITTEN) result = one;
        }
        return result;
    }
    const std::string dir = directory_of(outputs[0]->final_path);
    for (OutputFile* output : outputs)
        if (!prepare_output_for_commit(files, *output) || directory_of(output->final_path) != dir)
            return CommitResult::NOT_WRITTEN;
    if (!close_before_renames(outputs)) return CommitResult::NOT_WRITTEN;
    const CommitPlace place = commit_place(files, dir);
    if (!place.usable) return CommitResult::NOT_WRITTEN;

    // Each file that a member replaces keeps a second name until the new ones are all in
    // place. A host that gives a file no second name cannot undo a rename; the record
    // then stays behind a failed one, for the next run to complete.
    CommitRecord record;
    std::vector<int> old_entries(outputs.size(), -1);
    bool undoable = true;
    unsigned next_name = 900;
    for (size_t i = 0; i < outputs.size(); ++i) {
        CommitEntry entry{name_of(outputs[i]->final_path), name_of(outputs[i]->temp_path), {}};
        if (name_present(place, entry.final_name)) {
            for (; next_name < 2000; ++next_name) {
                const std::string old_name = spare_name(files, place, next_name);
                // Noted before it exists: the name holds this process's number.
                old_entries[i] = note_name_in_progress(place, old_name);
                const SecondName second = link_second_name(place, entry.final_name, old_name);
                if (second != SecondName::MADE) forget_in_progress(old_entries[i]);
                if (second == SecondName::MADE) {
                    entry.old_name = old_name;
                    ++next_name;
                    break;
                }
                if (second == SecondName::IMPOSSIBLE) {
                    undoable = false;
                    break;
                }
            }
        }
        record.entries.push_back(std::move(entry));
    }
    const auto remove_old_names = [&]() {
        for (size_t i = 0; i < outputs.size(); ++i) {
            if (!record.entries[i].old_name.empty()) remove_name(place, record.entries[i].old_name);
            forget_in_progress(old_entries[i]);
        }
    };
    const std::string record_name = name_of(commit_record_path(outputs[0]->final_path));
    record.whole = true;
    bool durable = true;
    {
        const SignalsHeld held;
        if (!write_durably(files, place, record_name, commit_record_text(record))) {
            remove_old_names();
            return CommitResult::NOT_WRITTEN;
        }
        size_t renamed = 0;
        for (; renamed < outputs.size(); ++renamed) {
            const CommitEntry& entry = record.entries[renamed];
            if (!rename_over(place, entry.temp_name, entry.final_name)) break;
            forget_in_progress(outputs[renamed]->in_progress);
            outputs[renamed]->temp_path.clear();
        }
        if (renamed < outputs.size()) {
            if (!undoable) {
                // The record stays, and the files it names, for the next run to complete.
                for (OutputFile* output : outputs) {
                    forget_in_progress(output->in_progress);
                    output->temp_path.clear();
                }
                return CommitResult::NOT_WRITTEN;
            }
            // Back as they were: each old file under its name again, each new name gone.
            for (size_t i = 0; i < renamed; ++i) {
                const CommitEntry& entry = record.entries[i];
                if (!entry.old_name.empty())
                    rename_over(place, entry.old_name, entry.final_name);
                else
                    remove_name(place, entry.final_name);
                record.entries[i].old_name.clear();
            }
            sync_names(place);
            remove_name(place, record_name);
            remove_old_names();
            return CommitResult::NOT_WRITTEN;
        }
        // The members are in place from here on, whatever the sync says: a failed one
        // leaves them replaced but not yet safe on disk, and is reported as such. The
        // record goes only once the renames are durable, so that a crash meanwhile
        // finds it and the next run completes them again.
        durable = sync_names(place);
        if (durable) {
            // Not synced again: a record that a crash brings back is completed again,
            // harmlessly (its temporary files are gone, its second names are removed).
            remove_name(place, record_name);
            remove_old_names();
        } else {
            for (int& entry : old_entries) forget_in_progress(entry);
        }
    }
    bool closed = true;
    for (OutputFile* output : outputs) {
        if (output->created) note_created(files.directories, output->final_path);
        closed = output->stream.reset() == 0 && closed;
    }
    if (!durable) return CommitResult::NOT_DURABLE;
    return closed ? CommitResult::DONE : CommitResult::NOT_DURABLE;
}
