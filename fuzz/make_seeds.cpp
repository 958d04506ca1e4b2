// Writes the seed corpus of every harness from the project's sample generator, one
// folder a harness: make_seeds OUTDIR. Each seed is a small valid input of its mode
// (or, for the set harnesses, the members of one set as cut_set_members reads
// them), so that the fuzzer starts on the paths that convert images. Beside each
// folder, OUTDIR/<harness>.dict is the harness's dictionary for libFuzzer's -dict=:
// the values its input's fields take where the layout gives them a meaning (sizes
// that the tables know, offsets, markers), which random mutation seldom hits.
#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "encode/layouts.h"
#include "format/indexed.h"
#include "format/size_tables.h"
#include "format/tile_layout.h"
#include "fuzz/set_members.h"
#include "image/png_writer.h"
#include "samples/bmp_files.h"
#include "samples/indexed_files.h"
#include "samples/multi_sets.h"
#include "samples/packed_files.h"
#include "samples/pictures.h"
#include "samples/screen_records.h"
#include "samples/single_sets.h"
#include "samples/tile_sets.h"

namespace {

namespace fs = std::filesystem;

void write_seeds(const fs::path& out, const std::string& harness, const std::vector<Bytes>& seeds)
{
    const fs::path dir = out / harness;
    fs::create_directories(dir);
    for (size_t i = 0; i < seeds.size(); ++i) write_file((dir / ("seed-" + std::to_string(i + 1))).string(), seeds[i]);
}

Bytes set_seed(const SingleSet& set)
{
    return join_set_members(FuzzedSetMembers{set.palette, set.map, set.patterns});
}

std::vector<Bytes> single_set_seeds()
{
    return {
        set_seed(single_set(rainbow_palette(0), tile_scene(8, 8, 0))),
        set_seed(single_set(rainbow_palette(1), tile_picture(tile_scene(40, 28, 1), 2, true))),
        set_seed(single_set(rainbow_palette(2), tile_scene(29, 20, 2))),
        // Wider than 64 cells: the map in two strips.
        set_seed(single_set(rainbow_palette(3), draw_picture(Drawing::STRIPES, 640, 256, 0))),
    };
}

// The set's unused map blocks are left zero, so that the seed stores only the images'
// own blocks.
Bytes multi_set_seed(const std::vector<SetImage>& images)
{
    MultiSet set = multi_set(images);
    const size_t cells =
        static_cast<size_t>(images[0].picture.width / 8) * static_cast<size_t>(images[0].picture.height / 8);
    const size_t stride = sector_padded(4 * cells);  // a map block and its padding
    std::fill(set.maps.begin() + static_cast<long>(images.size() * stride), set.maps.end(), 0);
    return join_set_members(FuzzedSetMembers{set.palettes, set.maps, set.patterns});
}

std::vector<Bytes> multi_set_seeds()
{
    const SetImage small{rainbow_palette(0), tile_scene(36, 18, 0), 2};
    const SetImage small_again{rainbow_palette(1), tile_scene(36, 18, 1), 0};
    const SetImage screen{rainbow_palette(2), tile_scene(40, 28, 2), 0};
    return {multi_set_seed({small}), multi_set_seed({small, small_again}), multi_set_seed({screen})};
}

std::vector<Bytes> packed_seeds()
{
    const SetImage first{rainbow_palette(0), tile_scene(40, 28, 0), 0};
    SetImage second{rainbow_palette(1), tile_scene(40, 28, 1), 2};
    second.raw_palette[0] = 0x01;  // colour 0 of palette 2 tells the two-palette layout
    return {
        packed_one_palette(first),
        packed_two_palettes(first, second),
        packed_one_palette_chained(rainbow_palette(2), tile_scene(40, 28, 3)).file,
    };
}

std::vector<Bytes> screen_seeds()
{
    // One record without its padding, a record cut inside its patterns, and a record
    // followed by the palette of a second one.
    Bytes whole = screen_record(rainbow_palette(0), draw_picture(Drawing::GRADIENT, 320, 224, 0), false);
    Bytes cut = screen_record(rainbow_palette(1), draw_picture(Drawing::RINGS, 320, 224, 1), false);
    cut.resize(512 + 64 * 50);
    Bytes two = screen_record(rainbow_palette(2), draw_picture(Drawing::STRIPES, 320, 224, 2));
    append(two, rainbow_palette(3));
    return {whole, cut, two};
}

std::vector<Bytes> indexed_seeds()
{
    // The size fields that divide an entry differently, with little pixel data each
    // (what an entry does not hold is read past its end): one picture, the tall one,
    // two pictures, the largest second picture, and a field with bit 31 set.
    const Bytes rows = draw_picture(Drawing::CHECKERBOARD, 96, 4, 0).pixels;
    std::vector<IndexedEntry> entries;
    const uint32_t sizes[] = {19968, 21504, 24576, 20064, 32767, 0x80000000u};
    for (size_t i = 0; i < std::size(sizes); ++i)
        entries.push_back(IndexedEntry{rainbow_palette(static_cast<int>(i)), rows, sizes[i]});
    Bytes one_entry = indexed_file({entries[0]});
    return {indexed_file(entries), one_entry, indexed_file({entries[2]}, false)};
}

// The pack tool's harness takes a mode's game file behind a byte that names the mode:
// every driver harness's seeds, each under its mode.
std::vector<Bytes> pack_plan_seeds()
{
    std::vector<Bytes> seeds;
    const std::vector<Bytes> per_mode[] = {single_set_seeds(), multi_set_seeds(), packed_seeds(), screen_seeds(),
                                           indexed_seeds()};
    for (uint8_t mode = 0; mode < std::size(per_mode); ++mode)
        for (const Bytes& file : per_mode[mode]) {
            Bytes seed = {mode};
            seed.insert(seed.end(), file.begin(), file.end());
            seeds.push_back(seed);
        }
    return seeds;
}

Bytes words(const std::vector<std::string>& texts, uint8_t flags, uint8_t number)
{
    Bytes input = {flags, number};
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) input.push_back(0);
        input.insert(input.end(), texts[i].begin(), texts[i].end());
    }
    return input;
}

std::vector<Bytes> path_seeds()
{
    return {
        words({"*.SCR", "-M3"}, 1, 1),
        words({"*.*", "-M0", "OUT"}, 1, 12),
        words({"-m1", "TITLECL.DAT"}, 1, 3),
        words({"\x95\x5C*.*", "-M2"}, 1, 7),
        words({"\x83\x41.cl", "-M0", "D:"}, 1, 1),
        words({"??.SCR", "/M4", "*.IDX"}, 5, 10),
        words({"C:\\DATA\\*.CL", "D:\\OUT\\"}, 2, 2),
        words({"..\\..\\X.SCR", "a/b/../c/"}, 4, 99),
        words({"SP ACE.SCR", "-M3"}, 1, 1),
        words({std::string(300, 'A') + ".SCR", std::string(270, 'B') + "\\"}, 2, 5),
    };
}

// BMP files in the forms the reader takes: as the converter writes them, top-down,
// with short colour tables, with the older and newer header sizes.
std::vector<Bytes> bmp_seeds()
{
    Bytes colour_table(1024);
    for (size_t i = 0; i < colour_table.size(); ++i) colour_table[i] = static_cast<uint8_t>(i * 7);
    const Picture small = draw_picture(Drawing::CHECKERBOARD, 16, 8, 0);
    const Picture odd = draw_picture(Drawing::STRIPES, 13, 5, 1);  // rows padded to 4 bytes
    std::vector<Bytes> seeds;
    for (const BmpForm& form : {BmpForm{}, BmpForm{40, true, 256}, BmpForm{40, false, 16}, BmpForm{12, false, 256},
                                BmpForm{124, true, 2}, BmpForm{108, false, 256}})
        seeds.push_back(bmp_file_bytes(small, colour_table, form));
    seeds.push_back(bmp_file_bytes(odd, colour_table));
    seeds.push_back(bmp_file_bytes(draw_picture(Drawing::RINGS, 320, 224, 2), colour_table));
    return seeds;
}

// A PNG file of samples as stored (rows begun on a byte), written by libspng.
Bytes spng_seed(uint32_t width, uint32_t height, uint8_t bits, uint8_t colour_type, bool interlaced,
                const Bytes& samples)
{
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr = {width, height, bits, colour_type, 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)};
    spng_set_ihdr(ctx, &ihdr);
    spng_plte plte = {};
    plte.n_entries = 1u << (bits < 8 ? bits : 8);
    for (uint32_t i = 0; i < plte.n_entries; ++i)
        plte.entries[i] = {static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i), 255};
    if (colour_type == SPNG_COLOR_TYPE_INDEXED) spng_set_plte(ctx, &plte);
    Bytes file;
    size_t size = 0;
    int error = 0;
    if (spng_encode_image(ctx, samples.data(), samples.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE) == 0)
        if (void* bytes = spng_get_png_buffer(ctx, &size, &error)) {
            file.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
            std::free(bytes);
        }
    spng_ctx_free(ctx);
    return file;
}

// PNG files: the converter's own (8-bit indexed), then the other colour types and bit
// depths the reader takes or refuses, interlaced and not.
std::vector<Bytes> png_seeds()
{
    Bytes colour_table(1024);
    for (size_t i = 0; i < colour_table.size(); ++i) colour_table[i] = static_cast<uint8_t>(i * 7);
    std::vector<Bytes> seeds;
    for (const Picture& picture :
         {draw_picture(Drawing::CHECKERBOARD, 16, 8, 0), draw_picture(Drawing::RINGS, 96, 64, 1)}) {
        std::FILE* stream = std::tmpfile();
        if (stream == nullptr) continue;
        write_png(stream, colour_table.data(), picture.pixels.data(), static_cast<int16_t>(picture.width),
                  static_cast<int16_t>(picture.height));
        Bytes file(static_cast<size_t>(std::ftell(stream)));
        std::rewind(stream);
        if (std::fread(file.data(), 1, file.size(), stream) == file.size()) seeds.push_back(file);
        std::fclose(stream);
    }
    const struct {
        uint8_t bits, colour_type, channels;
        bool interlaced;
    } kinds[] = {
        {1, 3, 1, true}, {2, 3, 1, false}, {4, 3, 1, true}, {2, 0, 1, true},   {8, 0, 1, false},
        {8, 4, 2, true}, {8, 2, 3, false}, {8, 6, 4, true}, {16, 2, 3, false},
    };
    const uint32_t width = 13, height = 9;
    for (const auto& kind : kinds) {
        const size_t row_bytes = (width * kind.bits * kind.channels + 7) / 8;
        Bytes samples(row_bytes * height);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37 | (i % 4 == 3 ? 0xFF : 0));
        seeds.push_back(spng_seed(width, height, kind.bits, kind.colour_type, kind.interlaced, samples));
    }
    return seeds;
}

// A dictionary: one quoted entry a line, every byte written as \xNN.
void write_dictionary(const fs::path& out, const std::string& harness, const std::set<Bytes>& entries)
{
    std::ofstream file(out / (harness + ".dict"));
    for (const Bytes& entry : entries) {
        file << '"';
        for (const uint8_t byte : entry) {
            const char digits[] = "0123456789abcdef";
            file << "\\x" << digits[byte >> 4] << digits[byte & 15];
        }
        file << "\"\n";
    }
    if (!file) throw std::runtime_error("cannot write the dictionary of " + harness);
}

Bytes little_endian(uint32_t value, size_t bytes)
{
    Bytes field;
    for (size_t i = 0; i < bytes; ++i) field.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return field;
}

Bytes big_endian(uint32_t value, size_t bytes)
{
    Bytes field = little_endian(value, bytes);
    return Bytes(field.rbegin(), field.rend());
}

Bytes text(const std::string& word)
{
    return Bytes(word.begin(), word.end());
}

// Map entries: one marked as placed before the walk, and the first entry whose
// pattern number ends in byte 2, which skips the pattern in front.
std::set<Bytes> map_entry_words()
{
    return {Bytes{ENTRY_PLACED, 0, 0, 0}, Bytes{ENTRY_PLACED, 0, 0, 2}, Bytes{0, 0, 0, 2}};
}

// The set header's 3-byte lengths (a palette, a member that does not exist, the
// lengths of the map member that the tables know) and its 2-byte stored counts.
std::set<Bytes> set_words(bool multi_image)
{
    std::set<Bytes> words = map_entry_words();
    words.insert(little_endian(512, 3));
    words.insert(little_endian(512, 2));
    words.insert(little_endian(0xFFFFFF, 3));
    if (multi_image) {
        words.insert(little_endian(2048, 3));
        for (const MapBlockRow& row : map_block_table)
            if (row.file_length != 0) words.insert(little_endian(static_cast<uint32_t>(row.file_length), 3));
    } else {
        for (const CellSizeRow& row : cell_size_table)
            if (row.count != 0) words.insert(little_endian(4 * static_cast<uint32_t>(row.count), 3));
    }
    return words;
}

// The indexed tables' big-endian fields: the palette size, the tables' offsets, and
// the size fields on either side of each change in what an entry holds (one picture,
// two, the tall one, none that can be converted), found by the driver's own rule.
std::set<Bytes> indexed_words()
{
    std::set<Bytes> words = {big_endian(512, 4), big_endian(INDEXED_IMAGE_TABLE_AT, 4),
                             big_endian(INDEXED_PALETTE_TABLE_AT, 4)};
    const auto holds = [](uint32_t size) {
        const EntryPictures pictures = pictures_for_entry_size(size);
        return std::tuple(pictures.supported, pictures.first_height, pictures.second_height > 0);
    };
    for (uint32_t size = 1; size < (uint32_t{1} << 22); ++size) {
        if (holds(size) == holds(size - 1)) continue;
        words.insert(big_endian(size - 1, 4));
        words.insert(big_endian(size, 4));
    }
    return words;
}

// Command-line words and the parts of names that the rules treat apart.
std::set<Bytes> path_words()
{
    std::set<Bytes> words;
    for (const char* word :
         {"-M0", "-M1",  "-M2",  "-M3",  "-M4",  "/M",     "-m",       "*",        "?",        "*.*", ".",   "..",
          "\\",  "/",    ":",    "C:",   "D:",   "LIST\\", "SUB.SCR",  "CL",       "CG",       "A",   ".CL", ".A",
          ".CG", ".DAT", ".SCR", ".IDX", ".PAK", ".BMP",   "\x95\x5C", "\x83\x41", "\x81\x40", " "})
        words.insert(text(word));
    words.insert(Bytes{0});  // the separator of the words
    return words;
}

// The BMP headers' fields: the magic, the header sizes, planes, bits a pixel, the
// pixel offset of the converter's files, a full colour table, a negative height.
std::set<Bytes> bmp_words()
{
    std::set<Bytes> words = {text("BM"),
                             little_endian(1, 2),
                             little_endian(8, 2),
                             little_endian(1078, 4),
                             little_endian(256, 4),
                             little_endian(0xFFFFFFFF, 4)};
    for (const uint32_t header : {12, 40, 52, 56, 64, 108, 124}) words.insert(little_endian(header, 4));
    return words;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_seeds OUTDIR\n", stderr);
        return 2;
    }
    try {
        const fs::path out = argv[1];
        write_seeds(out, "fuzz_set", single_set_seeds());
        write_seeds(out, "fuzz_multi_set", multi_set_seeds());
        write_seeds(out, "fuzz_packed", packed_seeds());
        write_seeds(out, "fuzz_screens", screen_seeds());
        write_seeds(out, "fuzz_indexed", indexed_seeds());
        write_seeds(out, "fuzz_paths", path_seeds());
        write_seeds(out, "fuzz_pack_plan", pack_plan_seeds());
        write_seeds(out, "fuzz_bmp_reader", bmp_seeds());
        write_seeds(out, "fuzz_png_reader", png_seeds());
        // A screen file has no fields: palettes and patterns, nothing that is compared.
        write_dictionary(out, "fuzz_set", set_words(false));
        write_dictionary(out, "fuzz_multi_set", set_words(true));
        write_dictionary(out, "fuzz_packed", map_entry_words());
        write_dictionary(out, "fuzz_indexed", indexed_words());
        write_dictionary(out, "fuzz_paths", path_words());
        write_dictionary(out, "fuzz_bmp_reader", bmp_words());
        std::set<Bytes> pack_plan_words = set_words(true);
        pack_plan_words.merge(set_words(false));
        pack_plan_words.merge(indexed_words());
        write_dictionary(out, "fuzz_pack_plan", pack_plan_words);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
