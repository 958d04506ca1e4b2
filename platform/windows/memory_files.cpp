#include "platform/memory_files.h"

// The file layer in memory serves the fuzz harnesses, which are built for POSIX hosts
// only; on this host no run points its HostFiles at one. What the shared code calls
// exists, and gives what an empty layer holds.

DirectoryNames list_memory_directory(const MemoryFiles&, const std::string&)
{
    return {};
}

Stream open_memory_input(MemoryFiles&, const std::string&)
{
    return Stream{};
}

Stream create_memory_output(MemoryFiles&, const std::string&)
{
    return Stream{};
}
