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
    std::string drive, dir, fname, ext;
    split_path(path, &drive, &dir, &fname, &ext);
    if (fname.empty() || (fname.back() != 'A' && fname.back() != 'a')) return path;
    fname.pop_back();
    return join_path(drive, dir, fname + "CL", ext);
}

// The members that mode `mode` names from `path`; none where it names no set.
std::vector<std::string> members_of(const RunState& st, int mode, const std::string& path)
{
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

// The fit of one mode, its members opened for the check and closed after it.
LayoutFit fit_of(RunState& st, int mode, const std::vector<std::string>& members)
{
    if (members.empty()) return {};
    Stream streams[3];
    GameSource source;
    for (size_t i = 0; i < members.size(); ++i) {
        streams[i] = open_for_reading(st.files, members[i]);
        if (!streams[i]) continue;
        const int64_t length = stream_length(streams[i]);
        source.members[i] =
            MemberSource{true, streams[i].get(), length > 0 ? static_cast<uint64_t>(length) : 0, nullptr, nullptr};
    }
    return layout_fit(static_cast<Mode>(mode), source);
}

}  // namespace

RecognisedInput recognise_input(RunState& st, const std::string& path)
{
    RecognisedInput found;
    LayoutFit fits[5];
    for (int mode = 0; mode < 5; ++mode) {
        found.names[mode] = mode == 1 ? multi_set_name(path) : path;
        fits[mode] = fit_of(st, mode, members_of(st, mode, found.names[mode]));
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
