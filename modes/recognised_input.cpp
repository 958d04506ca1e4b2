/*
 * Finds out which modes an input fits and gathers what a listing shows of it. For each mode the
 * path is turned into member paths, the members are opened, and the layout checks or the walk run
 * over a source that borrows those streams. Names and fits are both indexed by mode number, so the
 * recognised mode leads straight back to the path its driver takes. Members stay open only for the
 * check or walk that needs them.
 */
#include "modes/recognised_input.h"

#include <vector>

#include "dos/path.h"
#include "dos/set_paths.h"
#include "platform/stream_io.h"
#include "platform/streams.h"

namespace {

// The palette member of the mode 1 set whose map member is `path` (its base name
// ending in A), where it is one; else `path`.
std::string multi_set_name(const std::string& path)
{
    // With a base name of STAGEA the A is dropped and CL added, giving STAGECL with the same
    // drive, directory and extension. Either case of the last letter matches, but the added CL is
    // upper case.
    std::string drive, dir, fname, ext;
    split_path(path, &drive, &dir, &fname, &ext);
    if (fname.empty() || (fname.back() != 'A' && fname.back() != 'a')) return path;
    fname.pop_back();
    return join_path(drive, dir, fname + "CL", ext);
}

// The members that mode `mode` names from `path`; none where it names no set.
std::vector<std::string> members_of(const RunState& st, int mode, const std::string& path)
{
    // The order palette, map, patterns matters: a path's place in the list becomes its member
    // index in the GameSource. An empty list tells the callers that the mode cannot take this
    // name.
    SetPaths set;
    if (mode == 0) {
        if (!single_set_paths(path, st.src_drive, st.src_dir, set)) return {};
        return {set.cl_path, set.a_path, set.cg_path};
    }
    if (mode == 1) {
        if (!multi_set_paths(path, st.src_drive, st.src_dir, set)) return {};
        return {set.cl_path, set.a_path, set.cg_path};
    }
    return {path};
}

// The members of one mode, open for reading while it lives.
struct OpenMembers {
    // Owns the files, while source holds bare pointers into them, so source must not be used after
    // this object is gone. There is room for three members, the longest list members_of returns.
    Stream streams[3];
    GameSource source;

    OpenMembers(RunState& st, const std::vector<std::string>& members)
    {
        for (size_t i = 0; i < members.size(); ++i) {
            streams[i] = open_for_reading(st.files, members[i]);
            // A member that cannot be opened keeps its default MemberSource, and the remaining
            // ones are still tried.
            if (!streams[i]) continue;
            const int64_t length = stream_length(streams[i]);
            source.members[i] =
                MemberSource{true, streams[i].get(), length > 0 ? static_cast<uint64_t>(length) : 0, nullptr, nullptr};
        }
    }
};

// The fit of one mode, its members opened for the check and closed after it.
LayoutFit fit_of(RunState& st, int mode, const std::vector<std::string>& members)
{
    // Without member names nothing is opened and the mode gets a default fit.
    if (members.empty()) return {};
    const OpenMembers open(st, members);
    return layout_fit(static_cast<Mode>(mode), open.source);
}

}  // namespace

RecognisedInput recognise_input(RunState& st, const std::string& path)
{
    RecognisedInput found;
    LayoutFit fits[5];
    // Modes 0 and 1 name sets, so each builds its own member list and opens its own files.
    for (int mode = 0; mode < 2; ++mode) {
        found.names[mode] = mode == 1 ? multi_set_name(path) : path;
        fits[mode] = fit_of(st, mode, members_of(st, mode, found.names[mode]));
    }
    // The one-file modes on one open of the file.
    const OpenMembers file(st, {path});
    for (int mode = 2; mode < 5; ++mode) {
        found.names[mode] = path;
        fits[mode] = layout_fit(static_cast<Mode>(mode), file.source);
    }
    found.recognition = recognise(fits);
    return found;
}

std::string modes_text(const Recognition& recognition)
{
    std::string text;
    for (const Mode mode : recognition.candidates) {
        if (!text.empty()) text += ", ";
        text += std::to_string(static_cast<int>(mode));
    }
    return text;
}

ListedInput list_input(RunState& st, const std::string& path, bool recognised)
{
    ListedInput listed;
    if (recognised) {
        const RecognisedInput found = recognise_input(st, path);
        listed.recognition = found.recognition;
        // With no single candidate the caller still gets the recognition to explain why, but mode,
        // name and walk keep their defaults.
        if (!listed.recognition.one()) return listed;
        listed.mode = listed.recognition.candidates.front();
        listed.name = found.names[static_cast<int>(listed.mode)];
        listed.fits = true;
    } else {
        listed.mode = st.mode;
        listed.name = path;
    }
    const std::vector<std::string> members = members_of(st, static_cast<int>(listed.mode), listed.name);
    if (members.empty()) return listed;
    const OpenMembers open(st, members);
    // A recognised mode has already passed its checks, so they run here only for the command
    // line's mode. The walk follows even when they fail.
    if (!recognised) listed.fits = layout_fit(listed.mode, open.source).fits();
    listed.walk = walk_game_file(listed.mode, open.source);
    listed.summary = summarise(open.source, listed.walk);
    return listed;
}

std::string pictures_text(const GameWalk& walk)
{
    std::string text = std::to_string(walk.pictures.size());
    std::string sizes;
    // Groups only neighbours of equal size. Two pictures of 320x224 and then one of 48x96 give a
    // run of 2 at i = 0 and a run of 1 at i = 2; sizes in the order A, B, A would give three
    // entries. A run is at least 1, so the loop always advances.
    for (size_t i = 0; i < walk.pictures.size();) {
        const WalkedPicture& p = walk.pictures[i];
        size_t run = 1;
        while (i + run < walk.pictures.size() && walk.pictures[i + run].width == p.width &&
               walk.pictures[i + run].height == p.height)
            ++run;
        if (!sizes.empty()) sizes += ", ";
        sizes += std::to_string(p.width) + "x" + std::to_string(p.height);
        if (run > 1) sizes += " x" + std::to_string(run);
        i += run;
    }
    return sizes.empty() ? text : text + " (" + sizes + ")";
}
