#pragma once
#include <string>
#include <vector>

// The wildcard search, in place of DOS's _dos_findfirst/_dos_findnext.

// DOS wildcard matching of one file name against the name part of a pattern. Name
// and pattern are split at their last '.' into base and extension; each pattern part
// is matched against the same name part position by position, the shorter side padded
// with blanks: '?' matches any byte or a pad, '*' matches the rest of the part, any
// other byte must equal the name's byte with ASCII letters compared without regard to
// case (a pad equals no byte).
bool dos_name_matches(const std::string& name, const std::string& pattern_name);

// Lists the pattern's directory once and returns the names that match: regular files
// (links followed) whose names do not begin with '.' and can be written as a DOS path
// (no '\' outside a double-byte character, no drive colon), in ascending byte
// order, each as stored. A directory that cannot be listed gives none. Files created
// later are never found, since the listing is taken here.
std::vector<std::string> find_matching_files(const std::string& dos_pattern);
