#include "platform/directories.h"

#include <vector>

#include "dos/path.h"
#include "platform/host_path.h"

namespace {

// The directories made (parents first) removed again, children first.
DirectoryMade undo(const std::vector<std::string>& made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it) remove_directory(*it);
    return DirectoryMade::FAILED;
}

}  // namespace

bool names_directory(HostFiles& files, const std::string& dos_path)
{
    if (files.memory != nullptr) return false;
    return is_directory(host_path_for(files.directories, dos_path));
}

DirectoryMade make_directories(HostFiles& files, const std::string& dos_dir)
{
    if (files.memory != nullptr || dos_dir.empty()) return DirectoryMade::EXISTED;
    std::string path;
    if (!host_text_of(dos_dir, path)) return DirectoryMade::FAILED;
    while (path.size() > 1 && path.back() == '/') path.pop_back();

    std::vector<std::string> made;  // host paths, parents first
    for (;;) {
        // The resolution finds the components there as for reading and keeps the rest as
        // written; it changes only the case of letters, so each component stays where
        // it was in the text.
        bool found = false;
        const std::string resolved = resolve_components(files.directories, path, found);
        if (is_directory(resolved)) return made.empty() ? DirectoryMade::EXISTED : DirectoryMade::CREATED;
        if (!host_path_fits(resolved)) return undo(made);
        // The deepest directory there (the working directory when none of the path is),
        // and below it the components to make, each in capitals, up to a "..".
        size_t from = 0;
        for (size_t slash = resolved.rfind('/'); slash != std::string::npos;
             slash = slash == 0 ? std::string::npos : resolved.rfind('/', slash - 1)) {
            if (is_directory(resolved.substr(0, slash + 1))) {
                from = slash + 1;
                break;
            }
        }
        std::string host = resolved.substr(0, from);
        size_t pos = from;
        bool climbs = false;
        while (pos < path.size()) {
            size_t end = path.find('/', pos);
            if (end == std::string::npos) end = path.size();
            const std::string_view component(path.data() + pos, end - pos);
            if (component == "..") {
                climbs = true;
                break;
            }
            if (component.empty() || component == ".") {
                host += component;
            } else {
                host += upper_cased(component);
                bool created = false;
                if (!make_directory(host, created)) return undo(made);
                if (created) made.push_back(host);
            }
            if (end < path.size()) host += '/';
            pos = end + 1;
        }
        if (!climbs) return made.empty() ? DirectoryMade::EXISTED : DirectoryMade::CREATED;
        // A ".." climbs back among directories that may be there: the rest is found anew.
        path = host + path.substr(pos);
    }
}
