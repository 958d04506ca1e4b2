#pragma once
// The console texts the end-to-end tests expect, as the tool prints them (code page
// 932 bytes), built from UTF-8 so that a test reads like the console would show it:
// the messages' own from the UTF-8 texts of the table, each converted here by the
// system's conversion, not by the build's.
#include <initializer_list>
#include <optional>
#include <string>

#include "run/messages.h"

// UTF-8 text converted to code page 932 bytes (by iconv, or by the system's tables on
// Windows), and back; "(not CP932)" for bytes that are not code page 932 text.
std::string cp932(const std::string& utf8);
std::string utf8_of_cp932(const std::string& bytes);
// The same conversions, nothing for a text that the other side cannot hold.
std::optional<std::string> converted_from_cp932(const std::string& bytes);
std::optional<std::string> converted_to_cp932(const std::string& utf8);

// A message in Japanese as the tool prints it, its "%s" taking args (bytes, as they
// are) in order; the line feed that print_line() adds is not in it.
std::string printed(const Message& message, std::initializer_list<std::string> args = {});

// The usage text, exactly.
std::string usage_text();
// vormex2-pack's usage text, exactly.
std::string pack_usage_text();
std::string no_mode_text();
std::string not_found_text(const std::string& pattern_upper);
std::string open_error_text(const std::string& path_upper);
std::string alloc_error_text();
std::string xysize_error_text();
std::string unsupported_text();
// The refusal of a name that is no set member, with the upper-cased input path.
std::string unsupported_file_text(const std::string& path_upper);
// The refusal of an output that this run already wrote for another input.
std::string not_overwritten_text(const std::string& path_upper);
std::string write_error_text();
std::string abort_text();  // with the line feed that follows it
// Where the pictures go: a destination made, or one that cannot be.
std::string destination_created_text(const std::string& dir_upper);
std::string destination_not_created_text(const std::string& dir_upper);
// A match that gave no picture, with its upper-cased path.
std::string no_picture_text(const std::string& path_upper);
// A picture file among the matches of a wildcard, passed over by vormex2 and by the
// pack tool.
std::string picture_not_converted_text(const std::string& path_upper);
std::string picture_not_packed_text(const std::string& path_upper);
// vormex2-pack: a game file that no edit changed, left as it was (a line).
std::string unchanged_text(const std::string& path_upper);
// vormex2-pack: a picture in true colour, matched to the palette by colour (a line).
std::string true_colour_text(const std::string& path_upper);
// A word that begins with "--" and is no option of the program, as given.
std::string unknown_option_text(const std::string& word);
// The summary line of a run (Japanese, the numbers alone), and vormex2-pack's.
std::string summary_text(int pictures, int files, int problems);
std::string pack_summary_text(int pictures, int game_files, int problems);
// What --version prints for `program` ("vormex2", "vormex2-pack"), in the GNU form: the
// name and the project's version, the copyright, the licence and the warranty.
std::string version_text(const std::string& program);
