#include "platform/dir_listing.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace {

// The kind an entry's attributes tell: a directory is no input; a reparse point (a
// link) is asked about, since what it leads to counts.
ListedKind kind_of(DWORD attributes)
{
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return ListedKind::ASK;
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return ListedKind::OTHER;
    return ListedKind::REGULAR_FILE;
}

// The search pattern that lists the directory `host_dir`: "dir/*", and for a drive
// alone ("C:", that drive's working directory) "C:*".
bool listing_pattern(const std::string& host_dir, std::wstring& pattern)
{
    if (!wide_path_of(host_dir, pattern)) return false;
    const wchar_t last = pattern.empty() ? L'\0' : pattern.back();
    if (!pattern.empty() && last != L'/' && last != L'\\' && last != L':') pattern += L'\\';
    pattern += L'*';
    return true;
}

// What is at `host_path`, links followed: its attributes and whether it is a disk file
// or directory (a name such as CON is a device wherever it stands).
bool entry_at(const std::string& host_path, DWORD& attributes)
{
    std::wstring wide;
    if (!wide_path_of(host_path, wide)) return false;
    const HANDLE handle =
        CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (known) attributes = info.dwFileAttributes;
    return known;
}

}  // namespace

DirectoryNames list_directory(const std::string& host_dir)
{
    DirectoryNames names;
    std::wstring pattern;
    if (!listing_pattern(host_dir, pattern)) return names;
    // The basic information leaves out the 8.3 short names, which no DOS rule here
    // should match; the names are matched by the DOS rule, not by Windows' wildcards.
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        names.out_of_descriptors = GetLastError() == ERROR_TOO_MANY_OPEN_FILES;
        return names;
    }
    do {
        const std::wstring_view name(found.cFileName);
        if (name == L"." || name == L"..") continue;
        names.add(cp932_from_wide(name), kind_of(found.dwFileAttributes));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool is_regular_file(const std::string& host_path)
{
    DWORD attributes = 0;
    return entry_at(host_path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool host_entry_exists(const std::string& host_path)
{
    DWORD attributes = 0;
    return entry_at(host_path, attributes);
}

bool host_entry_present(const std::string& host_path)
{
    std::wstring wide;
    return wide_path_of(host_path, wide) && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}
