// Mode 0: single file sets.
//
// One tile-map image in three files of one base name; any member names the set:
//   .CL  palette member  bytes 0-511: raw palette; anything behind is ignored
//   .A   map member      the whole file: 4-byte map entries in file order (two strips
//                        above 64 cells); its length / 4 is the cell count that gives
//                        the size, 1 to 3 trailing bytes are read and never used
//   .CG  pattern member  64-byte patterns from offset 0, or from 64 when the low byte
//                        of the first entry's pattern number is 2 (one pattern that
//                        nothing refers to stands in front)
// The image is written as one BMP named after the base name, without a number.
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "app/conversion_state.h"
#include "app/dos_path.h"
#include "app/errors.h"
#include "app/messages.h"
#include "app/output_name.h"
#include "image/palette.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "modes/map_blocks.h"
#include "platform/memory.h"
#include "tilemap/map_entry.h"
#include "tilemap/renderer.h"

namespace {

// A map block with its 64 spare bytes must stay a 16-bit size; no longer member has
// a cell count that the size table knows.
constexpr long LARGEST_MAP_MEMBER = 65535 - 64;

}  // namespace

int convert_set(std::string& path)
{
    ConversionState& st = conversion_state;
    name_output(path, 0, OutputNumbering::NONE);

    // The named member keeps the argument as its path; the other two are built in the
    // source directory of the command line.
    upper_case_in_place(st.ext);
    const auto member = [&](const char* ext) { return join_path(st.src_drive, st.src_dir, st.fname, ext); };
    if (st.ext == ".CL") {
        st.cl_path = path;
        st.a_path = member(".A");
        st.cg_path = member(".CG");
    } else if (st.ext == ".A") {
        st.cl_path = member(".CL");
        st.a_path = path;
        st.cg_path = member(".CG");
    } else if (st.ext == ".CG") {
        st.cl_path = member(".CL");
        st.a_path = member(".A");
        st.cg_path = path;
    } else {
        report_error(ERR_UNSUPPORTED, "", "");
        return -1;
    }
    std::printf(MSG_OPEN_SET, st.cl_path.c_str(), st.a_path.c_str(), st.cg_path.c_str());

    SlotsClosedOnExit slots_closed;
    if (!open_input(st.fp1, st.cl_path)) return -1;
    const bool palette_read = std::fread(st.palette, 1, 512, st.fp1) == 512;
    close_slot(st.fp1);
    if (!palette_read) return -1;
    convert_palette(st.palette);

    if (!open_input(st.fp2, st.a_path)) return -1;
    // A length that cannot be told counts as 0: no image, the size error.
    const long map_length = std::max(stream_length(st.fp2), 0L);
    if (map_length > LARGEST_MAP_MEMBER) {
        report_error(ERR_XYSIZE, "", "");
        return -1;
    }
    const size_t map_bytes = static_cast<size_t>(map_length);
    Block row_order, file_order;
    if (!allocate_map_blocks(map_bytes, row_order, file_order)) return -1;
    const bool map_read = std::fread(file_order.get(), 1, map_bytes, st.fp2) == map_bytes;
    close_slot(st.fp2);
    if (!map_read) return -1;

    const int16_t count = static_cast<int16_t>(map_length / 4);
    int16_t width = 0;
    int16_t height = 0;
    if (!image_size_of(count, width, height)) return -1;

    MapEntry* entries = announce_and_reorder(row_order, file_order, map_bytes, width, height, count);
    if (!open_input(st.fp3, st.cg_path)) return -1;
    if (skips_first_pattern(entries)) std::fseek(st.fp3, 64, SEEK_CUR);
    int16_t pattern_counter = 0;  // mode 0 has no use for the count
    if (render_tile_map(entries, st.fp3, width, height, count, pattern_counter) != 0) return -1;
    print_image_done();
    return 0;
}
