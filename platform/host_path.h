#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dir_listing.h"

// How a DOS path text reaches this host's file system. The texts that are printed and
// named stay exactly as the DOS rules build them; only file access maps them:
// - a drive prefix "X:" is dropped (the host has a single tree);
// - every '\' that is a separator becomes '/' (a '\' that is the trail byte of a
//   code page 932 double-byte character stays);
// - each component is used as it is when it exists, otherwise the first entry of its
//   directory (in byte order) that equals it with ASCII letters compared without
//   regard to case, as DOS's file system would find it.

// A directory's listing, taken once a run: its names with their kinds, in the order of
// their folded forms (ASCII letters upper-cased, trail bytes too) and, among names of
// one folded form, in byte order, so that the first name of a folded form is the one a
// DOS lookup finds; and the names this run created there that are not their own
// folded form, by folded form.
struct DirectoryListing {
    DirectoryNames names;
    std::unordered_map<std::string, std::string> created;
};

struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const { return std::hash<std::string_view>()(path); }
};

// A directory path (mapped, ending in '/') whose every component was found, and what
// it resolved to.
struct ResolvedDirectory {
    std::string resolved;
    DirectoryListing* listing = nullptr;  // its listing, once a name was looked up in it
};

// What the host-path layer learns of the file system in one run. A directory is listed
// once a run; files the tool creates are added as it creates them, so that a batch of
// thousands of outputs never rescans the directory. The directories of a batch's inputs
// and outputs are resolved once, not again for every file.
struct HostDirectories {
    std::map<std::string, DirectoryListing> listings;  // by host directory path ("." for the working one)
    std::unordered_map<std::string, ResolvedDirectory, PathHash, std::equal_to<>> resolved;
    // Whether the last lookup of a path's components, or the last open of a file for
    // reading or of an output, failed because the process (or the system) had no
    // descriptor left, rather than because the file is not there or cannot be opened:
    // set or cleared by each, so that the failure's message can say which it was.
    bool out_of_descriptors = false;
};

// The host's text for a DOS path: the drive prefix dropped and the separators mapped,
// components not yet looked up. False when the host cannot address the path, which
// then opens nothing, creates nothing and is searched in vain; here every DOS path has
// a host text ('/' is never the trail byte of a double-byte character, so every DOS
// separator is one here too), but a host whose names are no bytes may have none.
bool host_text_of(const std::string& dos_path, std::string& mapped);

// The host path for a DOS path text, components resolved as above; a component that
// matches nothing is kept as written, and so is everything after it.
std::string host_path_for(HostDirectories& directories, const std::string& dos_path);

// The components of a mapped path (see host_text_of) resolved. last_found tells
// whether its last component matched an entry of its directory's listing or was seen
// to exist as written; a last component that is its own folded form and not listed
// counts as not found, since the path is the same either way.
std::string resolve_components(HostDirectories& directories, const std::string& mapped, bool& last_found);

// The entry that a component of a directory on the way to an output finds in the host
// directory `host_dir` (a resolved path ending in '/', or empty for the working
// directory), as resolve_components finds it in the output's upper-cased path (the
// component is upper-cased here): the listed name of its folded form, or the folded
// form itself when that is there. False when neither is; "", "." and ".." are found as
// they are.
bool find_on_the_way(HostDirectories& directories, const std::string& host_dir, std::string_view component,
                     std::string& found);

// The listing of a host directory (a resolved path ending in its separator, or "." for
// the working directory), taken at the first call of the run: the search and the
// lookups of names share it. One that failed for want of a descriptor is taken again
// at the next call (and sets out_of_descriptors).
const DirectoryListing& directory_listing(HostDirectories& directories, const std::string& host_dir);

// Whether the listing of a host directory (as directory_listing takes it) holds the
// name exactly, byte for byte, or this run created it: no call for a name the
// directory had when it was listed.
bool listed_exactly(HostDirectories& directories, const std::string& host_dir, std::string_view name);

// Notes a file that this run has just created, so that its directory's listing, taken
// before, finds it without regard to case.
void note_created(HostDirectories& directories, const std::string& host_path);
