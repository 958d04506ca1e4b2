// Mode 3: screen-record files.
//
// The file is screen records back to back from offset 0, with no header, count or end
// marker. One record is 73728 bytes (36 sectors of 2048):
//   0      512    raw palette
//   512    71680  1120 patterns of 64 bytes, 28 cell rows of 40, top row first
//   72192  1536   padding to the next 2048-byte boundary, skipped unread
// The data ends where the next palette cannot be read whole. Each record becomes one
// 320 x 224 BMP, numbered from 1.
#include "modes/screens.h"

#include <cstring>

#include "image/bmp_writer.h"
#include "image/palette.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "platform/memory.h"
#include "run/abort_poll.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/output_name.h"

namespace {

constexpr int16_t SCREEN_COLUMNS = 40;
constexpr int16_t SCREEN_ROWS = 28;
constexpr long RECORD_READ_BYTES = 512 + 64 * SCREEN_COLUMNS * SCREEN_ROWS;  // 72192
constexpr long RECORD_PADDING = 2048 - RECORD_READ_BYTES % 2048;             // 1536

}  // namespace

int read_tile_sheet(ConversionState& st, std::FILE* stream, int16_t columns, int16_t rows)
{
    // One spare row of cells beyond the image, never written out. Not cleared first:
    // every byte of the image is placed below.
    Block pixels = allocate_unfilled(st.allocation_fault, BlockUse::SHEET_PIXELS,
                                     static_cast<size_t>(rows + 1) * static_cast<size_t>(columns) * 64);
    if (!pixels) {
        report_error(st, ERR_ALLOC, "", "");
        return -1;
    }
    const size_t width = static_cast<size_t>(columns) * 8;
    // A cell row's patterns come in with one read into the spare row and are placed
    // from there; what a short read does not deliver is cleared to colour index 0.
    const size_t cell_row_bytes = static_cast<size_t>(columns) * 64;
    for (int i = 0; i < rows; ++i) {
        uint8_t* const landing = pixels.get() + static_cast<size_t>(rows) * cell_row_bytes;
        const size_t delivered = std::fread(landing, 1, cell_row_bytes, stream);
        std::memset(landing + delivered, 0, cell_row_bytes - delivered);
        uint8_t* const cell_row = pixels.get() + static_cast<size_t>(i) * cell_row_bytes;
        for (int j = 0; j < columns; ++j)
            for (int k = 0; k < 8; ++k) std::memcpy(cell_row + k * width + 8 * j, landing + 64 * j + 8 * k, 8);
    }

    OutputFile bmp = open_bmp_output(st);
    if (!bmp) return -1;
    finish_bmp_output(st, bmp, pixels.get(), static_cast<int16_t>(width), static_cast<int16_t>(rows * 8));
    return 0;
}

int convert_screens(ConversionState& st, std::string& path)
{
    begin_file_input(st, path);
    SlotsClosedOnExit slots_closed(st);
    if (!open_input(st, st.fp1, path)) return -1;
    for (int converted = 0;;) {
        name_output(st, path, converted + 1, OutputNumbering::PLAIN);
        if (std::fread(st.palette, 1, 512, st.fp1.get()) != 512) return -1;  // the end of the data
        convert_palette(st.palette);
        announce_output(st);
        if (read_tile_sheet(st, st.fp1.get(), SCREEN_COLUMNS, SCREEN_ROWS) != 0) return -1;
        std::fseek(st.fp1.get(), RECORD_PADDING, SEEK_CUR);
        ++converted;
        print_image_done(st.console);
        if (abort_requested(st) != 0) {
            print_abort(st.console);  // the stream closes as the driver returns
            return 0;
        }
    }
}
