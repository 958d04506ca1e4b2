#include "platform/dir_search.h"

#include <algorithm>
#include <utility>

#include "dos/path.h"
#include "dos/wildcard.h"
#include "platform/dir_listing.h"
#include "platform/memory_files.h"

std::vector<std::string> find_matching_files(HostFiles& files, const std::string& dos_pattern)
{
    std::string mapped;
    if (!host_text_of(dos_pattern, mapped)) return {};
    std::string drive, dir, fname, ext;
    split_path(dos_pattern, &drive, &dir, &fname, &ext);
    const std::string pattern_name = fname + ext;
    // The directory part of a DOS path ends in its separator, so its host text does too,
    // unless it is empty (the working directory) or, where the host keeps drives, a
    // drive alone ("C:", the working directory of that drive): either is listed as it
    // stands, and its names follow it directly.
    std::string host_dir = host_path_for(files.directories, drive + dir);
    if (host_dir.empty()) host_dir = "./";

    // The listing is the one that the run's lookups of names in that directory use.
    DirectoryNames in_memory;
    if (files.memory != nullptr) in_memory = list_memory_directory(*files.memory, host_dir);
    const DirectoryNames& listed = files.memory != nullptr
                                       ? in_memory
                                       : directory_listing(files.directories, host_dir == "./" ? "." : host_dir).names;
    std::vector<std::string> found;
    for (const DirectoryNames::Entry& entry : listed.entries) {
        const std::string name(listed.name(entry));
        if (name[0] == '.' || !dos_name_matches(name, pattern_name) || !dos_path_can_name(name)) continue;
        if (entry.kind == ListedKind::OTHER) continue;
        if (entry.kind == ListedKind::REGULAR_FILE || is_regular_file(host_dir + name)) found.push_back(name);
    }
    std::sort(found.begin(), found.end());  // std::string compares as unsigned bytes
    return found;
}
