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

// Renames `from` over `to`; true when done.
bool rename_over(const CommitPlace& place, const std::string& from, const std::string& to);

void remove_name(const CommitPlace& place, const std::string& name);

// Makes the renames and removals so far durable (POSIX: the directory synced; on
// Windows each move is written through already).
void sync_names(const CommitPlace& place);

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

// The text of a small file (up to a little past COMMIT_RECORD_LIMIT); false when it
// cannot be opened.
bool read_small(const CommitPlace& place, const std::string& name, std::string& text);

// While the holder lives, no signal (POSIX: SIGTERM, SIGHUP, Ctrl+C) or console event
// (Windows) ends the process between two renames: it is taken once all are in place,
// or all are back.
struct RenamesHeld {
    RenamesHeld();
    ~RenamesHeld();
    RenamesHeld(const RenamesHeld&) = delete;
    RenamesHeld& operator=(const RenamesHeld&) = delete;
    alignas(8) unsigned char previous_mask[128];  // POSIX: the signal mask to set back
};

// The members' streams, before their files are renamed: Windows renames no open file
// in place of another, so they are closed there (false when one cannot be); POSIX
// keeps them open until the commit is over.
bool close_before_renames(std::vector<OutputFile*>& outputs);
