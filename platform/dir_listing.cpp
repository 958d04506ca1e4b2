#include "platform/dir_listing.h"

#include <algorithm>
#include <utility>

std::vector<std::string> list_directory(const std::string& host_dir)
{
    std::vector<ListedName> listed = list_directory_kinds(host_dir);
    std::vector<std::string> names;
    names.reserve(listed.size());
    for (ListedName& entry : listed) names.push_back(std::move(entry.name));
    std::sort(names.begin(), names.end());  // std::string compares as unsigned bytes
    return names;
}
