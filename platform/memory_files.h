#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/dir_listing.h"
#include "platform/streams.h"

// A file layer in memory, for the fuzz harnesses: a run whose HostFiles point here
// reads its inputs from named byte buffers and writes its outputs into buffers of
// their own, and never touches the file system. Names are host path texts as the
// host-path layer maps them (drive dropped, separators '/'), compared exactly: the
// harnesses give every name in upper case, as the outputs are named.
//
// The streams behave as streams on regular files do where the drivers can tell: a
// seek to any position at or after the start succeeds, past the end as well, and a
// read there delivers nothing; a write past the end fills the gap with zeros. They
// have no descriptor (Stream::descriptor is -1, and fileno gives -1), so the calls that
// ask a descriptor for the file's status or read it with pread take such a stream for
// no regular file.

// An input: its stored bytes, then zeros up to its length, as a sparse file reads
// where nothing was written. A few stored bytes so stand for a long file whose length
// alone matters, without the zeros being written out for every run.
struct MemoryInput {
    std::vector<uint8_t> bytes;
    uint64_t length = 0;  // of the whole input; taken as bytes.size() when below it
};

struct MemoryFiles {
    std::map<std::string, MemoryInput> inputs;
    std::map<std::string, std::vector<uint8_t>> outputs;  // each as its last closed stream wrote it
    int open_streams = 0;                                 // streams opened here and not yet closed
    // The buffers of forgotten outputs, emptied, which new outputs take over: a run
    // writes outputs of the sizes the last one wrote, and reusing their memory spares
    // the allocation and the growth of each.
    std::vector<std::vector<uint8_t>> spare_buffers;
};

// The inputs in one directory (a host path ending in '/'; "./" for the working one),
// each a regular file.
DirectoryNames list_memory_directory(const MemoryFiles& files, const std::string& host_dir);

// A reading stream over the input of that name; closed when there is none. The input
// must stay as it is until the stream is closed.
Stream open_memory_input(MemoryFiles& files, const std::string& host_path);

// A writing stream for the output of that name. Its bytes go to a buffer of their own
// (a spare one when there is one) and take the name only when the stream is closed,
// replacing what the name held, as a file written under a temporary name is renamed
// over its final one; a stream one of whose writes failed leaves the name as it was.
// Of two streams open on one name, the one closed last gives the output.
Stream create_memory_output(MemoryFiles& files, const std::string& host_path);

// Empties `outputs`; their buffers become spare ones. No output stream may be open.
void forget_outputs(MemoryFiles& files);
