// Mode 1: multi-image file sets (the layout: format/sets.h).
//
// Three members in one directory with one extension, told apart by the end of the base
// name: B + "CL" palettes, B + "A" maps, B + "CG" patterns. The palette or the pattern
// member names the set; its images are named after B (cut to six bytes) and numbered.
// Every part of an image starts on a sector boundary of its member, and all three
// streams only move forward. The set ends quietly when no further palette can be read
// whole, or when the map member has no further block.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "dos/path.h"
#include "dos/set_paths.h"
#include "format/sets.h"
#include "format/size_tables.h"
#include "image/palette.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "modes/map_blocks.h"
#include "platform/stream_io.h"
#include "run/abort_poll.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/output_naming.h"

namespace {

// The map member's length as the map block table compares it. A length that its
// 32-bit field cannot hold is given as -1, which no row carries: cut to 32 bits it
// could pass for a length the table knows.
int32_t map_member_length(const Stream& stream)
{
    const int64_t length = stream_length(stream);
    if (length < 0 || length > std::numeric_limits<int32_t>::max()) return -1;
    return static_cast<int32_t>(length);
}

}  // namespace

int convert_multi_set(ConversionState& st, std::string& path)
{
    split_path(path, nullptr, nullptr, &st.fname, &st.ext);

    // Only the palette and the pattern member name a set; anything else (the map member
    // among them) is not taken, so that no paths of an earlier set are used for it.
    SetPaths members;
    if (!multi_set_paths(path, st.src_drive, st.src_dir, members)) return refuse_unsupported_name(st, path);
    SetLock lock;  // held while the set is read
    if (!begin_set_input(st, members, lock)) return -1;
    SlotsClosedOnExit slots_closed(st);
    if (!open_input(st, st.fp1, st.cl_path)) return -1;
    if (!open_input(st, st.fp2, st.a_path)) return -1;
    if (!open_input(st, st.fp3, st.cg_path)) return -1;

    // A length that the table does not hold gives S = 0, which the first image that
    // gets as far as its size reports as an unknown size.
    int32_t block_size = 0;
    lookup_map_block_size(map_member_length(st.fp2), block_size);
    const long map_padding = static_cast<long>(sector_padded(static_cast<size_t>(block_size)) - block_size);

    for (int image = 1;; ++image) {
        const PictureTarget target = name_output(st, st.base_path, image, OutputNumbering::PLAIN);
        if (std::fread(st.palette, 1, RAW_PALETTE_BYTES, st.fp1.get()) != RAW_PALETTE_BYTES) return -1;  // the end
        std::fseek(st.fp1.get(), static_cast<long>(PALETTE_RECORD_BYTES - RAW_PALETTE_BYTES), SEEK_CUR);
        convert_palette(st.palette);

        const int patterns_taken = render_map_block(st, target, block_size);
        if (patterns_taken < 0) return -1;
        std::fseek(st.fp2.get(), map_padding, SEEK_CUR);
        std::fseek(st.fp3.get(), static_cast<long>(pattern_area_padding(static_cast<size_t>(patterns_taken))),
                   SEEK_CUR);

        if (abort_requested(st) != 0) {
            print_abort(st.console);  // the streams close as the driver returns
            return 0;
        }
    }
}
