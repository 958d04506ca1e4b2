#include "platform/host_path.h"

#include "dos/path.h"
#include "platform/dir_listing.h"
#include "platform/host_files.h"

// Finding a DOS path's components on the host, the same on every host: each is used
// as written when it is there, else the entry of its directory that it names by the DOS
// rule (ASCII letters without regard to case, byte by byte, trail bytes included, as
// DOS upper-cased names). Only the text of a path is the host's own (host_text_of).

namespace {

FoldedIndex& listing_of(HostDirectories& directories, const std::string& host_dir)
{
    auto found = directories.listings.find(host_dir);
    if (found != directories.listings.end()) return found->second;
    FoldedIndex index;
    for (const std::string& name : list_directory(host_dir)) index.emplace(upper_cased(name), name);
    return directories.listings.emplace(host_dir, std::move(index)).first->second;
}

// One component looked up in the directory `resolved` (a resolved path ending in '/',
// or empty for the working directory) whose listing is `listing` (null until needed):
// the name as written when it exists, else the listing's match. False when neither is
// there, and for a last component that is its own folded form and not listed (see
// below).
bool resolve_component(HostDirectories& directories, const std::string& resolved, FoldedIndex*& listing,
                       std::string_view component, bool last, std::string& chosen)
{
    chosen = component;
    if (component.empty() || component == "." || component == "..") return true;
    const std::string folded = upper_cased(component);
    const auto listed = [&]() -> bool {
        if (listing == nullptr) listing = &listing_of(directories, resolved.empty() ? "." : resolved);
        auto match = listing->find(folded);
        if (match == listing->end()) return false;
        chosen = match->second;
        return true;
    };
    // A name that is its own folded form (every BMP path) is the first entry in byte
    // order of those that fold to it, upper-case letters sorting before lower-case:
    // when it was listed, the listing names it, and no lookup call is needed. One not
    // listed is used as written, whether it is new or was created since the listing;
    // only a directory on the way needs the call, to know whether to go on below it.
    if (folded == component) return listed() || (!last && host_entry_present(resolved + chosen));
    if (host_entry_present(resolved + chosen)) return true;
    if (listed()) return true;
    if (host_entry_present(resolved + folded)) {  // created since the listing
        chosen = folded;
        return true;
    }
    return false;
}

}  // namespace

std::string resolve_components(HostDirectories& directories, const std::string& mapped, bool& last_found)
{
    const size_t last_slash = mapped.rfind('/');
    const std::string_view directory(mapped.data(), last_slash == std::string::npos ? 0 : last_slash + 1);
    std::string resolved;
    resolved.reserve(mapped.size());
    FoldedIndex* listing = nullptr;  // of the directory that `resolved` names
    FoldedIndex** cached_listing = nullptr;
    size_t pos = 0;
    bool resolving = true;  // once a component matches nothing, nothing below it exists
    const auto cached = directories.resolved.find(directory);
    if (cached != directories.resolved.end()) {
        resolved = cached->second.resolved;
        listing = cached->second.listing;
        cached_listing = &cached->second.listing;
        pos = directory.size();
    } else if (!mapped.empty() && mapped[0] == '/') {
        resolved.assign(1, '/');
        pos = 1;
    }
    std::string chosen;
    while (pos <= mapped.size()) {
        size_t slash = mapped.find('/', pos);
        const bool last = slash == std::string::npos;
        if (last) slash = mapped.size();
        const std::string_view component(mapped.data() + pos, slash - pos);
        chosen = component;
        if (resolving) resolving = resolve_component(directories, resolved, listing, component, last, chosen);
        resolved += chosen;
        if (last) break;
        resolved += '/';
        listing = nullptr;  // a directory further down
        pos = slash + 1;
        if (pos == directory.size() && resolving && !directory.empty()) {
            auto entry = directories.resolved.try_emplace(std::string(directory)).first;
            entry->second.resolved = resolved;
            cached_listing = &entry->second.listing;
        }
    }
    if (cached_listing != nullptr && listing != nullptr) *cached_listing = listing;
    last_found = resolving;
    return resolved;
}

std::string host_path_for(HostDirectories& directories, const std::string& dos_path)
{
    std::string mapped;
    host_text_of(dos_path, mapped);
    bool last_found = false;
    return resolve_components(directories, mapped, last_found);
}

// A created name that is its own folded form (every output: BMP paths are
// upper-cased) is not added but found again by a lookup of the folded form itself
// (see resolve_component), so that the listings do not grow with the outputs of a
// batch.
void note_created(HostDirectories& directories, const std::string& host_path)
{
    const size_t slash = host_path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : host_path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
    std::string folded = upper_cased(name);
    if (folded == name) return;
    auto found = directories.listings.find(dir);
    if (found != directories.listings.end()) found->second.emplace(std::move(folded), name);
}

std::string host_path_in(HostFiles& files, const std::string& dos_path)
{
    if (files.memory == nullptr) return host_path_for(files.directories, dos_path);
    std::string mapped;
    host_text_of(dos_path, mapped);
    return mapped;
}
