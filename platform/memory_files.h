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
// have no descriptor (fileno gives -1), so the calls that ask a descriptor for the
// file's status or read it with pread take such a stream for no regular file.
struct MemoryFiles {
    std::map<std::string, std::vector<uint8_t>> inputs;
    std::map<std::string, std::vector<uint8_t>> outputs;  // each as its last stream left it
    int open_streams = 0;  // streams opened here and not yet closed
};

// The inputs in one directory (a host path ending in '/'; "./" for the working one),
// each a regular file.
std::vector<ListedName> list_memory_directory(const MemoryFiles& files, const std::string& host_dir);

// A reading stream over the input of that name; closed when there is none. The input
// must stay as it is until the stream is closed.
Stream open_memory_input(MemoryFiles& files, const std::string& host_path);

// A writing stream into the output of that name, emptied first as "wb" empties a
// file. The output entry stays where it is until `files` goes, so the stream may be
// closed after other outputs were created; two streams open on one name at once each
// write into the same bytes at their own positions.
Stream create_memory_output(MemoryFiles& files, const std::string& host_path);
