#pragma once
#include <string>
#include <vector>

// The names in a host directory, "." and ".." left out, in ascending byte order.
// A directory that cannot be listed gives no names.
std::vector<std::string> list_directory(const std::string& host_dir);

// What a directory listing tells of an entry: the file system's directory entries
// carry their kind on most hosts, which spares a status call per name. A link is
// reported as a link, so what it leads to must be asked for.
enum class ListedKind { REGULAR_FILE, OTHER, ASK };

struct ListedName {
    std::string name;
    ListedKind kind;
};

// The names of list_directory, each with its kind, in the order the directory gives
// them (unsorted: a caller that keeps only some of them sorts fewer).
std::vector<ListedName> list_directory_kinds(const std::string& host_dir);

// Whether the entry at a host path is a regular file, links followed: the answer for
// a name listed as ASK.
bool is_regular_file(const std::string& host_path);

// Whether anything is at a host path, links followed.
bool host_entry_exists(const std::string& host_path);

// Whether an entry is at a host path itself: a link counts, wherever it leads.
bool host_entry_present(const std::string& host_path);
