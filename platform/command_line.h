#pragma once
#include <string>
#include <vector>

// The words of the command line, the program's name first, as code page 932 text:
// the bytes that main() received where the host hands them over as they are, or the
// host's own (UTF-16) command line converted to code page 932 where it holds
// characters, so that a name reaches the tool whatever the system's code page.
std::vector<std::string> command_line_words(int argc, char** argv);
