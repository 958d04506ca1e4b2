#include "platform/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace {

constexpr UINT CODE_PAGE_932 = 932;

// The plain form of a path reaches MAX_PATH (260) characters, "\*" of a listing and a
// directory's room for an 8.3 name included.
constexpr size_t PLAIN_PATH_LIMIT = 240;

bool is_separator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// Whether `path` (its whole text) is an existing directory.
bool is_directory(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// False when a ".." of `path` follows a component that is not an existing directory.
// Each ".." asks about the path before it; the components before that were asked about
// already, or are "." and ".." that name what the text says.
bool dot_dots_climb_real_directories(const std::wstring& path)
{
    size_t start = 0;
    if (path.size() >= 2 && path[1] == L':') start = 2;
    while (start < path.size() && is_separator(path[start])) ++start;
    std::wstring_view previous;
    for (size_t at = start; at <= path.size();) {
        size_t end = at;
        while (end < path.size() && !is_separator(path[end])) ++end;
        const std::wstring_view component(path.data() + at, end - at);
        if (component == L".." && !previous.empty() && previous != L"." && previous != L"..") {
            if (!is_directory(path.substr(0, at))) return false;
        }
        if (!component.empty()) previous = component;
        if (end == path.size()) break;
        at = end + 1;
    }
    return true;
}

}  // namespace

bool wide_from_cp932(std::string_view text, std::wstring& wide)
{
    wide.clear();
    if (text.empty()) return true;
    if (text.find('\0') != std::string_view::npos || text.size() > INT_MAX) return false;
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(CODE_PAGE_932, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (needed <= 0) return false;
    wide.resize(static_cast<size_t>(needed));
    return MultiByteToWideChar(CODE_PAGE_932, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), needed) == needed;
}

std::string cp932_from_wide(std::wstring_view wide)
{
    std::string text;
    if (wide.empty() || wide.size() > INT_MAX) return text;
    const int length = static_cast<int>(wide.size());
    const int needed =
        WideCharToMultiByte(CODE_PAGE_932, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, "?", nullptr);
    if (needed <= 0) return text;
    text.resize(static_cast<size_t>(needed));
    WideCharToMultiByte(CODE_PAGE_932, WC_NO_BEST_FIT_CHARS, wide.data(), length, text.data(), needed, "?", nullptr);
    return text;
}

bool wide_path_of(std::string_view host_path, std::wstring& wide)
{
    if (host_path.find_first_of("?*") != std::string_view::npos) return false;
    if (!wide_from_cp932(host_path, wide)) return false;
    if (wide.find(L"..") != std::wstring::npos && !dot_dots_climb_real_directories(wide)) return false;
    if (wide.size() < PLAIN_PATH_LIMIT) return true;
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return false;
    std::wstring full(needed, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (got == 0 || got >= needed) return false;
    full.resize(got);
    if (full.size() >= 2 && is_separator(full[0]) && is_separator(full[1]))
        wide = L"\\\\?\\UNC\\" + full.substr(2);
    else
        wide = L"\\\\?\\" + full;
    return true;
}
