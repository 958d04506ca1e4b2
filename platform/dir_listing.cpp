#include "platform/dir_listing.h"

#include <algorithm>

#include <dirent.h>

std::vector<std::string> list_directory(const std::string& host_dir)
{
    std::vector<std::string> names;
    DIR* dir = opendir(host_dir.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());  // std::string compares as unsigned bytes
    return names;
}
