// The tile-map renderer on the largest map of the size table, 80 x 56 cells
// (640 x 448 pixels), from the map walk to the closed BMP file:
//   render_tile_map_bench [--benchmark_filter=...]
//
// Maps, best to worst for the repeat search:
//   AllNew            every entry a new number: 4480 patterns read, no search
//   RepeatsOfFirst    one pattern, 4479 repeats found at entry 0
//   RepeatsOfLate     2240 new patterns, then 2240 repeats of the last of them, so a
//                     plain search walks 2240 entries for each
//   RepeatsNotPlaced  one new number above all, then 4479 repeats of numbers that no
//                     entry placed: a plain search walks all 4480 entries for each
// Each runs with the renderer's index ("Indexed") and with the plain search of the
// reference walk ("Plain").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "dos/path.h"
#include "run/conversion_state.h"
#include "run/picture_output.h"
#include "tilemap/renderer.h"

namespace {

constexpr int16_t WIDTH = 80;
constexpr int16_t HEIGHT = 56;
constexpr int16_t COUNT = WIDTH * HEIGHT;

MapEntry entry(uint32_t number)
{
    return MapEntry{
        0x00, {static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)}};
}

enum class MapKind { ALL_NEW, REPEATS_OF_FIRST, REPEATS_OF_LATE, REPEATS_NOT_PLACED };

std::vector<MapEntry> make_map(MapKind kind)
{
    std::vector<MapEntry> map;
    for (uint32_t i = 0; i < static_cast<uint32_t>(COUNT); ++i) {
        switch (kind) {
            case MapKind::ALL_NEW: map.push_back(entry(i)); break;
            case MapKind::REPEATS_OF_FIRST: map.push_back(entry(0)); break;
            case MapKind::REPEATS_OF_LATE: map.push_back(entry(i < 2240 ? i : 2239)); break;
            case MapKind::REPEATS_NOT_PLACED: map.push_back(entry(i == 0 ? 0xFFFFFF : i)); break;
        }
    }
    return map;
}

// A scratch directory for the pattern stream and the BMP, removed at exit.
struct BenchFiles {
    std::string dir;
    std::FILE* patterns = nullptr;
    BenchFiles()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/vormex2-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        patterns = std::fopen((dir + "/PATTERNS").c_str(), "w+b");
        if (patterns == nullptr) std::abort();
        std::vector<uint8_t> pattern_bytes(64);
        for (int p = 0; p < COUNT; ++p) {
            for (int b = 0; b < 64; ++b) pattern_bytes[b] = static_cast<uint8_t>(p * 7 + b);
            std::fwrite(pattern_bytes.data(), 1, 64, patterns);
        }
        std::fflush(patterns);
    }
    ~BenchFiles()
    {
        std::fclose(patterns);
        std::filesystem::remove_all(dir);
    }
};

BenchFiles& files()
{
    static BenchFiles instance;
    return instance;
}

void render(benchmark::State& state, MapKind kind, bool indexed)
{
    const std::vector<MapEntry> map = make_map(kind);
    std::vector<MapEntry> entries(map.size());
    // Upper-case already, as the naming rule makes it, so that every call writes the
    // same file name.
    ConversionState st;
    const PictureTarget target{upper_cased(files().dir + "/OUT.BMP"), st.palette, PictureFormat::BMP};
    for (auto _ : state) {
        std::memcpy(entries.data(), map.data(), map.size() * sizeof(MapEntry));
        std::rewind(files().patterns);
        const RenderedMap rendered = render_tile_map(
            st.run.allocation_fault, TileMapPicture{entries.data(), WIDTH, HEIGHT, COUNT, files().patterns},
            indexed ? RepeatSearch::INDEXED : RepeatSearch::LINEAR);
        if (rendered.outcome != RenderOutcome::RENDERED ||
            !write_picture(st, target, rendered.image.get(), WIDTH * 8, HEIGHT * 8))
            state.SkipWithError("render_tile_map failed");
        benchmark::DoNotOptimize(rendered.patterns_read);
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}

}  // namespace

BENCHMARK_CAPTURE(render, AllNew_Indexed, MapKind::ALL_NEW, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(render, AllNew_Plain, MapKind::ALL_NEW, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(render, RepeatsOfFirst_Indexed, MapKind::REPEATS_OF_FIRST, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(render, RepeatsOfFirst_Plain, MapKind::REPEATS_OF_FIRST, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(render, RepeatsOfLate_Indexed, MapKind::REPEATS_OF_LATE, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(render, RepeatsOfLate_Plain, MapKind::REPEATS_OF_LATE, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(render, RepeatsNotPlaced_Indexed, MapKind::REPEATS_NOT_PLACED, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(render, RepeatsNotPlaced_Plain, MapKind::REPEATS_NOT_PLACED, false)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
