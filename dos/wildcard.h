#pragma once
#include <string>

// The DOS wildcard rule, as _dos_findfirst applies it to the names of a directory.

// DOS wildcard matching of one file name against the name part of a pattern. Name
// and pattern are split at their last '.' into base and extension; each pattern part
// is matched against the same name part position by position, the shorter side padded
// with blanks: '?' matches any byte or a pad, '*' matches the rest of the part, any
// other byte must equal the name's byte with ASCII letters compared without regard to
// case (a pad equals no byte).
bool dos_name_matches(const std::string& name, const std::string& pattern_name);

// False for a file name that a DOS path text cannot address: it holds a separator
// that is not the trail byte of a double-byte character, or a drive colon, or it
// begins with ':'. Split as a path it would name another file (a\b.scr would become
// b.scr; behind the root directory, \:AB.SCR would be AB.SCR on the drive "\:", and
// so would the outputs named after it), so the search never finds it.
bool dos_path_can_name(const std::string& name);
