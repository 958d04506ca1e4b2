// Mode 2: packed files.
//
// One file holds the palettes, the map blocks and the patterns of its 40 x 28-cell
// (320 x 224-pixel) images, each kind in an area of its own. Two layouts, told apart
// by the two bytes at offset 512:
//
//   both zero (one palette)         any other value (two palettes)
//   0     512   palette 1           0      512   palette 1
//   512   4480  map block 1         512    512   palette 2
//   4992  64 n  patterns            1024   4480  map block 1
//                                   5504   4480  map block 2
//                                   9984   64 n  patterns
//
// A map block is 1120 map entries in file order. The file is read through three
// streams of its own, one per area, each moving forward only: palettes of 512 bytes
// from offset 0, map blocks of 4480 bytes from the map area, patterns from the pattern
// area, each image's right behind the last pattern of the image before (with the one
// skipped pattern of an image whose first map entry's pattern number ends in byte 2).
// Nothing counts the images: a palette whose bytes 0, 1, 4 and 5 are zero (colours 0
// and 2 black) ends the file. In a one-palette file that is the start of the map block
// read as palette 2, in a two-palette file the start of map block 1 read as palette 3.
#include <cstdint>
#include <cstdio>
#include <string>

#include "image/palette.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "modes/map_blocks.h"
#include "platform/memory.h"
#include "run/abort_poll.h"
#include "run/messages.h"
#include "run/output_name.h"

namespace {

constexpr long PALETTE_BYTES = 512;
constexpr int32_t MAP_BLOCK_BYTES = 4480;  // 1120 entries, 40 x 28 cells
constexpr long LAYOUT_PROBE_OFFSET = 512;
constexpr long ONE_PALETTE_MAP_START = 512;
constexpr long ONE_PALETTE_PATTERN_START = 4992;
constexpr long TWO_PALETTE_MAP_START = 1024;
constexpr long TWO_PALETTE_PATTERN_START = 9984;

// Each stream's read-ahead fits its area: at most three palette records are read before
// the end test holds, and the probe and two map blocks lie between 512 and 9984.
constexpr size_t PALETTE_READ_AHEAD = 3 * PALETTE_BYTES;
constexpr size_t MAP_READ_AHEAD = TWO_PALETTE_PATTERN_START - LAYOUT_PROBE_OFFSET;

bool ends_palettes(const uint8_t* raw_palette)
{
    return raw_palette[0] == 0 && raw_palette[1] == 0 && raw_palette[4] == 0 && raw_palette[5] == 0;
}

}  // namespace

int convert_packed(ConversionState& st, std::string& path)
{
    begin_file_input(st, path);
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
    uint8_t probe[PALETTE_BYTES] = {};
    seek_or_end(st.fp2.get(), LAYOUT_PROBE_OFFSET, SEEK_SET);
    std::fread(probe, 1, sizeof probe, st.fp2.get());
    const bool one_palette = probe[0] == 0 && probe[1] == 0;
    seek_or_end(st.fp2.get(), one_palette ? ONE_PALETTE_MAP_START : TWO_PALETTE_MAP_START, SEEK_SET);
    seek_or_end(st.fp3.get(), one_palette ? ONE_PALETTE_PATTERN_START : TWO_PALETTE_PATTERN_START, SEEK_SET);

    for (int image = 1;; ++image) {
        name_output(st, path, image, OutputNumbering::PLAIN);
        if (std::fread(st.palette, 1, PALETTE_BYTES, st.fp1.get()) != PALETTE_BYTES) return -1;
        if (ends_palettes(st.palette)) return 0;
        convert_palette(st.palette);

        int16_t pattern_counter = 0;  // not needed here: the next image's patterns follow on
        if (render_map_block(st, MAP_BLOCK_BYTES, pattern_counter) != 0) return -1;

        if (abort_requested(st) != 0) {
            print_abort(st.console);  // the streams close as the driver returns
            return 0;
        }
    }
}
