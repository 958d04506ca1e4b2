#include "platform/dir_search.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <sys/stat.h>

#include "app/dos_path.h"
#include "platform/dir_listing.h"
#include "platform/host_path.h"

namespace {

bool part_matches(std::string_view name, std::string_view pattern)
{
    const size_t length = std::max(name.size(), pattern.size());
    for (size_t i = 0; i < length; ++i) {
        const bool name_pad = i >= name.size();
        if (i >= pattern.size()) return name_pad;  // a pattern pad equals no byte
        const unsigned char wanted = static_cast<unsigned char>(pattern[i]);
        if (wanted == '*') return true;
        if (wanted == '?') continue;
        if (name_pad) return false;
        if (upper_ascii(wanted) != upper_ascii(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

void split_at_last_dot(std::string_view text, std::string_view& base, std::string_view& ext)
{
    const size_t dot = text.rfind('.');
    base = dot == std::string_view::npos ? text : text.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
}

// A name that a DOS path text cannot address: it holds a separator that is not the
// trail byte of a double-byte character, or a drive colon, or it begins with ':'.
// Split as a path it would name another file (a\b.scr would become b.scr; behind the
// root directory, \:AB.SCR would be AB.SCR on the drive "\:", and so would the
// outputs named after it), so it is never found.
bool addressable_by_dos_path(const std::string& name)
{
    std::string drive, dir;
    split_path(name, &drive, &dir, nullptr, nullptr);
    return drive.empty() && dir.empty() && name[0] != ':';
}

}  // namespace

bool dos_name_matches(const std::string& name, const std::string& pattern_name)
{
    std::string_view name_base, name_ext, pattern_base, pattern_ext;
    split_at_last_dot(name, name_base, name_ext);
    split_at_last_dot(pattern_name, pattern_base, pattern_ext);
    return part_matches(name_base, pattern_base) && part_matches(name_ext, pattern_ext);
}

std::vector<std::string> find_matching_files(const std::string& dos_pattern)
{
    if (!host_can_address(dos_pattern)) return {};
    std::string drive, dir, fname, ext;
    split_path(dos_pattern, &drive, &dir, &fname, &ext);
    const std::string pattern_name = fname + ext;
    std::string host_dir = host_path_for(drive + dir);
    if (host_dir.empty()) host_dir.assign(1, '.');
    if (host_dir.back() != '/') host_dir += '/';

    std::vector<std::string> found;
    for (ListedName& entry : list_directory_kinds(host_dir)) {
        const std::string& name = entry.name;
        if (name[0] == '.' || !dos_name_matches(name, pattern_name) || !addressable_by_dos_path(name)) continue;
        if (entry.kind == ListedKind::OTHER) continue;
        struct stat info;
        if (entry.kind == ListedKind::REGULAR_FILE ||
            (stat((host_dir + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)))
            found.push_back(std::move(entry.name));
    }
    std::sort(found.begin(), found.end());  // std::string compares as unsigned bytes
    return found;
}
