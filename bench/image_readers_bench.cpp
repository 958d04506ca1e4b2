// The screen-record reader and the palette conversion:
//   image_readers_bench [--benchmark_filter=...]
//
//   read_tile_sheet   one 40 x 28 record's patterns from a file stream to the closed
//                     320 x 224 BMP file, as mode 3 reads every record
//   convert_palette   one raw palette into a colour table, in place
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "dos/path.h"
#include "image/palette.h"
#include "modes/screens.h"
#include "run/conversion_state.h"
#include "run/picture_output.h"

namespace {

constexpr int16_t COLUMNS = 40;
constexpr int16_t ROWS = 28;
constexpr long SHEET_BYTES = 64L * COLUMNS * ROWS;

// A scratch directory with one record's patterns, removed at exit.
struct SheetFiles {
    std::string dir;
    std::FILE* patterns = nullptr;
    SheetFiles()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/vormex2-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        patterns = std::fopen((dir + "/SHEET").c_str(), "w+b");
        if (patterns == nullptr) std::abort();
        for (long b = 0; b < SHEET_BYTES; ++b) std::fputc(static_cast<int>((b * 13) & 0xFF), patterns);
        std::fflush(patterns);
    }
    ~SheetFiles()
    {
        std::fclose(patterns);
        std::filesystem::remove_all(dir);
    }
};

SheetFiles& files()
{
    static SheetFiles instance;
    return instance;
}

void read_tile_sheet_bench(benchmark::State& state)
{
    // Upper-case already, as the naming rule makes it.
    ConversionState st;
    const PictureTarget target{upper_cased(files().dir + "/OUT.BMP"), st.palette, PictureFormat::BMP};
    for (auto _ : state) {
        std::rewind(files().patterns);
        const Block pixels = read_tile_sheet(st.run.allocation_fault, files().patterns, COLUMNS, ROWS);
        if (!pixels || !write_picture(st, target, pixels.get(), COLUMNS * 8, ROWS * 8))
            state.SkipWithError("read_tile_sheet failed");
    }
    state.SetBytesProcessed(state.iterations() * SHEET_BYTES);
}

void convert_palette_bench(benchmark::State& state)
{
    uint8_t raw[512];
    for (int i = 0; i < 512; ++i) raw[i] = static_cast<uint8_t>(i * 37 + 11);
    uint8_t palette[1024];
    for (auto _ : state) {
        std::memcpy(palette, raw, sizeof raw);
        convert_palette(palette);
        benchmark::DoNotOptimize(palette);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(read_tile_sheet_bench)->Name("read_tile_sheet/40x28")->Unit(benchmark::kMicrosecond);
BENCHMARK(convert_palette_bench)->Name("convert_palette");

BENCHMARK_MAIN();
