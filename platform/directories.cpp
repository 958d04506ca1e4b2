#include "platform/directories.h"

#include <vector>

#include "dos/path.h"
#include "platform/host_path.h"
#include "platform/memory_files.h"

namespace {

// The directories made (parents first) removed again, children first.
DirectoryMade undo(const std::vector<std::string>& made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it) remove_directory(*it);
    return DirectoryMade::FAILED;
}

}  // namespace

bool names_file(HostFiles& files, const std::string& dos_path)
{
    if (files.memory != nullptr) {
        std::string mapped;
        return host_text_of(dos_path, mapped) && files.memory->inputs.count(mapped) != 0;
    }
    return is_regular_file(host_path_for(files.directories, dos_path));
}

DirectoryMade make_directories(HostFiles& files, const std::string& dos_dir)
{
    if (files.memory != nullptr) return DirectoryMade::EXISTED;
    std::string path;
    if (!host_text_of(dos_dir, path)) return DirectoryMade::FAILED;
    if (path.empty()) return DirectoryMade::EXISTED;  // a drive alone: its working directory
    if (path.back() != '/') path += '/';

    // The directory as the outputs' paths find it: they are upper-cased by the naming
    // rule, and each of their components is found as resolve_components finds it. The
    // resolution changes no component's length, so each stays where it was in `path`.
    bool last_found = false;
    const std::string resolved = resolve_components(files.directories, upper_cased(path), last_found);
    if (is_directory(resolved)) return DirectoryMade::EXISTED;
    if (!host_path_fits(resolved)) return DirectoryMade::FAILED;
    // The deepest directory of that path that is there (the working directory when none
    // is; '/' is never the trail byte of a double-byte character). Below it each
    // component is looked up as the outputs look it up: one found must be a directory,
    // whatever its case; one not found is made as typed, and noted, so that the outputs'
    // capitals find it.
    size_t from = 0;
    for (size_t slash = resolved.size() - 1; slash-- > 0;) {
        if (resolved[slash] == '/' && is_directory(resolved.substr(0, slash + 1))) {
            from = slash + 1;
            break;
        }
    }
    std::string host = resolved.substr(0, from);
    std::vector<std::string> made;  // host paths, parents first
    for (size_t pos = from; pos < path.size();) {
        const size_t end = path.find('/', pos);
        const std::string_view component(path.data() + pos, end - pos);
        std::string found;
        if (find_on_the_way(files.directories, host, component, found)) {
            host += found;
            if (!is_directory(host)) return undo(made);  // a file, a link to none, ...
        } else {
            host += component;
            bool created = false;
            if (!make_directory(host, created)) return undo(made);
            if (created) made.push_back(host);
            note_created(files.directories, host);
        }
        host += '/';
        pos = end + 1;
    }
    return made.empty() ? DirectoryMade::EXISTED : DirectoryMade::CREATED;
}
