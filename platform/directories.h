#pragma once
#include <string>

#include "platform/host_files.h"

// Directories named by DOS path texts: whether one is there, and making one that is not.

// Whether the entry at a host path is a directory, links followed.
bool is_directory(const std::string& host_path);

// The separator that this host's users write between a directory and a name: '/' on
// POSIX, '\' on Windows.
char preferred_separator();

// Whether a DOS path names an existing regular file (links followed), found as for
// reading (host_path_for); in the memory file layer, whether it is one of its inputs.
bool names_file(HostFiles& files, const std::string& dos_path);

// Makes one directory at a host path, its parent there; true when it is there
// afterwards, `created` telling whether this call made it (another process may have
// made it meanwhile).
bool make_directory(const std::string& host_path, bool& created);

// Whether a host path is short enough for the host's calls to take it: a directory
// whose path is not could never hold an output.
bool host_path_fits(const std::string& host_path);

// Removes an empty directory at a host path.
void remove_directory(const std::string& host_path);

enum class DirectoryMade { EXISTED, CREATED, FAILED };

// Makes the directory that a DOS directory text names (a drive and a directory, as a
// path splits into them), with every missing parent, as mkdir -p does. It is read as
// the outputs' paths under it are read: they are upper-cased by the naming rule, and
// each of their components is found without regard to case (host_path_for), so each
// component here is found the same way, and one found must be a directory (a file of
// any case in the way fails). A component not found is created as it is written (the
// case typed kept), and noted, so that the outputs' capitals find it. FAILED when a
// component cannot be created or something other than a directory stands where a
// directory must, or when the host cannot address the path; the directories made
// before that are removed again, so that a destination that cannot be made leaves
// nothing behind. The memory file layer has every directory.
DirectoryMade make_directories(HostFiles& files, const std::string& dos_dir);
