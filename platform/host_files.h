#pragma once
#include "platform/host_path.h"
#include "platform/stream_buffers.h"

struct MemoryFiles;

// What the platform layer keeps for one run: its knowledge of the directories, the
// streams' buffers and, for the fuzz harnesses, a file layer in memory that takes the
// place of the file system (null: the real one).
struct HostFiles {
    HostDirectories directories;
    StreamBuffers buffers;
    MemoryFiles* memory = nullptr;
};
