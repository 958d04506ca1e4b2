// Mode 1: multi-image file sets (the layout: format/sets.h).
//
// Three members in one directory with one extension, told apart by the end of the base
// name: B + "CL" palettes, B + "A" maps, B + "CG" patterns. The palette or the pattern
// member names the set; its images are named after B (cut to six bytes) and numbered.
// Every part of an image starts on a sector boundary of its member, where the walk
// finds it. The set ends quietly when no further palette can be read whole, or when
// the map member has no further block.
#include <cstdint>
#include <string>

#include "dos/path.h"
#include "dos/set_paths.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "modes/walked_pictures.h"
#include "platform/memory.h"
#include "run/abort_poll.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/output_naming.h"

int convert_multi_set(ConversionState& st, std::string& path)
{
    split_path(path, nullptr, nullptr, &st.fname, &st.ext);

    // Only the palette and the pattern member name a set; anything else (the map member
    // among them) is not taken, so that no paths of an earlier set are used for it.
    SetPaths members;
    if (!multi_set_paths(path, st.run.src_drive, st.run.src_dir, members)) return refuse_unsupported_name(st, path);
    SetLock lock;  // held while the set is read
    if (!begin_set_input(st, members, lock)) return -1;
    SlotsClosedOnExit slots_closed(st);
    if (!open_input(st, st.fp1, st.cl_path)) return -1;
    if (!open_input(st, st.fp2, st.a_path)) return -1;
    if (!open_input(st, st.fp3, st.cg_path)) return -1;

    // The walk reads every map block to count its patterns: from memory, where the map
    // member can be read whole with one call, so that the map stream reads each block
    // once, for its picture.
    Block map_member;
    GameSource source;
    source.members[0] = walked_member(st.fp1);
    source.members[1] = walked_member_in_memory(st.fp2, map_member);
    source.members[2] = walked_member(st.fp3);
    const GameWalk walk = walk_game_file(Mode::MODE_MULTISET, source);
    for (size_t i = 0; i < walk.pictures.size(); ++i) {
        const PictureTarget target = name_output(st, st.base_path, static_cast<int>(i + 1), OutputNumbering::PLAIN);
        if (!read_walked_palette(st, st.fp1.get(), walk.pictures[i])) return -1;
        if (!convert_walked_map(st, target, walk.pictures[i])) return -1;
        if (abort_requested(st.run) != 0) {
            print_abort(st.run.console);  // the streams close as the driver returns
            return 0;
        }
    }
    report_walk_fault(st, walk);
    return -1;  // the end, or the fault
}
