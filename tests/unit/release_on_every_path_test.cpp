// Every driver, on every path it can end by: after it returns, no stream slot of
// the run state is open and the process holds no more file descriptors than
// before. The paths: a whole conversion, missing and broken inputs, an output that
// cannot be created, a BMP cut short by a file size limit, a Ctrl+C between images,
// and a failure of each block the conversion takes, one after another.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <sys/resource.h>
#endif

#include "modes/drivers.h"
#include "platform/console.h"
#include "samples/indexed_files.h"
#include "samples/multi_sets.h"
#include "samples/packed_files.h"
#include "samples/screen_records.h"
#include "samples/single_sets.h"
#include "tests/support/expected_text.h"
#include "tests/support/in_process.h"

namespace {

// The process's open files: its descriptors, or on Windows its handles.
size_t open_descriptors()
{
#if defined(_WIN32)
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    return handles;
#else
    size_t count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return 0;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count - 1;  // the listing's own
#endif
}

enum class Hazard {
    NONE,
    FILE_SIZE_LIMIT,  // 20000 bytes: every BMP of a screen is cut short
    CTRL_C,           // one Ctrl+C pending when the driver starts
};

// Calls the driver on dir/name, sources and outputs in dir (or in `destination`
// below it), with `fault` staged, and checks what it leaves behind. Returns what it
// printed.
std::string run_and_check(Driver driver, const ScratchDir& dir, const std::string& name, [[maybe_unused]] Hazard hazard,
                          const std::string& what, const std::string& destination = "",
                          const AllocationFault& fault = {})
{
    ConversionState st;
    point_at(st, dir, destination);
    st.run.allocation_fault = fault;
    std::string path = dir / name;

    const size_t before = open_descriptors();
#if !defined(_WIN32)
    rlimit saved_limit = {};
    getrlimit(RLIMIT_FSIZE, &saved_limit);
#endif
    ::testing::internal::CaptureStdout();
#if !defined(_WIN32)
    if (hazard == Hazard::FILE_SIZE_LIMIT) {
        const rlimit limit = {20000, saved_limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (hazard == Hazard::CTRL_C) std::raise(SIGINT);
#endif
    driver(st, path);
#if !defined(_WIN32)
    setrlimit(RLIMIT_FSIZE, &saved_limit);
#endif
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    while (read_console_key(st.run.keys) == 3) {}  // a press the driver did not take must not reach the next case

    EXPECT_TRUE(slots_closed(st)) << what;
    // Every descriptor is closed but those the run keeps: the output directories'.
    size_t kept = 0;
    for (const auto& [directory, fd] : st.run.files.output_directories.descriptors) kept += fd >= 0 ? 1 : 0;
    EXPECT_EQ(open_descriptors(), before + kept) << what;
    return out;
}

// Fails each kind of block the conversions take, its first to its fourth, one at a
// time (a failure that is never reached changes nothing).
void check_every_allocation(Driver driver, const ScratchDir& dir, const std::string& name)
{
    for (BlockUse use : {BlockUse::MAP_ROW_ORDER, BlockUse::MAP_FILE_ORDER, BlockUse::RENDER_WORK,
                         BlockUse::REPEAT_INDEX, BlockUse::SHEET_PIXELS, BlockUse::BITMAP_PIXELS})
        for (int occurrence = 1; occurrence <= 4; ++occurrence)
            run_and_check(driver, dir, name, Hazard::NONE,
                          name + " block " + std::to_string(static_cast<int>(use)) + " #" + std::to_string(occurrence),
                          "", AllocationFault{use, occurrence, 0});
}

struct InputCase {
    std::string what;
    std::function<void(const ScratchDir&)> write;
    std::string name;  // the input the driver is called with
};

// Each case in a fresh directory: as it is, with its output directory missing, with
// the file size limit and with Ctrl+C; then every allocation failure.
void check_driver(Driver driver, const std::vector<InputCase>& cases)
{
    platform_init();  // the Ctrl+C counter, and SIGXFSZ ignored
    for (const InputCase& c : cases) {
        ScratchDir dir;
        c.write(dir);
        run_and_check(driver, dir, c.name, Hazard::NONE, c.what);
        run_and_check(driver, dir, c.name, Hazard::NONE, c.what + ", no output directory", "missing/");
#if !defined(_WIN32)  // Windows has no file size limit, and Ctrl+C is an event of a console the test lacks
        run_and_check(driver, dir, c.name, Hazard::FILE_SIZE_LIMIT, c.what + ", file size limit");
        run_and_check(driver, dir, c.name, Hazard::CTRL_C, c.what + ", Ctrl+C");
#endif
        check_every_allocation(driver, dir, c.name);
    }
}

Picture scene(int variant)
{
    return tile_scene(40, 28, variant);
}

Bytes lit_palette(int variant)
{
    Bytes raw = rainbow_palette(variant);
    raw[1] = 0x21;  // colour 0 not black: a palette that can stand second in a packed file
    return raw;
}

void nothing(const ScratchDir&) {}

void write_without(const ScratchDir& dir, const SingleSet& set, const char* member)
{
    write_single_set(dir.path, "S", set);
    std::remove((dir / member).c_str());
}

TEST(ReleaseOnEveryPath, SingleSets)
{
    const SingleSet set = single_set(rainbow_palette(0), scene(0));
    const SingleSet wide = single_set(rainbow_palette(1), tile_scene(80, 56, 1));
    check_driver(convert_set,
                 {
                     {"a whole set", [&](const ScratchDir& d) { write_single_set(d.path, "S", set); }, "S.CL"},
                     {"a set in two strips", [&](const ScratchDir& d) { write_single_set(d.path, "S", wide); }, "S.A"},
                     {"no palette member", [&](const ScratchDir& d) { write_without(d, set, "S.CL"); }, "S.CG"},
                     {"no map member", [&](const ScratchDir& d) { write_without(d, set, "S.A"); }, "S.CL"},
                     {"no pattern member", [&](const ScratchDir& d) { write_without(d, set, "S.CG"); }, "S.CL"},
                     {"a map of no known size",
                      [&](const ScratchDir& d) {
                          write_single_set(d.path, "S", {set.palette, Bytes(999, 7), {}});
                      },
                      "S.CL"},
                     {"a short palette",
                      [&](const ScratchDir& d) {
                          write_single_set(d.path, "S", {Bytes(100, 1), set.map, {}});
                      },
                      "S.CL"},
                     {"an extension of no member", [&](const ScratchDir& d) { d.put("S.TXT", Bytes(10)); }, "S.TXT"},
                     {"nothing there", nothing, "S.CL"},
                 });
}

TEST(ReleaseOnEveryPath, MultiImageSets)
{
    const MultiSet set = multi_set({{rainbow_palette(0), scene(0)}, {rainbow_palette(1), scene(1), 2}});
    MultiSet odd = set;
    odd.maps.push_back(0);
    MultiSet few_blocks = set;
    few_blocks.maps.resize(6144);
    check_driver(
        convert_multi_set,
        {
            {"a whole set", [&](const ScratchDir& d) { write_multi_set(d.path, "S", ".D", set); }, "SCL.D"},
            {"named by its pattern member", [&](const ScratchDir& d) { write_multi_set(d.path, "S", ".D", set); },
             "SCG.D"},
            {"a map of no known length", [&](const ScratchDir& d) { write_multi_set(d.path, "S", ".D", odd); },
             "SCL.D"},
            {"fewer map blocks than palettes",
             [&](const ScratchDir& d) { write_multi_set(d.path, "S", ".D", few_blocks); }, "SCL.D"},
            {"no map member",
             [&](const ScratchDir& d) {
                 write_multi_set(d.path, "S", ".D", set);
                 std::remove((d / "SA.D").c_str());
             },
             "SCL.D"},
            {"no pattern member",
             [&](const ScratchDir& d) {
                 write_multi_set(d.path, "S", ".D", set);
                 std::remove((d / "SCG.D").c_str());
             },
             "SCL.D"},
            {"the map member named", [&](const ScratchDir& d) { write_multi_set(d.path, "S", ".D", set); }, "SA.D"},
            {"nothing there", nothing, "SCL.D"},
        });
}

TEST(ReleaseOnEveryPath, PackedFiles)
{
    const Bytes two = packed_two_palettes({lit_palette(0), scene(0)}, {lit_palette(1), scene(1), 2});
    check_driver(convert_packed,
                 {
                     {"two images", [&](const ScratchDir& d) { d.put("P.PAK", two); }, "P.PAK"},
                     {"one image",
                      [&](const ScratchDir& d) {
                          d.put("P.PAK", packed_one_palette({lit_palette(2), scene(2)}));
                      },
                      "P.PAK"},
                     {"cut inside its first map block",
                      [&](const ScratchDir& d) { d.put("P.PAK", Bytes(two.begin(), two.begin() + 3000)); }, "P.PAK"},
                     {"shorter than a palette", [&](const ScratchDir& d) { d.put("P.PAK", Bytes(300, 9)); }, "P.PAK"},
                     {"nothing there", nothing, "P.PAK"},
                 });
}

TEST(ReleaseOnEveryPath, ScreenFiles)
{
    Bytes two = screen_record(rainbow_palette(0), draw_picture(Drawing::RINGS, 320, 224, 0));
    append(two, screen_record(rainbow_palette(1), draw_picture(Drawing::STRIPES, 320, 224, 1)));
    check_driver(convert_screens,
                 {
                     {"two records", [&](const ScratchDir& d) { d.put("S.SCR", two); }, "S.SCR"},
                     {"cut inside a record",
                      [&](const ScratchDir& d) { d.put("S.SCR", Bytes(two.begin(), two.begin() + 5000)); }, "S.SCR"},
                     {"empty", [&](const ScratchDir& d) { d.put("S.SCR", {}); }, "S.SCR"},
                     {"nothing there", nothing, "S.SCR"},
                 });
}

TEST(ReleaseOnEveryPath, IndexedFiles)
{
    const Bytes tall = draw_picture(Drawing::CHECKERBOARD, 96, 208, 0).pixels;
    Bytes pair = draw_picture(Drawing::RINGS, 96, 208, 1).pixels;
    append(pair, draw_picture(Drawing::STRIPES, 48, 96, 2).pixels);
    const Bytes file = indexed_file({{rainbow_palette(0), tall, 19968}, {rainbow_palette(1), pair, 24576}});
    IndexedEntry far_palette{{}, tall, 19968};
    far_palette.palette_offset = 0x7FFFFFF0u;                  // past the end: a short palette
    IndexedEntry huge{rainbow_palette(3), tall, 0xFFFFFFFFu};  // a second picture too tall to store
    check_driver(
        convert_indexed,
        {
            {"three pictures", [&](const ScratchDir& d) { d.put("I.IDX", file); }, "I.IDX"},
            {"a palette past the end", [&](const ScratchDir& d) { d.put("I.IDX", indexed_file({far_palette})); },
             "I.IDX"},
            {"an entry too large", [&](const ScratchDir& d) { d.put("I.IDX", indexed_file({huge})); }, "I.IDX"},
            {"shorter than its first palette entry", [&](const ScratchDir& d) { d.put("I.IDX", Bytes(503, 0)); },
             "I.IDX"},
            {"nothing there", nothing, "I.IDX"},
        });
}

}  // namespace
