#pragma once
#include <string>
#include <vector>

#include "platform/host_files.h"

// The wildcard search, in place of DOS's _dos_findfirst/_dos_findnext.

// Lists the pattern's directory once and returns the names that match by the DOS
// wildcard rule: regular files (links followed) whose names do not begin with '.' and
// can be written as a DOS path (no '\' outside a double-byte character, no drive
// colon), in ascending byte order, each as stored. A directory that cannot be listed
// gives none. Files created later are never found, since the listing is taken here.
std::vector<std::string> find_matching_files(HostFiles& files, const std::string& dos_pattern);
