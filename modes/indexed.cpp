// Mode 4: indexed files.
//
// Two tables of big-endian offset and size pairs point to the file's palettes and
// pictures:
//   0      96           not read
//   96     8 an entry   image table, one entry per image entry
//   496    8 an entry   palette table, one entry per image entry in the same order;
//                       it ends at the first entry whose size is not 512
// A table entry is 8 bytes: offset (unsigned 32-bit, big-endian, from the start of
// the file), then size (unsigned 32-bit, big-endian). A palette entry points to a
// raw 512-byte palette; an image entry to its pixels, one byte a pixel, rows of 96
// one after another, top row first.
//
// Neither table has a count. Each is walked by a stream of its own, in step; a stream
// saves its table position, jumps to the data its entry names and comes back, so
// that it reads its table straight through. The n-th image entry is coloured by the
// n-th palette and gives one BMP, or two when a narrower second picture follows the
// first (see pictures_for_entry_size); the outputs are numbered "_1", "_2" ... in
// table order.
#include "modes/indexed.h"

#include <cstring>

#include <sys/types.h>

#include "app/abort_poll.h"
#include "app/conversion_state.h"
#include "app/dos_path.h"
#include "app/errors.h"
#include "app/messages.h"
#include "app/output_name.h"
#include "image/bmp_writer.h"
#include "image/palette.h"
#include "modes/drivers.h"
#include "modes/input_streams.h"
#include "platform/memory.h"

namespace {

// Offsets are unsigned 32-bit. Positions go through off_t, never long, so that an
// offset at or above 2^31 is a position and not a negative number where a long has
// 32 bits.
static_assert(sizeof(off_t) >= 8, "file positions must reach every unsigned 32-bit offset");

constexpr off_t IMAGE_TABLE_AT = 96;
constexpr off_t PALETTE_TABLE_AT = 496;
constexpr uint32_t PALETTE_ENTRY_SIZE = 512;
constexpr uint32_t ENTRY_ROW_BYTES = 96;
constexpr uint32_t FIRST_PICTURE_ROWS = 208;
constexpr uint32_t TALL_PICTURE_ROWS = 224;
constexpr int16_t SECOND_PICTURE_WIDTH = 48;

struct TableEntry {
    uint32_t offset = 0;
    uint32_t size = 0;
};

// One 4-byte big-endian field, read as one element: false when it is not all there.
bool read_be32(std::FILE* stream, uint32_t& value)
{
    uint8_t bytes[4];
    if (std::fread(bytes, sizeof bytes, 1, stream) != 1) return false;
    value = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
            static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    return true;
}

bool read_table_entry(std::FILE* stream, TableEntry& entry)
{
    return read_be32(stream, entry.offset) && read_be32(stream, entry.size);
}

// Moves are not checked: a position past the end of the file is a valid one to seek
// to, and the reads that follow it come up short with their own outcomes. A seek also
// clears the end-of-file mark that a short pixel read left on the image stream.
void seek_to(std::FILE* stream, off_t position)
{
    fseeko(stream, position, SEEK_SET);
}

}  // namespace

EntryPictures pictures_for_entry_size(uint32_t size_field)
{
    EntryPictures pictures;
    const uint32_t rows = size_field / ENTRY_ROW_BYTES;
    if (rows <= FIRST_PICTURE_ROWS) return pictures;
    if (rows == TALL_PICTURE_ROWS) {
        pictures.first_height = static_cast<int16_t>(TALL_PICTURE_ROWS);
        return pictures;
    }
    // At most 44739242 rows in a 32-bit field, so the doubling cannot overflow.
    const uint32_t second_height = 2 * (rows - FIRST_PICTURE_ROWS);
    if (second_height > static_cast<uint32_t>(INT16_MAX)) {
        pictures.supported = false;
        return pictures;
    }
    pictures.second_width = SECOND_PICTURE_WIDTH;
    pictures.second_height = static_cast<int16_t>(second_height);
    return pictures;
}

int read_linear_bitmap(std::FILE* stream, int16_t width, int16_t height)
{
    const size_t row_bytes = static_cast<size_t>(width);
    const size_t pad = (4 - row_bytes % 4) % 4;
    const size_t padded_width = row_bytes + pad;
    // One row's worth of spare bytes behind the image, never filled or written.
    Block pixels = allocate_zeroed(padded_width * static_cast<size_t>(height) + row_bytes);
    if (!pixels) {
        report_error(ERR_ALLOC, "", "");
        return -1;
    }
    if (pad == 0) {
        // Unpadded rows lie in the buffer as they lie in the stream, one after the
        // other: one read places them all, and what it does not deliver stays 0.
        if (height > 0) std::fread(pixels.get(), 1, row_bytes * static_cast<size_t>(height), stream);
    } else {
        for (int r = 0; r < height; ++r) {
            uint8_t* row = pixels.get() + static_cast<size_t>(r) * padded_width;
            std::fread(row, 1, row_bytes, stream);
            std::memset(row + row_bytes, 0xFF, pad);
        }
    }

    std::FILE* bmp = open_bmp_output();
    if (bmp == nullptr) return -1;
    finish_bmp_output(bmp, pixels.get(), static_cast<int16_t>(padded_width), height);
    return 0;
}

int convert_indexed(std::string& path)
{
    ConversionState& st = conversion_state;
    std::printf(MSG_OPEN_FILE, path.c_str());
    SlotsClosedOnExit slots_closed;
    if (!open_input(st.fp1, path)) return -1;  // image table and pixels
    if (!open_input(st.fp2, path)) return -1;  // palette table and palettes
    seek_to(st.fp1, IMAGE_TABLE_AT);
    seek_to(st.fp2, PALETTE_TABLE_AT);

    for (int written = 0;;) {
        TableEntry palette_entry;
        if (!read_table_entry(st.fp2, palette_entry) || palette_entry.size != PALETTE_ENTRY_SIZE) return 0;
        const off_t next_palette_entry = ftello(st.fp2);
        seek_to(st.fp2, static_cast<off_t>(palette_entry.offset));
        if (std::fread(st.palette, 1, PALETTE_ENTRY_SIZE, st.fp2) != PALETTE_ENTRY_SIZE) return -1;
        convert_palette(st.palette);
        seek_to(st.fp2, next_palette_entry);

        TableEntry image_entry;
        if (!read_table_entry(st.fp1, image_entry)) return 0;
        const off_t next_image_entry = ftello(st.fp1);
        seek_to(st.fp1, static_cast<off_t>(image_entry.offset));

        name_output(path, written + 1, OutputNumbering::UNDERSCORE);
        const EntryPictures pictures = pictures_for_entry_size(image_entry.size);
        if (!pictures.supported) {
            report_error(ERR_UNSUPPORTED, "", "");
            return -1;
        }
        announce_output();
        if (read_linear_bitmap(st.fp1, pictures.first_width, pictures.first_height) != 0) return -1;
        if (pictures.second_height > 0) {
            // The second picture goes on from where the first one's rows ended.
            print_image_done();
            ++written;
            name_output(path, written + 1, OutputNumbering::UNDERSCORE);
            announce_output();
            if (read_linear_bitmap(st.fp1, pictures.second_width, pictures.second_height) != 0) return -1;
        }
        ++written;
        print_image_done();
        seek_to(st.fp1, next_image_entry);

        if (abort_requested() != 0) {
            print_abort();  // the streams close as the driver returns
            return 0;
        }
    }
}
