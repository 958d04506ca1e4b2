// Runs one command and reports what it cost, for the batch benchmark:
//   run_timed COMMAND [ARGUMENTS...]
// The command's standard input and output are /dev/null (the console text is not what
// is measured; its standard error stays). Prints one line:
//   <wall seconds> <user seconds> <system seconds> <peak resident KiB> <exit status>
// The peak is the child's own (getrusage of the waited-for process), so the wrapper's
// memory never counts. The exit status is 128 + n when the command died of signal n.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double seconds_of(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double now()
{
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: run_timed COMMAND [ARGUMENTS...]\n", stderr);
        return 2;
    }
    const double start = now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("run_timed: fork");
        return 2;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(126);
        close(null);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "run_timed: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("run_timed: wait4");
        return 2;
    }
    const double wall = now() - start;
    const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // ru_maxrss is in KiB on Linux.
    std::printf("%.6f %.6f %.6f %ld %d\n", wall, seconds_of(usage.ru_utime), seconds_of(usage.ru_stime),
                usage.ru_maxrss, exit_status);
    return 0;
}
