/*
 * Matches directory names against a DOS pattern, base and extension separately, and rejects names
 * that would not survive being split as a path.
 */
#include "dos/wildcard.h"

#include <algorithm>
#include <string_view>

#include "dos/cp932.h"
#include "dos/path.h"

namespace {

bool part_matches(std::string_view name, std::string_view pattern)
{
    const size_t length = std::max(name.size(), pattern.size());
    for (size_t i = 0; i < length; ++i) {
        const bool name_pad = i >= name.size();
        // "AB" against "A" fails here at i = 1.
        if (i >= pattern.size()) return name_pad;  // a pattern pad equals no byte
        const unsigned char wanted = static_cast<unsigned char>(pattern[i]);
        if (wanted == '*') return true;
        if (wanted == '?') continue;
        // Reached by a literal pattern byte behind the name's end: "A" matches "A?" but not "AB".
        if (name_pad) return false;
        if (upper_ascii(wanted) != upper_ascii(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

void split_at_last_dot(std::string_view text, std::string_view& base, std::string_view& ext)
{
    // A plain byte search is enough, as '.' (0x2E) lies below every trail byte. Without a dot the
    // extension is empty, so "*.*" matches "README" but "*" does not match "A.TXT".
    const size_t dot = text.rfind('.');
    base = dot == std::string_view::npos ? text : text.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
}

}  // namespace

bool dos_name_matches(const std::string& name, const std::string& pattern_name)
{
    std::string_view name_base, name_ext, pattern_base, pattern_ext;
    split_at_last_dot(name, name_base, name_ext);
    split_at_last_dot(pattern_name, pattern_base, pattern_ext);
    return part_matches(name_base, pattern_base) && part_matches(name_ext, pattern_ext);
}

bool dos_path_can_name(const std::string& name)
{
    std::string drive, dir;
    split_path(name, &drive, &dir, nullptr, nullptr);
    // ":AB" has neither drive nor directory, since a drive needs the colon second, hence the
    // separate test.
    return drive.empty() && dir.empty() && !name.empty() && name[0] != ':';
}
