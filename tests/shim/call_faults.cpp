// A preloaded library for the end-to-end tests of how files are committed: it lets the
// n-th call of one file-system function fail, or ends the process there, as a full
// disk, a broken mount, a kill -9 or a SIGTERM would.
//
//   VORMEX2_CALL_FAULT=FUNCTION:N:ACTION
//     FUNCTION  rename (rename, renameat, renameat2), link (link, linkat), fsync
//               (fsync, fdatasync), unlink (unlink, unlinkat), flock
//     N         the call that the fault takes, counting from 1
//     ACTION    fail (the call is not made; it fails with EIO), kill (SIGKILL before
//               the call), term or int (SIGTERM or SIGINT, Ctrl+C, before the call; the
//               call is then made)
//
// Only the tool's own calls pass through here: the C library's internal ones do not.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cerrno>

namespace {

int calls[5];

enum Function { RENAME, LINK, FSYNC, UNLINK, FLOCK };

// 0: make the call; -1: fail it.
int fault(Function function, const char* name)
{
    const char* setting = std::getenv("VORMEX2_CALL_FAULT");
    char wanted[16];
    int n = 0;
    char action[8];
    ++calls[function];
    if (setting == nullptr || std::sscanf(setting, "%15[a-z]:%d:%7s", wanted, &n, action) != 3) return 0;
    if (std::strcmp(wanted, name) != 0 || calls[function] != n) return 0;
    if (std::strcmp(action, "kill") == 0) kill(getpid(), SIGKILL);
    if (std::strcmp(action, "term") == 0) kill(getpid(), SIGTERM);
    if (std::strcmp(action, "int") == 0) kill(getpid(), SIGINT);
    if (std::strcmp(action, "fail") == 0) {
        errno = EIO;
        return -1;
    }
    return 0;
}

// The C library's own function of that name.
template <typename Function>
Function* next(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to)
{
    if (fault(RENAME, "rename") != 0) return -1;
    return next<int(const char*, const char*)>("rename")(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to)
{
    if (fault(RENAME, "rename") != 0) return -1;
    return next<int(int, const char*, int, const char*)>("renameat")(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags)
{
    if (fault(RENAME, "rename") != 0) return -1;
    return next<int(int, const char*, int, const char*, unsigned int)>("renameat2")(from_dir, from, to_dir, to, flags);
}

int link(const char* from, const char* to)
{
    if (fault(LINK, "link") != 0) return -1;
    return next<int(const char*, const char*)>("link")(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags)
{
    if (fault(LINK, "link") != 0) return -1;
    return next<int(int, const char*, int, const char*, int)>("linkat")(from_dir, from, to_dir, to, flags);
}

int fsync(int fd)
{
    if (fault(FSYNC, "fsync") != 0) return -1;
    return next<int(int)>("fsync")(fd);
}

int fdatasync(int fd)
{
    if (fault(FSYNC, "fsync") != 0) return -1;
    return next<int(int)>("fdatasync")(fd);
}

int unlink(const char* path)
{
    if (fault(UNLINK, "unlink") != 0) return -1;
    return next<int(const char*)>("unlink")(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    if (fault(UNLINK, "unlink") != 0) return -1;
    return next<int(int, const char*, int)>("unlinkat")(dir, path, flags);
}

int flock(int fd, int operation)
{
    if (fault(FLOCK, "flock") != 0) return -1;
    return next<int(int, int)>("flock")(fd, operation);
}

}  // extern "C"
