#include "tests/support/tool_runner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/scratch_dir.h"

namespace {

// Fills a pipe's buffer to the last byte; returns how many bytes it took.
size_t fill_pipe(int write_end)
{
    fcntl(write_end, F_SETFL, O_NONBLOCK);
    size_t filler = 0;
    const char chunk[4096] = {};
    for (size_t size : {sizeof chunk, size_t{1}})
        while (write(write_end, chunk, size) == static_cast<ssize_t>(size)) filler += size;
    fcntl(write_end, F_SETFL, 0);
    return filler;
}

// Waits (up to 10 s) until a file named `name` is opened in the watched directory.
void wait_for_open(int watch, const std::string& name)
{
    for (bool seen = false; !seen;) {
        pollfd ready = {watch, POLLIN, 0};
        if (poll(&ready, 1, 10000) <= 0) return;  // never opened: the output will tell
        alignas(inotify_event) char events[4096];
        const ssize_t got = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && name == event->name) seen = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

RunResult collect_run(int out_fd, pid_t child)
{
    RunResult result;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(out_fd, buffer, sizeof buffer);
        if (got > 0) result.out.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR) break;
    }
    close(out_fd);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// In the child, before exec: working directory, standard input, limits and signals.
void prepare_child(const RunOptions& options, const std::string& input_file, int out_fd)
{
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    dup2(out_fd, STDOUT_FILENO);
    if (options.input == StandardInput::CLOSED) {
        close(STDIN_FILENO);
    } else {
        const int in = open(options.input == StandardInput::BYTES ? input_file.c_str() : "/dev/null", O_RDONLY);
        dup2(in, STDIN_FILENO);
        if (in != STDIN_FILENO) close(in);
    }
    if (options.file_size_limit >= 0) {
        const rlimit limit = {static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!options.failing_allocation.empty()) setenv("VORMEX2_FAIL_ALLOCATION", options.failing_allocation.c_str(), 1);
    signal(SIGINT, SIG_DFL);
    sigset_t mask;
    sigemptyset(&mask);
    if (options.interrupt_at_start) {
        // Blocked across exec, the press stays pending until the tool has its handler
        // in place: the same as a Ctrl+C typed during the first file.
        sigaddset(&mask, SIGINT);
        sigprocmask(SIG_SETMASK, &mask, nullptr);
        kill(getpid(), SIGINT);
    } else {
        sigprocmask(SIG_SETMASK, &mask, nullptr);
    }
}

}  // namespace

RunResult run_vormex2(const std::vector<std::string>& args, const RunOptions& options)
{
    std::string input_file;
    if (options.input == StandardInput::BYTES) {
        char name[] = "/tmp/vormex2-stdin-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        close(fd);
        input_file = name;
        write_file(input_file, options.input_bytes);
    }
    const RemovalDuringRun* removal = options.removal.empty() ? nullptr : &options.removal.front();
    int watch = -1;
    if (removal != nullptr) {
        watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch < 0) throw std::runtime_error("no inotify");
        inotify_add_watch(watch, options.cwd.c_str(), IN_OPEN);
    }
    int out_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const size_t filler = removal != nullptr ? fill_pipe(out_pipe[1]) : 0;

    std::vector<std::string> words = {options.failing_allocation.empty() ? VORMEX2_BINARY : VORMEX2_SEAM_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        prepare_child(options, input_file, out_pipe[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    if (removal != nullptr) {
        wait_for_open(watch, removal->opened);
        close(watch);
        std::filesystem::remove(std::filesystem::path(options.cwd) / removal->removed);
    }
    RunResult result = collect_run(out_pipe[0], child);
    result.out.erase(0, std::min(filler, result.out.size()));
    if (!input_file.empty()) unlink(input_file.c_str());
    return result;
}
