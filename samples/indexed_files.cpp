/*
 * Builds indexed files for samples, well-formed or deliberately odd. Entries of the regular shape
 * go to indexed_layout; any other list is laid out here in three passes: offsets are fixed,
 * appended data is written, then explicitly placed data and the table fields.
 */
#include "samples/indexed_files.h"

#include <algorithm>
#include <stdexcept>

#include "format/big_endian.h"

void put_be32(Bytes& bytes, size_t at, uint32_t value)
{
    bytes.at(at + 3);  // throws for a field that does not lie inside
    // The pointer argument selects the overload for raw memory, which checks no bounds.
    put_be32(bytes.data() + at, value);
}

namespace {

void place(Bytes& file, size_t at, const Bytes& data)
{
    // Returning here keeps an empty block with a far offset from growing the file.
    if (data.empty()) return;
    if (file.size() < at + data.size()) file.resize(at + data.size(), 0xCC);
    std::copy(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

Bytes indexed_file(const std::vector<IndexedEntry>& entries, bool close_palette_table)
{
    // At the limit the image table's 8-byte entries fill 96 to 495, right up to the palette table
    // at 496.
    if (entries.size() > INDEXED_ENTRY_LIMIT)
        throw std::length_error("an indexed file's image table holds at most 50 entries");
    // A file as the pack tool lays it out, with its header bytes marked: whole palettes,
    // the data appended in entry order, the palette table closed.
    const bool regular = close_palette_table && std::all_of(entries.begin(), entries.end(), [](const IndexedEntry& e) {
                             return !e.image_offset && !e.palette_offset && e.palette_size == INDEXED_PALETTE_SIZE &&
                                    e.raw_palette.size() == RAW_PALETTE_BYTES;
                         });
    // An empty list counts as regular too when the table is closed, since all_of holds for no
    // entries.
    if (regular) {
        std::vector<IndexedLayoutEntry> parts;
        for (const IndexedEntry& entry : entries) parts.push_back({entry.raw_palette, entry.pixels, entry.image_size});
        return indexed_layout(parts, 0x55);
    }
    // The closing entry needs no write of its own: the file starts out as zeros, so its size reads
    // 0.
    const size_t palette_entries = entries.size() + (close_palette_table ? 1 : 0);
    Bytes file(INDEXED_PALETTE_TABLE_AT + INDEXED_TABLE_ENTRY_BYTES * palette_entries, 0);
    std::fill(file.begin(), file.begin() + INDEXED_IMAGE_TABLE_AT, 0x55);

    // Appended data starts behind the tables; explicitly placed data is written after
    // that, so that it may also overlap what was appended.
    size_t append_at = file.size();
    std::vector<uint32_t> palette_offsets, image_offsets;
    for (const IndexedEntry& entry : entries) {
        // One entry with a closed table and a 100-byte palette: the tables end at 512, so the
        // palette goes to 512 and the pixels to 612. An explicit offset leaves append_at where it
        // was.
        palette_offsets.push_back(entry.palette_offset.value_or(static_cast<uint32_t>(append_at)));
        if (!entry.palette_offset) append_at += entry.raw_palette.size();
        image_offsets.push_back(entry.image_offset.value_or(static_cast<uint32_t>(append_at)));
        if (!entry.image_offset) append_at += entry.pixels.size();
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const IndexedEntry& entry = entries[i];
        if (!entry.palette_offset) place(file, palette_offsets[i], entry.raw_palette);
        if (!entry.image_offset) place(file, image_offsets[i], entry.pixels);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const IndexedEntry& entry = entries[i];
        if (entry.palette_offset) place(file, palette_offsets[i], entry.raw_palette);
        if (entry.image_offset) place(file, image_offsets[i], entry.pixels);
        const size_t image_entry = INDEXED_IMAGE_TABLE_AT + INDEXED_TABLE_ENTRY_BYTES * i;
        const size_t palette_entry = INDEXED_PALETTE_TABLE_AT + INDEXED_TABLE_ENTRY_BYTES * i;
        // The fields go in after the entry's own placed data and win where the two overlap; a
        // later entry's placed data can still cover them.
        put_be32(file, image_entry, image_offsets[i]);
        put_be32(file, image_entry + 4, entry.image_size);
        put_be32(file, palette_entry, palette_offsets[i]);
        put_be32(file, palette_entry + 4, entry.palette_size);
    }
    return file;
}
