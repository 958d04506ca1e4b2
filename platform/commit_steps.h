#pragma once
#include <string>
#include <vector>

#include "platform/commit_record.h"
#include "platform/host_files.h"
#include "platform/output_files.h"

// The steps of a game file's commit that each host takes in its own way, on names in
// the one directory of the members. How they follow one another, and how a failed one
// is undone, is the same on both hosts (member_commit.cpp).

// The directory of a commit.
struct CommitPlace {
    std::string dir;      // its host path, ending in its separator (empty: the working one)
    int descriptor = -1;  // POSIX: its descriptor, kept for the run
    bool usable = false;  // false where it cannot be reached
};

CommitPlace commit_place(HostFiles& files, const std::string& dir);

// Whether a name of a commit record is a name in its directory on this host, not a
// path to somewhere else. A record is the tools' own, but it lies in a directory that
// others may write to: one whose names lead elsewhere is never carried out.
bool names_a_file_here(const std::string& name);

bool name_present(const CommitPlace& place, const std::string& name);

// What a name of a record leads to: nothing, a regular file of the user who runs the
// program (not a link, a directory, a device or a pipe), or anything else.
enum class NameKind { ABSENT, OWN_FILE, OTHER };
NameKind name_kind(const CommitPlace& place, const std::string& name);

// Whether this process may change the directory's entries. A program that may not
// never starts a commit's completion there.
bool may_change_names(const CommitPlace& place);

// Renames `from` over `to`; true when done.
bool rename_over(const CommitPlace& place, const std::string& from, const std::string& to);

void remove_name(const CommitPlace& place, const std::string& name);

// Makes the renames and removals so far durable (POSIX: the directory synced; on
// Windows each move is written through already). False when the host said it failed.
bool sync_names(const CommitPlace& place);

// The n-th spare name of this process, for a second name of a file or a record being
// written: .vormex2-<process>-<n>.
std::string spare_name(HostFiles& files, const CommitPlace& place, unsigned n);

// Notes a name of the place among the files that a signal or a closed console removes;
// its entry, or -1.
int note_name_in_progress(const CommitPlace& place, const std::string& name);

enum class SecondName { MADE, TAKEN, IMPOSSIBLE };

// Gives the file `name` a second name `spare` (a hard link): MADE, TAKEN when a file
// holds `spare` already, IMPOSSIBLE when the host gives the file none.
SecondName link_second_name(const CommitPlace& place, const std::string& name, const std::string& spare);

// A whole small file, durable under `name`: written to a spare name, synced, then
// renamed into place.
bool write_durably(HostFiles& files, const CommitPlace& place, const std::string& name, const std::string& text);

// What opening a record found. Only a regular file of the user who runs the program
// is read: a record is opened without following a link and without waiting (a pipe
// at its name never blocks the run), then checked.
enum class RecordFound { ABSENT, READ, NOT_A_FILE, ANOTHER_OWNER, UNREADABLE };

// The text of a record (up to a little past COMMIT_RECORD_LIMIT).
RecordFound read_record(const CommitPlace& place, const std::string& name, std::string& text);

// The members' streams, before their files are renamed: Windows renames no open file
// in place of another, so they are closed there (false when one cannot be); POSIX
// keeps them open until the commit is over.
bool close_before_renames(std::vector<OutputFile*>& outputs);
