#pragma once
#include <cstdio>
#include <initializer_list>
#include <string>

// How a DOS path text reaches this host's file system. The texts that are printed and
// named stay exactly as the DOS rules build them; only file access maps them:
// - a drive prefix "X:" is dropped (the host has a single tree);
// - every '\' that is a separator becomes '/' (a '\' that is the trail byte of a
//   code page 932 double-byte character stays);
// - each component is used as it is when it exists, otherwise the first entry of its
//   directory (in byte order) that equals it with ASCII letters compared without
//   regard to case, as DOS's file system would find it.

// The host path for a DOS path text, components resolved as above; a component that
// matches nothing is kept as written, and so is everything after it.
std::string host_path_for(const std::string& dos_path);

// False for a DOS path text that names nothing on this host: one in which a
// double-byte character has '/' as its second byte. To DOS that byte is part of a
// name, which no host name can hold; mapped, it would split the name and lead to
// another place. Such a path opens nothing, creates nothing and is searched in vain.
bool host_can_address(const std::string& dos_path);

// The bytes a reading stream asks the file for at a time, unless its reader knows
// better: one refill of its buffer.
constexpr size_t DEFAULT_READ_AHEAD = 32 * 1024;

// Opens a regular file for reading ("rb"). A directory, a device, a missing file or
// a path the host cannot address gives null. `read_ahead` sizes the stream's buffer:
// a reader that takes only a small part of a file gives the size of that part, so
// that the first refill does not copy the rest of the file for nothing.
std::FILE* open_for_reading(const std::string& dos_path, size_t read_ahead = DEFAULT_READ_AHEAD);

// Opens a file for writing ("wb"): an existing entry that matches without regard to
// case is the one overwritten (a directory there gives null); only when nothing
// matches is the file created under the name as given. A path the host cannot
// address gives null, and so does an existing file that one of `readers` reads (the
// same file on the host, by whatever name it was reached; null streams are passed
// over): it is never truncated under its reader.
std::FILE* open_for_writing(const std::string& dos_path, std::initializer_list<std::FILE*> readers = {});

// Forgets the cached directory listings (for tests that change directories between
// runs in one process).
void forget_directory_listings();
