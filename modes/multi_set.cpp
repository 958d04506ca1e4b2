// Mode 1: multi-image file sets.
//
// Three members in one directory with one extension, told apart by the end of the base
// name: B + "CL" palettes, B + "A" maps, B + "CG" patterns. The palette or the pattern
// member names the set; its images are written as B (cut to six bytes) + n + ".BMP".
// Every part of an image starts on a 2048-byte boundary of its member:
//
//   palette member  records of 2048 bytes: 512 raw palette, 1536 skipped; the last
//                   record may stop after its palette. The images are as many as
//                   whole palettes can be read.
//   map member      blocks of S bytes (S / 4 map entries in file order), each padded
//                   to the next 2048-byte boundary (a whole 2048 when S is already a
//                   multiple). S is known only from the member's length, by the map
//                   block table.
//   pattern member  per image: one skipped pattern when the first map entry's pattern
//                   number ends in byte 2, the patterns the map reads, then padding to
//                   the next multiple of 32 patterns, counted over skipped and read
//                   ones together; an image that passes exactly 32k of them is
//                   followed by 32 more.
//
// All three streams only move forward. The set ends quietly when no further palette
// can be read whole, or when the map member has no further block.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "dos/path.h"
#include "dos/set_paths.h"
#include "image/palette.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "modes/map_blocks.h"
#include "platform/stream_io.h"
#include "run/abort_poll.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/output_name.h"
#include "tilemap/size_tables.h"

namespace {

constexpr long SECTOR_BYTES = 2048;
constexpr long PALETTE_BYTES = 512;
constexpr long PATTERNS_PER_SECTOR = 32;  // of 64 bytes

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
    begin_set_input(st, members);
    SlotsClosedOnExit slots_closed(st);
    if (!open_input(st, st.fp1, st.cl_path)) return -1;
    if (!open_input(st, st.fp2, st.a_path)) return -1;
    if (!open_input(st, st.fp3, st.cg_path)) return -1;

    // A length that the table does not hold gives S = 0, which the first image that
    // gets as far as its size reports as an unknown size.
    int32_t block_size = 0;
    lookup_map_block_size(map_member_length(st.fp2), block_size);
    const long map_padding = SECTOR_BYTES - block_size % SECTOR_BYTES;

    for (int image = 1;; ++image) {
        name_output(st, st.base_path, image, OutputNumbering::PLAIN);
        if (std::fread(st.palette, 1, PALETTE_BYTES, st.fp1.get()) != PALETTE_BYTES) return -1;  // the end
        std::fseek(st.fp1.get(), SECTOR_BYTES - PALETTE_BYTES, SEEK_CUR);
        convert_palette(st.palette);

        int16_t pattern_counter = 0;
        if (render_map_block(st, block_size, pattern_counter) != 0) return -1;
        std::fseek(st.fp2.get(), map_padding, SEEK_CUR);
        std::fseek(st.fp3.get(), 64 * (PATTERNS_PER_SECTOR - pattern_counter % PATTERNS_PER_SECTOR), SEEK_CUR);

        if (abort_requested(st) != 0) {
            print_abort(st.console);  // the streams close as the driver returns
            return 0;
        }
    }
}
