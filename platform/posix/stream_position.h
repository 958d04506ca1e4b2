#pragma once
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <sys/types.h>

// The position of a stream over the host layer's own reading or writing functions,
// moved as lseek moves a descriptor's: from the start, the position or the end, never
// before the start nor where an off_t cannot reach. The new position in `offset`; -1
// and errno set when the move is refused. For the C library's seek function of such a
// stream, so no exception may leave it.
inline int move_stream_position(uint64_t& position, uint64_t end, off64_t* offset, int whence)
{
    int64_t base = 0;
    switch (whence) {
        case SEEK_SET: break;
        case SEEK_CUR: base = static_cast<int64_t>(position); break;
        case SEEK_END: base = static_cast<int64_t>(end); break;
        default: errno = EINVAL; return -1;
    }
    if (*offset < -base || *offset > std::numeric_limits<int64_t>::max() - base) {
        errno = EINVAL;
        return -1;
    }
    position = static_cast<uint64_t>(base + *offset);
    *offset = static_cast<off64_t>(position);
    return 0;
}
