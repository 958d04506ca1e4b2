#pragma once
// Scratch directories for the tests, and reading back what a run left in them.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// Every path and name here is the tool's text for it: bytes on POSIX, code page 932
// text on Windows (held as UTF-16 by the file system).
std::filesystem::path host_path_of(const std::string& text);
// The bytes that this host's calls take for such a text (see scratch_dir.cpp).
std::string host_text(const std::string& text);
std::string text_of(const std::filesystem::path& path);

// The bytes of a file, or nothing when it cannot be read.
std::optional<Bytes> read_file(const std::string& path);
bool file_exists(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> dir_names(const std::string& path);
// Removes the BMP files (every name with ".BMP" in it) that a run left in the
// directory, so that the next run starts without them.
void remove_bmp_files(const ScratchDir& dir);
// The null device opened for reading: a stream that refuses every write (to close).
std::FILE* stream_refusing_writes();
