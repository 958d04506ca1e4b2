// Mode 3: screen-record files (the layout: format/screens.h). Each record that the walk
// finds becomes one picture, numbered from 1; the data ends where the next palette
// cannot be read whole.
#include "modes/screens.h"

#include <cstring>

#include "format/screens.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "modes/walked_pictures.h"
#include "platform/memory.h"
#include "run/abort_poll.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/output_naming.h"
#include "run/picture_output.h"

Block read_tile_sheet(AllocationFault& fault, std::FILE* stream, int16_t columns, int16_t rows)
{
    // One spare row of cells beyond the image, never written out. Not cleared first:
    // every byte of the image is placed below.
    Block pixels = allocate_unfilled(fault, BlockUse::SHEET_PIXELS,
                                     static_cast<size_t>(rows + 1) * static_cast<size_t>(columns) * PATTERN_BYTES);
    if (!pixels) return pixels;
    const size_t width = static_cast<size_t>(columns) * CELL_PIXELS;
    // A cell row's patterns come in with one read into the spare row and are placed
    // from there; what a short read does not deliver is cleared to colour index 0.
    const size_t cell_row_bytes = static_cast<size_t>(columns) * PATTERN_BYTES;
    for (int i = 0; i < rows; ++i) {
        uint8_t* const landing = pixels.get() + static_cast<size_t>(rows) * cell_row_bytes;
        const size_t delivered = std::fread(landing, 1, cell_row_bytes, stream);
        std::memset(landing + delivered, 0, cell_row_bytes - delivered);
        uint8_t* const cell_row = pixels.get() + static_cast<size_t>(i) * cell_row_bytes;
        for (int j = 0; j < columns; ++j)
            for (int k = 0; k < 8; ++k) std::memcpy(cell_row + k * width + 8 * j, landing + 64 * j + 8 * k, 8);
    }
    return pixels;
}

int convert_screens(ConversionState& st, std::string& path)
{
    if (!begin_file_input(st, path)) return -1;
    SlotsClosedOnExit slots_closed(st);
    if (!open_input(st, st.fp1, path)) return -1;
    GameSource source;
    source.members[0] = walked_member(st.fp1);
    const GameWalk walk = walk_game_file(Mode::MODE_SCREENS, source);
    for (size_t i = 0; i < walk.pictures.size(); ++i) {
        const WalkedPicture& picture = walk.pictures[i];
        const PictureTarget target = name_output(st, path, static_cast<int>(i + 1), OutputNumbering::PLAIN);
        if (!read_walked_palette(st, st.fp1.get(), picture)) return -1;
        announce_output(st.run, target);
        // The record's patterns follow its palette.
        const Block pixels = read_tile_sheet(st.run.allocation_fault, st.fp1.get(), SCREEN_COLUMNS, SCREEN_ROWS);
        if (!pixels) {
            report_error(st.run, ErrorKind::ERR_ALLOC);
            return -1;
        }
        if (!write_picture(st, target, pixels.get(), static_cast<int16_t>(picture.width),
                           static_cast<int16_t>(picture.height)))
            return -1;
        print_image_done(st.run.console);
        if (abort_requested(st.run) != 0) {
            print_abort(st.run.console);  // the stream closes as the driver returns
            return 0;
        }
    }
    return -1;  // the end: no further palette can be read whole
}
