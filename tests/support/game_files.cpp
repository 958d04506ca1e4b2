/*
 * Generates game files for five modes from a seeded random generator. Each generator fills its
 * files with random bytes first and then writes over them only the structure that its mode needs,
 * so whatever is left between and behind stays noise. random_map supplies the map entries for
 * modes 0 to 2, and below picks the lengths and choices. All draws come from one generator passed
 * by reference, so adding, removing or reordering a draw changes every file that a seed gives from
 * there on.
 */
#include "tests/support/game_files.h"

#include <random>

#include "format/big_endian.h"
#include "format/indexed.h"
#include "format/sets.h"
#include "format/size_tables.h"
#include "format/tile_layout.h"
#include "samples/single_sets.h"

namespace {

using Random = std::mt19937;

Bytes random_bytes(Random& random, size_t count)
{
    Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

size_t below(Random& random, size_t bound)
{
    // The result lies in 0 to bound - 1. A bound of 0 gives 0 without a draw, which also avoids a
    // division by zero.
    return bound == 0 ? 0 : random() % bound;
}

// A map of `cells` entries in file order: mostly new numbers (some skipping numbers),
// repeats of earlier numbers (some never placed), entries marked placed already, the
// four attributes and now and then another value; the first entry skips a pattern one
// time in three.
Bytes random_map(Random& random, size_t cells)
{
    static const uint8_t attributes[] = {0x00, 0x40, 0x80, 0xC0};
    Bytes map;
    static const uint32_t firsts[] = {0, 1, 3};
    // Adding 0, 256 or 512 leaves the lowest byte of the mark as it is and varies only the bytes
    // above it.
    uint32_t last = random() % 3 == 0 ? static_cast<uint32_t>(SKIPPED_PATTERN_MARK + 256 * below(random, 3))
                                      : firsts[below(random, 3)];
    for (size_t i = 0; i < cells; ++i) {
        const size_t kind = below(random, 100);
        uint8_t attribute = attributes[below(random, 4)];
        uint32_t number = last;
        if (i == 0) {
            attribute = attributes[below(random, 4)];
        } else if (kind < 50) {
            // A new number is the next one, or in one case of four up to four further: after 7
            // comes 8, or at most 12. last follows it, so the numbers passed over remain as gaps.
            number = last + 1 + (random() % 4 == 0 ? static_cast<uint32_t>(below(random, 5)) : 0);
            last = number;
        } else if (kind < 92) {
            // Any number from 0 to last, so it can repeat a placed one or hit a gap that no entry
            // has placed.
            number = static_cast<uint32_t>(below(random, last + 1));
        } else if (kind < 97) {
            attribute = ENTRY_PLACED;
            // The number may run up to 7 beyond last, but last stays, so entries marked as placed
            // do not advance the numbering.
            number = static_cast<uint32_t>(below(random, last + 8));
        } else {
            attribute = static_cast<uint8_t>(random());
            number = static_cast<uint32_t>(below(random, last + 1));
        }
        // An entry is four bytes, the attribute and then the number in 24 bits, highest byte
        // first: 0x012345 is stored as 01 23 45.
        map.insert(map.end(), {attribute, static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8),
                               static_cast<uint8_t>(number)});
    }
    return map;
}

GeneratedGameFile single_set(Random& random)
{
    const std::vector<CellSizeRow> sizes = cell_sizes_a_lookup_gives();
    const CellSizeRow& size = sizes[below(random, sizes.size())];
    Bytes map = random_map(random, static_cast<size_t>(size.count));
    // At most three bytes follow the map, too few to form another entry.
    const Bytes trailing = random_bytes(random, below(random, 4));
    map.insert(map.end(), trailing.begin(), trailing.end());
    GeneratedGameFile file{"RAND.CL", {}};
    file.files["RAND.CL"] = random_bytes(random, 512 + below(random, 700));
    file.files["RAND.A"] = map;
    // The length may be anything from 0 up to 3999 bytes beyond 64 per cell, so patterns that the
    // map names can be cut off or absent.
    file.files["RAND.CG"] = random_bytes(random, below(random, 64 * static_cast<size_t>(size.count) + 4000));
    return file;
}

GeneratedGameFile multi_set(Random& random)
{
    const MapBlockRow& row = map_block_table[below(random, 4)];
    const size_t block_size = static_cast<size_t>(row.block_size);
    const size_t stride = sector_padded(block_size);
    Bytes maps = random_bytes(random, static_cast<size_t>(row.file_length));
    const size_t blocks = maps.size() / stride;
    // One to five pictures, but no more than there are whole blocks. If there were none, below
    // would give 0 and one picture would remain.
    const size_t images = 1 + below(random, std::min<size_t>(blocks, 5));
    // Every block gets a map, including those beyond the pictures counted above; the bytes between
    // block_size and stride stay random.
    for (size_t k = 0; k < blocks; ++k) {
        const Bytes map = random_map(random, block_size / 4);
        std::copy(map.begin(), map.end(), maps.begin() + static_cast<std::ptrdiff_t>(k * stride));
    }
    GeneratedGameFile file{"RANDCL.DAT", {}};
    // The last picture needs only the 512 bytes of its palette, not a whole record; up to 1535
    // random bytes may follow.
    file.files["RANDCL.DAT"] = random_bytes(random, PALETTE_RECORD_BYTES * (images - 1) + 512 + below(random, 1536));
    file.files["RANDA.DAT"] = maps;
    file.files["RANDCG.DAT"] = random_bytes(random, below(random, images * 40000));
    return file;
}

GeneratedGameFile packed(Random& random)
{
    // 10000 bytes always hold two maps even behind two palettes, as 1024 + 2 * 4480 = 9984.
    Bytes bytes = random_bytes(random, 10000 + below(random, 40000));
    // The layout, and the first palette not the end.
    if (random() % 2 == 0) bytes[512] = bytes[513] = 0;
    // One set bit keeps the first two bytes from both being zero.
    bytes[1] |= 1;
    // The palettes end after one to three pictures, or run on until the maps run out.
    const size_t ends_after = 1 + below(random, 4);
    // A draw of 4 writes no end. For 2, the bytes 1024, 1025, 1028 and 1029 become zero.
    if (ends_after <= 3) {
        for (const size_t at : {size_t{0}, size_t{1}, size_t{4}, size_t{5}}) bytes[512 * ends_after + at] = 0;
        if (ends_after == 1) bytes[512] = bytes[513] = 0;
    }
    // Maps whose walks take patterns of their own.
    const bool one_palette = bytes[512] == 0 && bytes[513] == 0;
    // The layout is read back from the bytes, not from the draw above, because an end after one
    // picture clears the same two bytes. The maps then begin at 512 instead of 1024.
    for (size_t k = 0; k < 2; ++k) {
        const size_t at = (one_palette ? 512 : 1024) + 4480 * k;
        if (at + 4480 > bytes.size()) break;
        // 1120 entries of four bytes fill the 4480. The bytes before 2054 are put back afterwards,
        // so a map at 512 keeps its first 1542 bytes as noise; the second map is never touched by
        // this.
        Bytes map = random_map(random, 1120);
        // Keep what tells the layout and ends the palettes.
        for (size_t b = 0; b < map.size(); ++b)
            if (at + b < 512 * 4 + 6) map[b] = bytes[at + b];
        std::copy(map.begin(), map.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return GeneratedGameFile{"RAND.PAK", {{"RAND.PAK", bytes}}};
}

GeneratedGameFile screens(Random& random)
{
    // None to two full lengths of 73728 plus a rest that can itself exceed one by 699 bytes, so
    // the file may be empty, end anywhere or carry extra data.
    const size_t length = 73728 * below(random, 3) + below(random, 73728 + 700);
    return GeneratedGameFile{"RAND.SCR", {{"RAND.SCR", random_bytes(random, length)}}};
}

GeneratedGameFile indexed(Random& random)
{
    Bytes bytes = random_bytes(random, 60000 + below(random, 100000));
    const size_t entries = 1 + below(random, 5);
    std::vector<uint32_t> palettes;
    for (size_t e = 0; e < entries; ++e) {
        // Now and then a palette that an entry before it has too.
        const uint32_t palette = !palettes.empty() && random() % 3 == 0
                                     ? palettes[below(random, palettes.size())]
                                     : static_cast<uint32_t>(below(random, bytes.size() - 512));
        palettes.push_back(palette);
        static const uint32_t sizes[] = {19968, 21504, 24576, 20064, 12000, 20000};
        const uint32_t size = random() % 4 == 0 ? static_cast<uint32_t>(below(random, 32768)) : sizes[below(random, 6)];
        // The picture may start at any byte, so it can overlap tables, palettes and other
        // pictures, or reach past the end of the file.
        put_be32(bytes.data() + image_table_entry_at(e), static_cast<uint32_t>(below(random, bytes.size())));
        put_be32(bytes.data() + image_table_entry_at(e) + 4, size);
        put_be32(bytes.data() + palette_table_entry_at(e), palette);
        put_be32(bytes.data() + palette_table_entry_at(e) + 4, INDEXED_PALETTE_SIZE);
    }
    uint32_t closing = static_cast<uint32_t>(random());
    // The entry behind the last must not carry the palette size, or it would look like one more
    // entry.
    if (closing == INDEXED_PALETTE_SIZE) closing = 0;
    put_be32(bytes.data() + palette_table_entry_at(entries) + 4, closing);
    return GeneratedGameFile{"RAND.IDX", {{"RAND.IDX", bytes}}};
}

}  // namespace

GeneratedGameFile random_game_file(int mode, uint32_t seed)
{
    // The mode is mixed in so that the same seed gives each mode its own sequence: seed 2 starts
    // mode 1 from 15839.
    Random random(seed * 7919u + static_cast<uint32_t>(mode));
    switch (mode) {
        case 0: return single_set(random);
        case 1: return multi_set(random);
        case 2: return packed(random);
        case 3: return screens(random);
        // Mode 4, and any other number as well, gives an indexed file.
        default: return indexed(random);
    }
}
