/*
 * Lists a directory's names with the kind readdir reports, and answers by a status call what one
 * path leads to.
 */
#include "platform/dir_listing.h"

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

namespace {

ListedKind kind_of(unsigned char type)
{
    switch (type) {
        case DT_REG: return ListedKind::REGULAR_FILE;
        // Neither type tells what the name leads to: some file systems report none, and a link's
        // target needs a stat.
        case DT_UNKNOWN:
        case DT_LNK: return ListedKind::ASK;
        default: return ListedKind::OTHER;
    }
}

}  // namespace

DirectoryNames list_directory(const std::string& host_dir)
{
    DirectoryNames names;
    DIR* dir = opendir(host_dir.c_str());
    if (dir == nullptr) {
        // Any other failure looks like an empty directory.
        names.out_of_descriptors = errno == EMFILE || errno == ENFILE;
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        // Skips "." and ".." alone; ".a" and "..." stay.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        names.add(name, kind_of(entry->d_type));
    }
    closedir(dir);
    return names;
}

bool is_regular_file(const std::string& host_path)
{
    struct stat info;
    return stat(host_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool host_entry_exists(const std::string& host_path)
{
    struct stat info;
    return stat(host_path.c_str(), &info) == 0;
}

// Unlike host_entry_exists, true for a dangling link too.
bool host_entry_present(const std::string& host_path)
{
    struct stat info;
    return lstat(host_path.c_str(), &info) == 0;
}
