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

// As list_directory, each name with its kind.
std::vector<ListedName> list_directory_kinds(const std::string& host_dir);
