#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a directory listing tells of an entry: the file system's directory entries
// carry their kind on most hosts, which spares a status call per name. A link is
// reported as a link, so what it leads to must be asked for.
enum class ListedKind : uint8_t { REGULAR_FILE, OTHER, ASK };

// Names with their kinds, packed: the names' bytes one after another and a small entry
// for each. A directory of thousands of names costs some 20 bytes a name, not a string
// and an allocation each (a batch's input directory is listed whole).
struct DirectoryNames {
    struct Entry {
        uint32_t at = 0;  // where its bytes begin
        uint16_t length = 0;
        ListedKind kind = ListedKind::OTHER;
    };
    std::string bytes;
    std::vector<Entry> entries;
    // The directory could not be listed because the process (or the system) had no
    // descriptor left: the names are unknown, not absent.
    bool out_of_descriptors = false;

    // False (nothing added) for a name longer than an entry can tell, which no file
    // system gives.
    bool add(std::string_view name, ListedKind kind);
    std::string_view name(const Entry& entry) const { return std::string_view(bytes).substr(entry.at, entry.length); }
};

// The names in a host directory with their kinds, "." and ".." left out, in the order
// the directory gives them. A directory that cannot be listed gives no names (and says
// so where the descriptors ran out).
DirectoryNames list_directory(const std::string& host_dir);

// Whether the entry at a host path is a regular file, links followed: the answer for
// a name listed as ASK.
bool is_regular_file(const std::string& host_path);

// Whether anything is at a host path, links followed.
bool host_entry_exists(const std::string& host_path);

// Whether an entry is at a host path itself: a link counts, wherever it leads.
bool host_entry_present(const std::string& host_path);
