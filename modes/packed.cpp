// Mode 2: packed files (the layout: format/packed.h).
//
// One file holds the palettes, the map blocks and the patterns of its 40 x 28-cell
// images, each kind in an area of its own, read through three streams of its own, one
// per area, each moving forward only: palettes from offset 0, map blocks from the map
// area, patterns from the pattern area, each image's right behind the last pattern of
// the image before. The palette that ends the file ends the conversion.
#include <cstdint>
#include <cstdio>
#include <string>

#include "format/packed.h"
#include "image/palette.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "modes/map_blocks.h"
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

    // A file that ends before the probe reads as zeros there: the one-palette layout,
    // whose first map block cannot be read whole either.
    uint8_t probe[RAW_PALETTE_BYTES] = {};
    seek_or_end(st.fp2.get(), static_cast<long>(LAYOUT_PROBE_AT), SEEK_SET);
    std::fread(probe, 1, sizeof probe, st.fp2.get());
    const bool one_palette = one_palette_layout(probe);
    seek_or_end(st.fp2.get(), static_cast<long>(one_palette ? ONE_PALETTE_MAP_AT : TWO_PALETTE_MAP_AT), SEEK_SET);
    seek_or_end(st.fp3.get(), static_cast<long>(one_palette ? ONE_PALETTE_PATTERNS_AT : TWO_PALETTE_PATTERNS_AT),
                SEEK_SET);

    for (int image = 1;; ++image) {
        const PictureTarget target = name_output(st, path, image, OutputNumbering::PLAIN);
        if (std::fread(st.palette, 1, RAW_PALETTE_BYTES, st.fp1.get()) != RAW_PALETTE_BYTES) return -1;
        if (ends_palettes(st.palette)) return 0;
        convert_palette(st.palette);

        // The count of patterns taken is not needed here: the next image's follow on.
        if (render_map_block(st, target, static_cast<int32_t>(PACKED_MAP_BLOCK_BYTES)) < 0) return -1;

        if (abort_requested(st) != 0) {
            print_abort(st.console);  // the streams close as the driver returns
            return 0;
        }
    }
}
