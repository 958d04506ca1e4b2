#include "platform/member_commit.h"

#include <utility>

#include "platform/commit_steps.h"
#include "platform/files_in_progress.h"
#include "platform/host_path.h"
#include "platform/streams.h"

// The lock's moves are the same on both hosts; taking and releasing it are each host's.
SetLock::SetLock(SetLock&& other) noexcept
    : handle(other.handle), directory(other.directory), path(std::move(other.path)), in_progress(other.in_progress)
{
    other.handle = -1;
    other.in_progress = -1;
}

SetLock& SetLock::operator=(SetLock&& other) noexcept
{
    if (this != &other) {
        SetLock released(std::move(*this));
        handle = other.handle;
        directory = other.directory;
        path = std::move(other.path);
        in_progress = other.in_progress;
        other.handle = -1;
        other.in_progress = -1;
    }
    return *this;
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

}  // namespace

CommitRecovery recover_commit(HostFiles& files, const std::string& first_member, const SetLock* held)
{
    if (files.memory != nullptr) return CommitRecovery::NONE;
    const std::string dir = directory_of(first_member);
    const std::string record_name = COMMIT_RECORD_PREFIX + name_of(first_member);
    if (!listed_exactly(files.directories, dir, record_name)) return CommitRecovery::NONE;
    release_held_input(files);  // the record may rename a member over the file checked
    SetLock taken;
    if (held == nullptr || held->handle < 0) taken = lock_set(files, first_member);
    const CommitPlace place = commit_place(files, dir);
    std::string text;
    if (!place.usable || !read_small(place, record_name, text)) return CommitRecovery::NONE;  // completed meanwhile
    const CommitRecord record = parse_commit_record(text);
    for (const CommitEntry& entry : record.entries)
        for (const std::string* name : {&entry.final_name, &entry.temp_name, &entry.old_name})
            if (!name->empty() && !names_a_file_here(*name)) return CommitRecovery::FAILED;
    if (!record.whole) {
        // Cut short while it was written: nothing had been replaced yet.
        for (const CommitEntry& entry : record.entries) {
            if (!entry.temp_name.empty()) remove_name(place, entry.temp_name);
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
    if (!close_before_renames(outputs)) return false;
    const CommitPlace place = commit_place(files, dir);
    if (!place.usable) return false;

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
                old_entries[i] = note_name_in_progress(place, old_name);
                const SecondName second = link_second_name(place, entry.final_name, old_name);
                if (second == SecondName::MADE) {
                    entry.old_name = old_name;
                    break;
                }
                forget_in_progress(old_entries[i]);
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
    const std::string record_name = COMMIT_RECORD_PREFIX + record.entries[0].final_name;
    record.whole = true;
    {
        const RenamesHeld held;
        if (!write_durably(files, place, record_name, commit_record_text(record))) {
            remove_old_names();
            return false;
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
                return false;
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
            return false;
        }
        sync_names(place);
        remove_name(place, record_name);
        remove_old_names();
    }
    bool closed = true;
    for (OutputFile* output : outputs) {
        if (output->created) note_created(files.directories, output->final_path);
        closed = output->stream.reset() == 0 && closed;
    }
    return closed;
}
