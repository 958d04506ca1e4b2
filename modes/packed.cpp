// Mode 2: packed files (the layout: format/packed.h).
//
// One file holds the palettes, the map blocks and the patterns of its 40 x 28-cell
// images, each kind in an area of its own: palettes from offset 0, map blocks from the
// map area, patterns from the pattern area, each image's right behind the last pattern
// of the image before. The walk finds them (the palette that ends the file ends it),
// and each area is read through a stream of its own.
#include <cstdint>
#include <cstdio>
#include <string>

#include "format/packed.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "modes/walked_pictures.h"
#include "platform/memory.h"
#include "run/abort_poll.h"
#include "run/messages.h"
#include "run/output_naming.h"

namespace {

// Each stream's read-ahead fits its area: at most three palette records are read before
// the end test holds, and the probe and two map blocks lie between 512 and 9984.
constexpr size_t PALETTE_READ_AHEAD = 3 * RAW_PALETTE_BYTES;
constexpr size_t MAP_READ_AHEAD = TWO_PALETTE_PATTERNS_AT - LAYOUT_PROBE_AT;

}  // namespace

int convert_packed(ConversionState& st, std::string& path)
{
    if (!begin_file_input(st, path)) return -1;
    Block file_bytes;  // declared first: the streams over it are closed before it goes
    SlotsClosedOnExit slots_closed(st);
    if (!open_input(st, st.fp1, path, PALETTE_READ_AHEAD)) return -1;
    // The map and pattern streams read the file from memory when it is small enough
    // to be read whole, as packed files are: one read instead of two more opens and
    // their buffer fills. Otherwise they open it as the palette stream did.
    if (!open_memory_streams(st.fp1, file_bytes, st.fp2, st.fp3)) {
        if (!open_input(st, st.fp2, path, MAP_READ_AHEAD)) return -1;
        if (!open_input(st, st.fp3, path)) return -1;
    }

    // The walk reads the layout probe, the palettes and the maps through the map stream.
    GameSource source;
    source.members[0] = walked_member(st.fp1);
    source.members[0].file = st.fp2.get();
    const GameWalk walk = walk_game_file(Mode::MODE_PACKED, source);
    for (size_t i = 0; i < walk.pictures.size(); ++i) {
        const PictureTarget target = name_output(st, path, static_cast<int>(i + 1), OutputNumbering::PLAIN);
        if (!read_walked_palette(st, st.fp1.get(), walk.pictures[i])) return -1;
        if (!convert_walked_map(st, target, walk.pictures[i])) return -1;
        if (abort_requested(st.run) != 0) {
            print_abort(st.run.console);  // the streams close as the driver returns
            return 0;
        }
    }
    return walk.end_palette ? 0 : -1;
}
