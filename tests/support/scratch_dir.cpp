#include "tests/support/scratch_dir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "tests/support/expected_text.h"

namespace fs = std::filesystem;

// The tests name files as the tool does, by their bytes; on Windows those bytes are code
// page 932 text, which the file system holds as UTF-16. A Windows tool run here through
// Wine sees the names of this host's files through Wine's Unix code page, UTF-8: a name
// of code page 932 text is made here as its UTF-8 text, so that the tool sees those
// characters (and a text that is no code page 932 is used as it is).
std::string host_text(const std::string& text)
{
#if defined(VORMEX2_TOOL_ON_WINDOWS)
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return text;
    return converted_from_cp932(text).value_or(text);
#else
    return text;
#endif
}

fs::path host_path_of(const std::string& text)
{
#if defined(_WIN32)
    if (text.empty()) return fs::path();
    const int length = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(932, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(932, 0, text.data(), length, wide.data(), units);
    return fs::path(wide);
#else
    return fs::path(host_text(text));
#endif
}

std::string text_of(const fs::path& path)
{
#if defined(_WIN32)
    const std::wstring& wide = path.native();
    if (wide.empty()) return std::string();
    const int length = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(932, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(932, 0, wide.data(), length, text.data(), bytes, nullptr, nullptr);
    return text;
#elif defined(VORMEX2_TOOL_ON_WINDOWS)
    const std::string name = path.string();
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return name;
    return converted_to_cp932(name).value_or(name);
#else
    return path.string();
#endif
}

ScratchDir::ScratchDir()
{
    // vormex2-test- and six random letters or digits, created where no entry is yet
    // ($TMPDIR, else the system's temporary directory).
    const fs::path tmp = fs::temp_directory_path();
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<size_t> pick(0, sizeof LETTERS - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "vormex2-test-";
        for (int i = 0; i < 6; ++i) name += LETTERS[pick(random)];
        const fs::path candidate = tmp / name;
        if (fs::create_directory(candidate)) {
            path = text_of(candidate);
            return;
        }
    }
    throw std::runtime_error("no scratch directory could be created");
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    fs::remove_all(host_path_of(path), ignored);
}

void ScratchDir::put(const std::string& name, const Bytes& bytes) const
{
    const fs::path target = host_path_of(path) / host_path_of(name);
    fs::create_directories(target.parent_path());
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path + "/" + name);
}

void ScratchDir::make_dir(const std::string& name) const
{
    fs::create_directories(host_path_of(path) / host_path_of(name));
}

std::optional<Bytes> read_file(const std::string& path)
{
    std::ifstream file(host_path_of(path), std::ios::binary);
    if (!file) return std::nullopt;
    Bytes bytes;
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0)
        bytes.insert(bytes.end(), buffer, buffer + file.gcount());
    return bytes;
}

bool file_exists(const std::string& path)
{
    return fs::exists(host_path_of(path));
}

std::vector<std::string> dir_names(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(host_path_of(path)))
        names.push_back(text_of(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

void remove_bmp_files(const ScratchDir& dir)
{
    for (const std::string& name : dir_names(dir.path))
        if (name.find(".BMP") != std::string::npos) std::remove((dir / name).c_str());
}

std::FILE* stream_refusing_writes()
{
#if defined(_WIN32)
    return std::fopen("NUL", "rb");
#else
    return std::fopen("/dev/null", "rb");
#endif
}
