#pragma once
#include <string>
#include <vector>

// The names in a host directory, "." and ".." left out, in ascending byte order.
// A directory that cannot be listed gives no names.
std::vector<std::string> list_directory(const std::string& host_dir);
