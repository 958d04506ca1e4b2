// Writes the project's sample data, one folder a mode, for the demo:
//   make_samples OUTDIR
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "samples/indexed_files.h"
#include "samples/multi_sets.h"
#include "samples/packed_files.h"
#include "samples/pictures.h"
#include "samples/screen_records.h"
#include "samples/single_sets.h"

namespace {

void make_mode0(const std::filesystem::path& dir)
{
    // A 40 x 28-cell scene whose cells mostly repeat, numbered from 2 so that one
    // skipped pattern stands in front of its own, with all four attribute values; and
    // an 80 x 56-cell one, whose map is stored in two strips.
    write_single_set(dir.string(), "SCENE",
                     single_set(rainbow_palette(0), tile_picture(tile_scene(40, 28, 0), 2, true)));
    write_single_set(dir.string(), "VISTA", single_set(rainbow_palette(2), tile_scene(80, 56, 1)));
}

void make_mode1(const std::filesystem::path& dir)
{
    // A set of three 40 x 28-cell images in a map member of nine blocks, the second
    // image with one skipped pattern in front of its own; and a set of four 36 x 18-cell
    // images in ten blocks.
    write_multi_set(dir.string(), "TITLE", ".DAT",
                    multi_set({{rainbow_palette(0), tile_scene(40, 28, 0)},
                               {rainbow_palette(1), tile_scene(40, 28, 1), 2},
                               {rainbow_palette(2), draw_picture(Drawing::RINGS, 320, 224, 2)}}));
    std::vector<SetImage> stage;
    for (int k = 0; k < 4; ++k) stage.push_back({rainbow_palette(3 + k), tile_scene(36, 18, 2 + k)});
    write_multi_set(dir.string(), "STAGE", ".DAT", multi_set(stage));
}

void make_mode2(const std::filesystem::path& dir)
{
    // A one-palette file and a two-palette one, whose second palette has a colour 0
    // that is not black, as the layout requires.
    write_file((dir / "ENDING.PAK").string(), packed_one_palette({rainbow_palette(4), tile_scene(40, 28, 3)}));
    Bytes second_palette = rainbow_palette(5);
    second_palette[0] = 0x10;  // colour 0 dark blue
    write_file((dir / "DUO.PAK").string(),
               packed_two_palettes({rainbow_palette(1), draw_picture(Drawing::CHECKERBOARD, 320, 224, 1)},
                                   {second_palette, tile_scene(40, 28, 4), 2}));
}

void make_mode3(const std::filesystem::path& dir)
{
    // A file of three screens and one of a single screen without its padding.
    Bytes shows;
    append(shows, screen_record(rainbow_palette(0), draw_picture(Drawing::GRADIENT, 320, 224, 0)));
    append(shows, screen_record(rainbow_palette(1), draw_picture(Drawing::CHECKERBOARD, 320, 224, 1)));
    append(shows, screen_record(rainbow_palette(2), draw_picture(Drawing::RINGS, 320, 224, 2)));
    write_file((dir / "SHOWS.SCR").string(), shows);
    write_file((dir / "STRIPES.SCR").string(),
               screen_record(rainbow_palette(3), draw_picture(Drawing::STRIPES, 320, 224, 0), false));
}

void make_mode4(const std::filesystem::path& dir)
{
    // One file whose entries cover the three sizes: a 96 x 208 picture, a 96 x 224
    // one, and a 96 x 208 one followed by 48 x 96 pixels read on from its last row.
    const Picture portrait = draw_picture(Drawing::RINGS, 96, 208, 0);
    const Picture tall = draw_picture(Drawing::GRADIENT, 96, 224, 1);
    const Picture wide = draw_picture(Drawing::CHECKERBOARD, 96, 208, 2);
    const Picture small = draw_picture(Drawing::STRIPES, 48, 96, 3);
    Bytes pair = wide.pixels;
    append(pair, small.pixels);
    const std::vector<IndexedEntry> entries = {
        {rainbow_palette(0), portrait.pixels, 19968},
        {rainbow_palette(1), tall.pixels, 21504},
        {rainbow_palette(2), pair, 24576},
    };
    write_file((dir / "GALLERY.IDX").string(), indexed_file(entries));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_samples OUTDIR\n", stderr);
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        const auto mode_dir = [&](int mode) {
            const std::filesystem::path dir = out / ("mode" + std::to_string(mode));
            std::filesystem::create_directories(dir);
            return dir;
        };
        make_mode0(mode_dir(0));
        make_mode1(mode_dir(1));
        make_mode2(mode_dir(2));
        make_mode3(mode_dir(3));
        make_mode4(mode_dir(4));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_samples: %s\n", error.what());
        return 1;
    }
    return 0;
}
