#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The names of the files that the tools leave in a directory only while they work, and
// the record of a commit of several members (see member_commit.h), on every host.

constexpr const char* TEMPORARY_PREFIX = ".vormex2-";             // temporary files: .vormex2-<process>-<n>
constexpr const char* COMMIT_RECORD_PREFIX = ".vormex2-commit.";  // + the first member's name
constexpr const char* LOCK_FILE_PREFIX = ".vormex2-lock.";        // + the first member's name

// The longest name a directory entry takes on the hosts built for (bytes).
constexpr size_t LONGEST_NAME = 255;

// FNV-1a, 64 bits: a name's hash that stays the same on every host and run.
uint64_t name_hash(std::string_view name);

// Whether `name` is exactly a temporary name the tools make: the prefix, a process
// number, '-' and a counter, nothing else. Only such a name is ever cleared or named by
// a record as a member's temporary or second name.
bool is_temporary_name(std::string_view name);

// The name of a set's record or lock file: the prefix and the first member's name;
// where that would pass LONGEST_NAME, the name's head (cut between characters) and a
// hash of the whole of it, so that every member name that can be converted has one.
std::string set_file_name(std::string_view prefix, std::string_view first_member);

// One member: its final name, the temporary file that becomes it, and the second name
// of the file it replaces (empty for a new member). Names within the record's directory.
struct CommitEntry {
    std::string final_name;
    std::string temp_name;
    std::string old_name;
};

// A record: its entries, and whether it was written whole (its end line is there).
struct CommitRecord {
    std::vector<CommitEntry> entries;
    bool whole = false;
};

// A record holds a few names; anything longer is no record of ours.
constexpr size_t COMMIT_RECORD_LIMIT = 64 * 1024;

// The record's text: a first line, a line an entry (the three names, tab-separated),
// and an end line.
std::string commit_record_text(const CommitRecord& record);

// The record a text holds: its entries up to the first line that is not one, whole
// when the end line follows them.
CommitRecord parse_commit_record(const std::string& text);

// Whether a record names only what a commit of this game file makes: final names among
// `members` (the set's member names in its directory, and with them their backups,
// NAME~ and NAME.~N~), each once, and as temporary and second names only the tools' temporary names,
// each once. A record that names anything else was not written by the tools for this
// set, and is never carried out.
bool names_only_own_files(const CommitRecord& record, const std::vector<std::string>& members);
