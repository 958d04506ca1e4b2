#include "dos/path.h"

#include "dos/cp932.h"

void split_path(const std::string& path, std::string* drive, std::string* dir, std::string* fname, std::string* ext)
{
    const size_t start = drive_prefix_length(path);
    if (drive != nullptr) *drive = path.substr(0, start);

    // One scan, a double-byte character taken whole, so its trail byte (0x5C among
    // them) never counts as a separator or a dot.
    size_t dir_end = start;               // one past the last separator
    size_t last_dot = std::string::npos;  // the last dot seen after that separator
    for (size_t i = start; i < path.size(); i += cp932_char_bytes(path, i)) {
        const char byte = path[i];
        if (cp932_char_bytes(path, i) == 2) continue;
        if (byte == '\\' || byte == '/') {
            dir_end = i + 1;
            last_dot = std::string::npos;
        } else if (byte == '.') {
            last_dot = i;
        }
    }
    const size_t ext_start = last_dot == std::string::npos ? path.size() : last_dot;
    if (dir != nullptr) *dir = path.substr(start, dir_end - start);
    if (fname != nullptr) *fname = path.substr(dir_end, ext_start - dir_end);
    if (ext != nullptr) *ext = path.substr(ext_start);
}

std::string join_path(const std::string& drive, const std::string& dir, const std::string& fname,
                      const std::string& ext)
{
    std::string path;
    if (!drive.empty()) {
        path += drive[0];
        path += ':';
    }
    if (!dir.empty()) {
        path += dir;
        const char last = dir.back();
        if (last != '\\' && last != '/') path += '\\';
    }
    path += fname;
    if (!ext.empty()) {
        if (ext[0] != '.') path += '.';
        path += ext;
    }
    return path;
}

std::string with_final_separator(std::string word)
{
    // Stepped through as split_path steps, a double-byte character taken whole.
    bool ends_in_separator = false;
    for (size_t i = drive_prefix_length(word); i < word.size(); i += cp932_char_bytes(word, i))
        ends_in_separator = cp932_char_bytes(word, i) == 1 && (word[i] == '\\' || word[i] == '/');
    if (!ends_in_separator) word += '/';
    return word;
}

void upper_case_in_place(std::string& text)
{
    for (char& c : text) c = static_cast<char>(upper_ascii(static_cast<unsigned char>(c)));
}

std::string upper_cased(std::string_view text)
{
    std::string copy(text);
    upper_case_in_place(copy);
    return copy;
}
