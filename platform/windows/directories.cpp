#include "platform/directories.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

bool is_directory(const std::string& host_path)
{
    std::wstring wide;
    if (!wide_path_of(host_path, wide)) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

char preferred_separator()
{
    return '\\';
}

bool make_directory(const std::string& host_path, bool& created)
{
    created = false;
    std::wstring wide;
    if (!wide_path_of(host_path, wide)) return false;
    created = CreateDirectoryW(wide.c_str(), nullptr) != 0;
    return created || (GetLastError() == ERROR_ALREADY_EXISTS && is_directory(host_path));
}

// The long form of a path (see wide_path_of) takes up to 32,767 UTF-16 units; whether
// the text fits is for the calls to tell.
bool host_path_fits(const std::string&)
{
    return true;
}

void remove_directory(const std::string& host_path)
{
    std::wstring wide;
    if (wide_path_of(host_path, wide)) RemoveDirectoryW(wide.c_str());
}
