#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The names of the files that the tools leave in a directory only while they work, and
// the record of a commit of several members (see member_commit.h), on every host.

constexpr const char* TEMPORARY_PREFIX = ".vormex2-";             // temporary files: .vormex2-<process>-<n>
constexpr const char* COMMIT_RECORD_PREFIX = ".vormex2-commit.";  // + the first member's name
constexpr const char* LOCK_FILE_PREFIX = ".vormex2-lock.";        // + the first member's name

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
