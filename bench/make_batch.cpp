// Writes a benchmark batch of one mode with the project's sample generator:
//   make_batch MODE COUNT DIR [PER_FILE]   COUNT inputs (files, or sets of files)
//   make_batch MODE largest DIR            one input that holds the mode's largest image
//   make_batch MODE huge DIR               mode 3 or 4: one file of the most bytes a game
//                                          file holds (2000 records; 50 of the largest entries)
// DIR is created if needed. Base names are short enough that no two outputs of a batch
// share a name. PER_FILE is the number of records of a mode 3 file (default 5) or of
// entries of a mode 4 file (default 10).
//
// The patterns that name each input once: mode 0 *.CL, mode 1 ????CL.DAT (a set is
// named by its palette member; * would take the rest of the name), modes 2 to 4 *.*.
//
// The pictures come from a small pool drawn once and reused, so that a large batch is
// written quickly; what each file holds does not change what a conversion costs.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/indexed.h"
#include "format/size_tables.h"
#include "samples/indexed_files.h"
#include "samples/multi_sets.h"
#include "samples/packed_files.h"
#include "samples/pictures.h"
#include "samples/screen_records.h"
#include "samples/single_sets.h"
#include "samples/tile_sets.h"

namespace {

constexpr int POOL_SIZE = 8;
constexpr Drawing DRAWINGS[] = {Drawing::GRADIENT, Drawing::CHECKERBOARD, Drawing::RINGS, Drawing::STRIPES};

std::string numbered(char letter, int number, int digits)
{
    char name[16];
    std::snprintf(name, sizeof name, "%c%0*d", letter, digits, number);
    return name;
}

// Mode 3: files S0001.SCR ... of `records` screen records each.
void screen_batch(const std::string& dir, int count, int records)
{
    std::vector<Bytes> pool;
    for (int v = 0; v < POOL_SIZE; ++v)
        pool.push_back(screen_record(rainbow_palette(v), draw_picture(DRAWINGS[v % 4], 320, 224, v)));
    for (int f = 1; f <= count; ++f) {
        Bytes file;
        for (int r = 0; r < records; ++r) append(file, pool[(f + r) % POOL_SIZE]);
        write_file(dir + "/" + numbered('S', f, 4) + ".SCR", file);
    }
}

// Mode 4 entries in turn: 96 x 208; 96 x 224; 96 x 208 with 48 x 96 behind it; the
// largest entry, 96 x 208 with 48 x 266 behind it.
std::vector<IndexedEntry> indexed_entry_pool()
{
    std::vector<IndexedEntry> pool;
    const auto pixels = [](int width, int height, int variant) {
        return draw_picture(DRAWINGS[variant % 4], width, height, variant).pixels;
    };
    pool.push_back({rainbow_palette(0), pixels(96, 208, 0), 19968});
    pool.push_back({rainbow_palette(1), pixels(96, 224, 1), 21504});
    Bytes pair = pixels(96, 208, 2);
    append(pair, pixels(48, 96, 3));
    pool.push_back({rainbow_palette(2), pair, 24576});
    Bytes largest = pixels(96, 208, 4);
    append(largest, pixels(48, 266, 5));
    largest.resize(32767, 0);
    pool.push_back({rainbow_palette(3), largest, 32767});
    return pool;
}

// Mode 4: files I0001.IDX ... of `entries` entries each.
void indexed_batch(const std::string& dir, int count, int entries)
{
    const std::vector<IndexedEntry> pool = indexed_entry_pool();
    for (int f = 1; f <= count; ++f) {
        std::vector<IndexedEntry> file_entries;
        for (int e = 0; e < entries; ++e) file_entries.push_back(pool[(f + e) % pool.size()]);
        write_file(dir + "/" + numbered('I', f, 4) + ".IDX", indexed_file(file_entries));
    }
}

// Mode 0: sets P0001.CL/.A/.CG ... of scenery pictures, the sizes of the table in turn;
// every fifth set puts one skipped pattern in front of its own.
void single_set_batch(const std::string& dir, int count)
{
    const std::vector<CellSizeRow> sizes = cell_sizes_a_lookup_gives();
    std::vector<SingleSet> pool;
    for (size_t s = 0; s < sizes.size(); ++s)
        for (int v = 0; v < 2; ++v) {
            const Picture scene = tile_scene(sizes[s].width, sizes[s].height, v);
            pool.push_back(single_set(rainbow_palette(v), scene, (s + v) % 5 == 0 ? 2 : 0));
        }
    for (int f = 1; f <= count; ++f)
        write_single_set(dir, numbered('P', f, 4), pool[static_cast<size_t>(f - 1) % pool.size()]);
}

// Mode 1: sets M001CL.DAT, M001A.DAT, M001CG.DAT ... in turn of ten 36 x 18-cell
// images and of nine 40 x 28-cell ones: counts whose map members hold no block that is
// not converted.
void multi_set_batch(const std::string& dir, int count)
{
    std::vector<MultiSet> pool;
    for (int v = 0; v < 2; ++v) {
        std::vector<SetImage> small, large;
        for (int k = 0; k < 10; ++k)
            small.push_back({rainbow_palette(k + v), tile_scene(36, 18, k + v), k == 3 ? 2u : 0u});
        for (int k = 0; k < 9; ++k) {
            const Picture picture =
                k % 3 == 2 ? draw_picture(DRAWINGS[k % 4], 320, 224, k + v) : tile_scene(40, 28, k + v);
            large.push_back({rainbow_palette(k + v), picture, k == 4 ? 2u : 0u});
        }
        pool.push_back(multi_set(small));
        pool.push_back(multi_set(large));
    }
    for (int f = 1; f <= count; ++f)
        write_multi_set(dir, numbered('M', f, 3), ".DAT", pool[static_cast<size_t>(f - 1) % pool.size()]);
}

// A palette whose colour 0 is not black, as the second palette of a two-palette
// packed file must be.
Bytes second_packed_palette(int variant)
{
    Bytes raw = rainbow_palette(variant);
    raw[0] = 0x10;
    return raw;
}

// Mode 2: files K001.PAK ... in turn with one image and with two.
void packed_batch(const std::string& dir, int count)
{
    std::vector<Bytes> pool;
    for (int v = 0; v < 4; ++v) {
        pool.push_back(packed_one_palette({rainbow_palette(v), tile_scene(40, 28, v)}));
        pool.push_back(packed_two_palettes({rainbow_palette(v), draw_picture(DRAWINGS[v], 320, 224, v)},
                                           {second_packed_palette(v + 1), tile_scene(40, 28, v + 1), 2}));
    }
    for (int f = 1; f <= count; ++f)
        write_file(dir + "/" + numbered('K', f, 3) + ".PAK", pool[static_cast<size_t>(f - 1) % pool.size()]);
}

// The one input with the largest image a mode makes.
void largest_input(int mode, const std::string& dir)
{
    switch (mode) {
        case 0: {
            // 80 x 56 cells, every cell a new number: the most patterns read.
            TiledPicture tiles;
            tiles.columns = 80;
            tiles.rows = 56;
            for (uint32_t cell = 0; cell < 80 * 56; ++cell) {
                tiles.numbers.push_back(cell);
                tiles.attributes.push_back(0x00);
                Bytes pattern(64);
                for (size_t b = 0; b < pattern.size(); ++b) pattern[b] = static_cast<uint8_t>(cell * 7 + b);
                tiles.patterns.push_back(pattern);
            }
            write_single_set(dir, "LARGEST", single_set(rainbow_palette(0), tiles));
            break;
        }
        case 1:
            // 40 x 28 cells, most of them distinct.
            write_multi_set(dir, "BIG1", ".DAT",
                            multi_set({{rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)}}));
            break;
        case 2:
            write_file(dir + "/LARGEST.PAK",
                       packed_two_palettes({rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)},
                                           {second_packed_palette(1), draw_picture(Drawing::GRADIENT, 320, 224, 1)}));
            break;
        case 3:
            write_file(dir + "/LARGEST.SCR",
                       screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0)));
            break;
        case 4: {
            // The tallest picture (96 x 224) and the entry with the most pixel bytes.
            const std::vector<IndexedEntry> pool = indexed_entry_pool();
            write_file(dir + "/LARGEST.IDX", indexed_file({pool[1], pool[3]}));
            break;
        }
        default: throw std::invalid_argument("no batch for mode " + std::to_string(mode));
    }
}

// The one large game file of a mode: a screen file of 2000 records (147 MB), an
// indexed file of 50 entries of 96 x 208 and 48 x 32766 pixels (80 MB).
void huge_input(int mode, const std::string& dir)
{
    if (mode == 3) return screen_batch(dir, 1, 2000);
    if (mode != 4) throw std::invalid_argument("no huge input for mode " + std::to_string(mode));
    Bytes pixels = draw_picture(Drawing::RINGS, 96, 208, 0).pixels;
    append(pixels, draw_picture(Drawing::STRIPES, 48, NARROW_TALLEST, 1).pixels);
    std::vector<IndexedEntry> entries;
    for (int e = 0; e < 50; ++e)
        entries.push_back({rainbow_palette(e % 8), pixels, static_cast<uint32_t>(pixels.size())});
    write_file(dir + "/HUGE.IDX", indexed_file(entries));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fputs("usage: make_batch MODE COUNT|largest|huge DIR [PER_FILE]\n", stderr);
        return 2;
    }
    try {
        const int mode = std::stoi(argv[1]);
        const std::string what = argv[2];
        const std::string dir = argv[3];
        std::filesystem::create_directories(dir);
        if (what == "largest") {
            largest_input(mode, dir);
            return 0;
        }
        if (what == "huge") {
            huge_input(mode, dir);
            return 0;
        }
        const int count = std::stoi(what);
        const int per_file = argc == 5 ? std::stoi(argv[4]) : 0;
        switch (mode) {
            case 0: single_set_batch(dir, count); break;
            case 1: multi_set_batch(dir, count); break;
            case 2: packed_batch(dir, count); break;
            case 3: screen_batch(dir, count, per_file > 0 ? per_file : 5); break;
            case 4: indexed_batch(dir, count, per_file > 0 ? per_file : 10); break;
            default: throw std::invalid_argument("no batch for mode " + std::to_string(mode));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_batch: %s\n", error.what());
        return 1;
    }
    return 0;
}
