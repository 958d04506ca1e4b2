#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// DOS path texts: drive, directory, base name and extension, with code page 932
// double-byte characters kept whole (a trail byte is never a separator or a dot).

// The length of the drive prefix: 2 when the second byte is ':' ("C:"), else 0.
inline size_t drive_prefix_length(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// Takes a path apart as the DOS run-time's _splitpath does. Any output may be null
// when the caller does not want that part; every part asked for is written, empty
// when the path has none.
//   drive: the first two bytes when the second is ':'.
//   dir:   up to and including the last '\' or '/'.
//   ext:   from the last '.' after the directory, dot included.
//   fname: what lies between.
void split_path(const std::string& path, std::string* drive, std::string* dir, std::string* fname, std::string* ext);

// Puts a path together as _makepath does: drive letter and ':', the directory with a
// '\' added unless it ends in a separator, the base name, and the extension with a
// '.' added unless it begins with one.
std::string join_path(const std::string& drive, const std::string& dir, const std::string& fname,
                      const std::string& ext);

// A directory word with a separator at its end: as it is when its last character is
// '\' or '/' (the trail byte of a double-byte character, 0x5C among them, is neither),
// else with '/' added.
std::string with_final_separator(std::string word);

// Upper-cases 'a' to 'z' in place, byte by byte; trail bytes are not skipped, as DOS
// did it.
void upper_case_in_place(std::string& text);

// The same on a copy.
std::string upper_cased(std::string_view text);
