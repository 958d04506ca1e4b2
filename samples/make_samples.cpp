// Writes the project's sample data, one folder a mode, for the demo:
//   make_samples OUTDIR
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "samples/pictures.h"
#include "samples/screen_records.h"

namespace {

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
        make_mode3(mode_dir(3));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_samples: %s\n", error.what());
        return 1;
    }
    return 0;
}
