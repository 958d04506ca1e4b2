#include "platform/directories.h"

#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

bool is_directory(const std::string& host_path)
{
    struct stat info;
    return stat(host_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

char preferred_separator()
{
    return '/';
}

// With the permissions an ordinary mkdir gives (0777 less the umask).
bool make_directory(const std::string& host_path, bool& created)
{
    created = mkdir(host_path.c_str(), 0777) == 0;
    return created || (errno == EEXIST && is_directory(host_path));
}

// The calls take a path of fewer than PATH_MAX bytes, its terminating zero included.
bool host_path_fits(const std::string& host_path)
{
    return host_path.size() < PATH_MAX;
}

void remove_directory(const std::string& host_path)
{
    rmdir(host_path.c_str());
}
