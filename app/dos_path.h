#pragma once
#include <string>

// DOS path texts: drive, directory, base name and extension, with code page 932
// double-byte characters kept whole (a trail byte is never a separator or a dot).

// True for a byte that starts a code page 932 double-byte character. Inline: every
// scan of a path asks it for each byte.
inline bool is_cp932_lead_byte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Takes a path apart as the DOS run-time's _splitpath does. Any output may be null
// when the caller does not want that part; every part asked for is written, empty
// when the path has none.
//   drive: the first two bytes when the second is ':'.
//   dir:   up to and including the last '\' or '/'.
//   ext:   from the last '.' after the directory, dot included.
//   fname: what lies between.
void split_path(const std::string& path, std::string* drive, std::string* dir,
                std::string* fname, std::string* ext);

// Puts a path together as _makepath does: drive letter and ':', the directory with a
// '\' added unless it ends in a separator, the base name, and the extension with a
// '.' added unless it begins with one.
std::string join_path(const std::string& drive, const std::string& dir,
                      const std::string& fname, const std::string& ext);

// Upper-cases 'a' to 'z' in place, byte by byte; trail bytes are not skipped, as DOS
// did it.
void upper_case_in_place(std::string& text);

// The upper-cased ASCII value of one byte.
inline unsigned char upper_ascii(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}
