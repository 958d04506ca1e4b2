#pragma once
#include <string>
#include <string_view>

// Text between this program, whose paths and messages are code page 932 bytes, and
// Windows, whose file names, command line and console are UTF-16. Every conversion
// names code page 932 itself, never the system's ANSI code page: that need not be 932
// (under a European locale it is 1252, where the A calls turn Japanese names into '?').

// The UTF-16 form of code page 932 text; false when the bytes are not valid code page
// 932 (a lead byte without its trail byte, a byte no character has) or hold a NUL.
bool wide_from_cp932(std::string_view text, std::wstring& wide);

// The code page 932 form of UTF-16 text. A character that code page 932 cannot express
// becomes '?', as it does for every program that takes its text in that code page; no
// look-alike is put in its place ("é" is not made "e", which could name another file).
std::string cp932_from_wide(std::wstring_view wide);

// The path for the W calls of the host text of a path (code page 932, its separators
// '/', a drive prefix kept), or false when it names nothing:
// - the text is not valid code page 932, or holds a wildcard ('?', '*'), which no name
//   can hold;
// - a ".." follows a component that is not an existing directory. Windows takes ".."
//   off the text before it looks at the disk, so OUT?/../../A1.BMP would name a file
//   above the working directory although OUT? is not there; a path through a directory
//   that does not exist names nothing, as it does on every other host.
// A path too long for the plain form is given in the long form (\\?\ and the full path).
bool wide_path_of(std::string_view host_path, std::wstring& wide);
