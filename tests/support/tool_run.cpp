/*
 * Runs the built program as a child process in surroundings set by RunOptions, collects what it
 * printed, and reads back the files it left. run_vormex2 prepares the input file, pipe and argv
 * before the fork, then leaves reading and waiting to collect_run. A child that cannot enter its
 * working directory exits with 126, and one whose execv returns with 127. BMP output can be judged
 * in two ways: by read_bmp's own strict parsing, and by check_decoded, which compares an
 * independent decoder's pixels with the raw palette.
 */
#include "tests/support/tool_run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

ScratchDir::ScratchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vormex2-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

ScratchDir::~ScratchDir()
{
    // With an error code the removal does not throw on a file system error, which in a destructor
    // would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void ScratchDir::put(const std::string& name, const Bytes& bytes) const
{
    const std::filesystem::path target = std::filesystem::path(path) / name;
    std::filesystem::create_directories(target.parent_path());
    write_file(target.string(), bytes);
}

void ScratchDir::make_dir(const std::string& name) const
{
    std::filesystem::create_directories(std::filesystem::path(path) / name);
}

RunResult run_vormex2(const std::vector<std::string>& args, const RunOptions& options)
{
    std::string input_file;
    if (options.input == StandardInput::BYTES) {
        char name[] = "/tmp/vormex2-stdin-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        close(fd);
        input_file = name;
        write_file(input_file, options.input_bytes);
    }
    int out_pipe[2];
    if (pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");

    std::vector<std::string> words = command_words(options.failing_allocation > 0 ? VORMEX2_SEAM_BINARY : VORMEX2_BINARY, args);
    std::vector<char*> argv = exec_arguments(words);

    const pid_t child = fork();
    if (child == 0) {
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        dup2(out_pipe[1], STDOUT_FILENO);
        close(out_pipe[0]);
        close(out_pipe[1]);
        if (options.input == StandardInput::CLOSED) {
            close(STDIN_FILENO);
        } else {
            const int in = open(options.input == StandardInput::BYTES ? input_file.c_str() : "/dev/null", O_RDONLY);
            dup2(in, STDIN_FILENO);
            // If descriptor 0 was free, open returns 0 itself, and closing it would leave the tool
            // without standard input.
            if (in != STDIN_FILENO) close(in);
        }
        if (options.file_size_limit >= 0) {
            const rlimit limit = {static_cast<rlim_t>(options.file_size_limit),
                                  static_cast<rlim_t>(options.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.failing_allocation > 0)
            setenv("VORMEX2_FAIL_ALLOCATION", std::to_string(options.failing_allocation).c_str(), 1);
        // An ignored signal stays ignored across exec, so a test runner that ignores SIGINT would
        // otherwise pass that on to the tool.
        signal(SIGINT, SIG_DFL);
        sigset_t mask;
        sigemptyset(&mask);
        if (options.interrupt_at_start) {
            // Blocked across exec, the press stays pending until the tool has its
            // handler in place: the same as a Ctrl+C typed during the first file.
            sigaddset(&mask, SIGINT);
            sigprocmask(SIG_SETMASK, &mask, nullptr);
            kill(getpid(), SIGINT);
        } else {
            sigprocmask(SIG_SETMASK, &mask, nullptr);
        }
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed a second time.
        _exit(127);
    }
    // The parent's own write end has to go before the reading starts: while it is open, the pipe
    // never reports its end and collect_run would wait forever.
    close(out_pipe[1]);
    RunResult result = collect_run(out_pipe[0], child);
    if (!input_file.empty()) unlink(input_file.c_str());
    return result;
}

std::vector<std::string> command_words(const std::string& binary, const std::vector<std::string>& args)
{
    std::vector<std::string> words = {binary};
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

std::vector<char*> exec_arguments(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

RunResult collect_run(int out_fd, pid_t child)
{
    RunResult result;
    char buffer[65536];
    // Reading comes before waiting because a pipe holds a limited amount: a child with more output
    // would block in its write while the parent sat in waitpid.
    for (;;) {
        const ssize_t got = read(out_fd, buffer, sizeof buffer);
        if (got > 0) result.out.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR) break;
    }
    close(out_fd);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::optional<Bytes> read_file(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    Bytes bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

bool file_exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::vector<std::string> dir_names(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

uint32_t le32(const Bytes& b, size_t at)
{
    // Only the top byte needs the cast: shifted by 24 as an int, 0x80 or more would not fit. Bytes
    // 36 04 00 00 give 0x436 = 1078.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace

std::optional<BmpFile> read_bmp(const std::string& path)
{
    const std::optional<Bytes> bytes = read_file(path);
    // The pixels are taken from byte 1078 on, behind 54 bytes of headers and 256 colours of 4
    // bytes, whatever pixel_offset says; a shorter file is refused before its fields are read.
    if (!bytes || bytes->size() < 1078 || (*bytes)[0] != 'B' || (*bytes)[1] != 'M') return std::nullopt;
    const Bytes& b = *bytes;
    BmpFile bmp;
    bmp.file_size = le32(b, 2);
    bmp.pixel_offset = le32(b, 10);
    bmp.width = static_cast<int32_t>(le32(b, 18));
    bmp.height = static_cast<int32_t>(le32(b, 22));
    bmp.bits = static_cast<uint16_t>(b[28] | (b[29] << 8));
    bmp.colour_table.assign(b.begin() + 54, b.begin() + 1078);
    if (bmp.width < 0 || bmp.height < 0) return std::nullopt;
    const size_t size = static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height);
    // Exactly one byte a pixel must follow, without row padding: a 6 x 2 picture needs 12 bytes,
    // and one padded to 8 a row is refused.
    if (b.size() != 1078 + size) return std::nullopt;
    bmp.picture = Picture{bmp.width, bmp.height, Bytes(size)};
    for (int32_t row = 0; row < bmp.height; ++row) {
        // The file holds the bottom row first: at 8 x 16, row 0 comes from 1078 + 15 * 8 = 1198.
        const auto from = b.begin() + 1078 + static_cast<size_t>(bmp.height - 1 - row) * bmp.width;
        std::copy(from, from + bmp.width, bmp.picture.pixels.begin() + static_cast<size_t>(row) * bmp.width);
    }
    return bmp;
}

void expected_rgb(const Bytes& raw_palette, uint8_t index, uint8_t rgb[3])
{
    // The high byte comes first and red sits in the low five bits: 7C 1F is 0x7C1F, which splits
    // into 31, 0, 31 and gives 255, 0, 255. The division rounds down: 16 becomes 4080 / 31 = 131.
    const unsigned value = raw_palette[2 * index] * 256u + raw_palette[2 * index + 1];
    rgb[0] = static_cast<uint8_t>((value & 31u) * 255u / 31u);
    rgb[1] = static_cast<uint8_t>(((value >> 5) & 31u) * 255u / 31u);
    rgb[2] = static_cast<uint8_t>(((value >> 10) & 31u) * 255u / 31u);
}

std::string check_decoded(const std::string& bmp_path, const Picture& picture, const Bytes& raw_palette)
{
    const std::optional<DecodedImage> decoded = decode_with_stb(bmp_path);
    if (!decoded) return "stb_image cannot read " + bmp_path;
    if (decoded->width != picture.width || decoded->height != picture.height)
        return "size " + std::to_string(decoded->width) + "x" + std::to_string(decoded->height);
    // The first difference ends the check, so the message names the topmost differing row and the
    // leftmost such pixel in it.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            uint8_t want[3];
            expected_rgb(raw_palette, picture.at(x, y), want);
            const uint8_t* got = &decoded->rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2])
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
        }
    }
    return "";
}
