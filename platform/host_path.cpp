#include "platform/host_path.h"

#include <algorithm>

#include "dos/cp932.h"
#include "dos/path.h"
#include "platform/dir_listing.h"
#include "platform/host_files.h"

// Finding a DOS path's components on the host, the same on every host: each is used
// as written when it is there, else the entry of its directory that it names by the DOS
// rule (ASCII letters without regard to case, byte by byte, trail bytes included, as
// DOS upper-cased names). Only the text of a path is the host's own (host_text_of).

namespace {

// The order of names by their folded forms: negative, zero or positive as the folded
// form of `a` comes before, equals or comes after that of `b`.
int compare_folded(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char folded_a = upper_ascii(static_cast<unsigned char>(a[i]));
        const unsigned char folded_b = upper_ascii(static_cast<unsigned char>(b[i]));
        if (folded_a != folded_b) return folded_a < folded_b ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

DirectoryListing& listing_of(HostDirectories& directories, const std::string& host_dir)
{
    auto found = directories.listings.find(host_dir);
    if (found != directories.listings.end() && !found->second.names.out_of_descriptors) return found->second;
    DirectoryListing listing{list_directory(host_dir), {}};
    DirectoryNames& names = listing.names;
    if (names.out_of_descriptors) directories.out_of_descriptors = true;
    // By folded form, then in byte order (std::string_view compares as unsigned bytes).
    std::sort(names.entries.begin(), names.entries.end(),
              [&names](const DirectoryNames::Entry& a, const DirectoryNames::Entry& b) {
                  const std::string_view name_a = names.name(a), name_b = names.name(b);
                  const int folded = compare_folded(name_a, name_b);
                  return folded != 0 ? folded < 0 : name_a < name_b;
              });
    if (found == directories.listings.end())
        return directories.listings.emplace(host_dir, std::move(listing)).first->second;
    found->second.names = std::move(names);  // in place: the names this run created stay noted
    return found->second;
}

// The name a DOS lookup of `folded` (a folded form) finds in a listing: the first in
// byte order of the listed names of that form, else one this run created; false when
// there is none.
bool find_folded(const DirectoryListing& listing, std::string_view folded, std::string& found)
{
    const DirectoryNames& names = listing.names;
    const auto first = std::lower_bound(names.entries.begin(), names.entries.end(), folded,
                                        [&names](const DirectoryNames::Entry& entry, std::string_view wanted) {
                                            return compare_folded(names.name(entry), wanted) < 0;
                                        });
    if (first != names.entries.end() && compare_folded(names.name(*first), folded) == 0) {
        found = names.name(*first);
        return true;
    }
    const auto created = listing.created.find(std::string(folded));
    if (created == listing.created.end()) return false;
    found = created->second;
    return true;
}

// One component looked up in the directory `resolved` (a resolved path ending in '/',
// or empty for the working directory) whose listing is `listing` (null until needed):
// the name as written when it exists, else the listing's match. False when neither is
// there, and for a last component that is its own folded form and not listed (see
// below).
bool resolve_component(HostDirectories& directories, const std::string& resolved, DirectoryListing*& listing,
                       std::string_view component, bool last, std::string& chosen)
{
    chosen = component;
    if (component.empty() || component == "." || component == "..") return true;
    const std::string folded = upper_cased(component);
    const auto listed = [&]() -> bool {
        if (listing == nullptr || listing->names.out_of_descriptors)
            listing = &listing_of(directories, resolved.empty() ? "." : resolved);
        return find_folded(*listing, folded, chosen);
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
    directories.out_of_descriptors = false;
    const size_t last_slash = mapped.rfind('/');
    const std::string_view directory(mapped.data(), last_slash == std::string::npos ? 0 : last_slash + 1);
    std::string resolved;
    resolved.reserve(mapped.size());
    DirectoryListing* listing = nullptr;  // of the directory that `resolved` names
    DirectoryListing** cached_listing = nullptr;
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

bool find_on_the_way(HostDirectories& directories, const std::string& host_dir, std::string_view component,
                     std::string& found)
{
    DirectoryListing* listing = nullptr;
    return resolve_component(directories, host_dir, listing, upper_cased(component), false, found);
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
    if (found != directories.listings.end()) found->second.created.emplace(std::move(folded), name);
}

const DirectoryListing& directory_listing(HostDirectories& directories, const std::string& host_dir)
{
    return listing_of(directories, host_dir);
}

bool listed_exactly(HostDirectories& directories, const std::string& host_dir, std::string_view name)
{
    const DirectoryListing& listing = listing_of(directories, host_dir.empty() ? "." : host_dir);
    const DirectoryNames& names = listing.names;
    auto entry = std::lower_bound(names.entries.begin(), names.entries.end(), name,
                                  [&names](const DirectoryNames::Entry& at, std::string_view wanted) {
                                      return compare_folded(names.name(at), wanted) < 0;
                                  });
    for (; entry != names.entries.end() && compare_folded(names.name(*entry), name) == 0; ++entry)
        if (names.name(*entry) == name) return true;
    const auto created = listing.created.find(upper_cased(name));
    return created != listing.created.end() && created->second == name;
}

std::string host_path_in(HostFiles& files, const std::string& dos_path)
{
    if (files.memory == nullptr) return host_path_for(files.directories, dos_path);
    std::string mapped;
    host_text_of(dos_path, mapped);
    return mapped;
}
