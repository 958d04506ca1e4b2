// Mode 0: single file sets (the layout: format/sets.h).
//
// One tile-map image in three files of one base name; any member names the set. The
// palette comes from the .CL member, the map is the whole .A member (its length / 4 is
// the cell count that gives the size), the patterns come from the .CG member. The
// image is written as one picture named after the base name, without a number.
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "dos/set_paths.h"
#include "format/sets.h"
#include "format/tile_layout.h"
#include "image/palette.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "modes/map_blocks.h"
#include "platform/memory.h"
#include "platform/stream_io.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/output_naming.h"

int convert_set(ConversionState& st, std::string& path)
{
    const PictureTarget target = name_output(st, path, 0, OutputNumbering::NONE);

    // The named member keeps the argument as its path; the other two are built in the
    // source directory of the command line.
    SetPaths members;
    if (!single_set_paths(path, st.run.src_drive, st.run.src_dir, members)) return refuse_unsupported_name(st, path);
    SetLock lock;  // held while the set is read
    if (!begin_set_input(st, members, lock)) return -1;

    SlotsClosedOnExit slots_closed(st);
    if (!open_input(st, st.fp1, st.cl_path)) return -1;
    const bool palette_read = std::fread(st.palette, 1, RAW_PALETTE_BYTES, st.fp1.get()) == RAW_PALETTE_BYTES;
    st.fp1.reset();
    if (!palette_read) return -1;
    convert_palette(st.palette);

    if (!open_input(st, st.fp2, st.a_path)) return -1;
    // A length that cannot be told counts as 0: no image, the size error.
    const int64_t map_length = std::max<int64_t>(stream_length(st.fp2), 0);
    if (map_length > LARGEST_MAP_MEMBER) {
        report_error(st.run, ErrorKind::ERR_XYSIZE);
        return -1;
    }
    const size_t map_bytes = static_cast<size_t>(map_length);
    MapBlocks blocks;
    if (!allocate_map_blocks(st, map_bytes, blocks)) return -1;
    const bool map_read = std::fread(blocks.file_order.get(), 1, map_bytes, st.fp2.get()) == map_bytes;
    st.fp2.reset();
    if (!map_read) return -1;

    const int16_t count = static_cast<int16_t>(map_length / 4);
    int16_t width = 0;
    int16_t height = 0;
    if (!image_size_of(st, count, width, height)) return -1;

    announce_output(st.run, target);
    TileMapPicture map = reorder_map_block(blocks, width, height);
    if (!open_input(st, st.fp3, st.cg_path)) return -1;
    if (skips_first_pattern(map.entries)) std::fseek(st.fp3.get(), static_cast<long>(PATTERN_BYTES), SEEK_CUR);
    map.patterns = st.fp3.get();
    // Mode 0 has no use for the count of patterns read.
    if (render_and_write(st, target, map) < 0) return -1;
    print_image_done(st.run.console);
    return 0;
}
