#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/host_path.h"
#include "platform/stream_buffers.h"

struct MemoryFiles;

// The directories that outputs went to in a run, each opened once (on POSIX: the
// descriptor that its temporary files are made, renamed and synced through), closed
// when the holder goes.
struct OutputDirectories {
    std::unordered_map<std::string, int> descriptors;  // by host directory path ("" for the working one)
    OutputDirectories() = default;
    OutputDirectories(const OutputDirectories&) = delete;
    OutputDirectories& operator=(const OutputDirectories&) = delete;
    ~OutputDirectories();
};

// A file whose first bytes were read before its reader opened it (a match checked for
// being a picture file): its descriptor, with the status it was opened with, kept so
// that the next open of the same path text takes it instead of opening the file again,
// and so reads the very file that was checked. Any other open, or a new check,
// closes it first.
struct HeldInput {
    std::string dos_path;
    int descriptor = -1;  // -1: none is held
    uint64_t device = 0;
    uint64_t file = 0;
    uint64_t length = 0;
    HeldInput() = default;
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;
    ~HeldInput();
};

// What the platform layer keeps for one run: its knowledge of the directories, the
// streams' buffers and, for the fuzz harnesses, a file layer in memory that takes the
// place of the file system (null: the real one).
struct HostFiles {
    HostDirectories directories;
    StreamBuffers buffers;
    MemoryFiles* memory = nullptr;
    // Whether outputs can begin as files without a name (see output_files.h), and whether
    // such a file can be given a name by its descriptor alone: learnt at the first
    // output, -1 until then.
    int unnamed_outputs = -1;
    int link_by_descriptor = -1;
    // How the names of this process's temporary files begin (".vormex2-<process>-"),
    // made at the first that needs a name; empty until then.
    std::string temporary_prefix;
    // The counter of the next temporary name to try: names go on where the last one
    // was found free, rather than trying every taken one again.
    unsigned next_temporary = 0;
    OutputDirectories output_directories;
    HeldInput held_input;
};

// The host path of a DOS path text in the run's file layer: resolved as host_path_for
// does, or, in memory, the mapped text that names the file there.
std::string host_path_in(HostFiles& files, const std::string& dos_path);
