#pragma once
// Running the built vormex2 in a scratch directory and looking at what it left.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "samples/pictures.h"

// A fresh directory under the system's temporary directory, removed with everything
// in it when the holder goes.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string path;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    // Writes a file below the directory, creating its parent folders.
    void put(const std::string& name, const Bytes& bytes) const;
    void make_dir(const std::string& name) const;
};

enum class StandardInput { NULL_DEVICE, BYTES, CLOSED };

struct RunOptions {
    std::string cwd;                  // working directory of the run
    StandardInput input = StandardInput::NULL_DEVICE;
    Bytes input_bytes;                // for StandardInput::BYTES (a regular file)
    long file_size_limit = -1;        // RLIMIT_FSIZE in bytes, -1 for none
    bool interrupt_at_start = false;  // one Ctrl+C pending when the tool starts
    long failing_allocation = 0;      // n > 0: the allocation-seam build, whose n-th allocation fails
};

struct RunResult {
    std::string out;  // standard output, byte for byte
    int status = -1;  // exit status, or -1 when the tool did not exit normally
};

RunResult run_vormex2(const std::vector<std::string>& args, const RunOptions& options);

// The words of a command line (the binary, then args), and the argv that execv takes
// for them; the argv points into `words`, which must outlive it.
std::vector<std::string> command_words(const std::string& binary, const std::vector<std::string>& args);
std::vector<char*> exec_arguments(std::vector<std::string>& words);

// Reads a started run's standard output to its end from out_fd (and closes it), then
// waits for the child's exit.
RunResult collect_run(int out_fd, pid_t child);

// The everyday run: in `cwd`, standard input on the null device.
inline RunResult run_vormex2_in(const std::string& cwd, const std::vector<std::string>& args)
{
    RunOptions options;
    options.cwd = cwd;
    return run_vormex2(args, options);
}

// The bytes of a file, or nothing when it cannot be read.
std::optional<Bytes> read_file(const std::string& path);
bool file_exists(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> dir_names(const std::string& path);

// Our BMP files, read by our own reading of the format: header fields, the colour
// table and the pixel indices turned back to top row first.
struct BmpFile {
    uint32_t file_size = 0;
    uint32_t pixel_offset = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bits = 0;
    Bytes colour_table;  // 1024 bytes
    Picture picture;     // indices, top row first
};
std::optional<BmpFile> read_bmp(const std::string& path);

// The same file as an independent reader (stb_image) sees it: RGB, top row first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    Bytes rgb;
};
std::optional<DecodedImage> decode_with_stb(const std::string& path);

// The colour that a raw palette gives to an index, as R, G, B (c * 255 / 31).
void expected_rgb(const Bytes& raw_palette, uint8_t index, uint8_t rgb[3]);

// Checks that an independent reader sees the picture in the raw palette's colours.
// Returns an empty text when it does, else what differs.
std::string check_decoded(const std::string& bmp_path, const Picture& picture,
                          const Bytes& raw_palette);
