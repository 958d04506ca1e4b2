#include "tests/support/tool_runner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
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

// In the child, before exec: working directory, standard input, limits and signals.
void prepare_child(const RunOptions& options, const StartedRun& run, int out_fd)
{
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    if (options.run_as != 0 &&
        (setgroups(0, nullptr) != 0 || setgid(options.run_as) != 0 || setuid(options.run_as) != 0))
        _exit(126);
    if (options.on_terminal) {
        termios raw;
        if (tcgetattr(STDIN_FILENO, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        }
    } else {
        dup2(out_fd, STDOUT_FILENO);
        if (options.input == StandardInput::CLOSED) {
            close(STDIN_FILENO);
        } else if (options.input == StandardInput::PIPE) {
            dup2(run.in_fd, STDIN_FILENO);
        } else {
            const int in = open(options.input == StandardInput::BYTES ? run.input_file.c_str() : "/dev/null", O_RDONLY);
            dup2(in, STDIN_FILENO);
            if (in != STDIN_FILENO) close(in);
        }
    }
    if (!run.error_file.empty()) {
        const int err = open(run.error_file.c_str(), O_WRONLY | O_TRUNC);
        dup2(err, STDERR_FILENO);
        if (err != STDERR_FILENO) close(err);
    }
    if (options.file_size_limit >= 0) {
        const rlimit limit = {static_cast<rlim_t>(options.file_size_limit),
                              static_cast<rlim_t>(options.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.open_files_limit >= 0) {
        // Only the standard three stay open, whatever the test program holds (the test
        // driver's pipes among them), so that the limit leaves the tool a known count.
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        const rlimit limit = {static_cast<rlim_t>(options.open_files_limit),
                              static_cast<rlim_t>(options.open_files_limit)};
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (options.address_space_limit >= 0) {
        // The loader's complaints when the limit leaves it no room are not the test's.
        const int null_device = open("/dev/null", O_WRONLY);
        dup2(null_device, STDERR_FILENO);
        const rlimit limit = {static_cast<rlim_t>(options.address_space_limit),
                              static_cast<rlim_t>(options.address_space_limit)};
        setrlimit(RLIMIT_AS, &limit);
    }
    // The locale of the Japanese texts, which the tests expect, whatever the locale of
    // the shell that runs them: the C locale, in UTF-8 where Wine runs the tool, since
    // Wine takes the character set of the tests' file names from it. A test of another
    // locale sets its variables below.
    setenv("LC_ALL", !tool_launcher().empty() && options.tool.empty() ? "C.UTF-8" : "C", 1);
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    for (const std::string& setting : options.environment) putenv(const_cast<char*>(setting.c_str()));
    if (!options.failing_allocation.empty()) setenv("VORMEX2_FAIL_ALLOCATION", options.failing_allocation.c_str(), 1);
    for (int reset : {SIGINT, SIGPIPE, SIGTERM, SIGHUP}) signal(reset, SIG_DFL);
    // A launcher (wine) passes a file size limit on to the tool, but not the tool's own
    // way of taking it (a Windows tool has no SIGXFSZ to ignore): ignored here, across
    // exec, the limit shows as a failed write, as the tool on this host makes it.
    if (!tool_launcher().empty() && options.tool.empty()) signal(SIGXFSZ, SIG_IGN);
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

std::string tool_launcher()
{
#if defined(VORMEX2_TOOL_LAUNCHER)
    return VORMEX2_TOOL_LAUNCHER;
#else
    return "";
#endif
}

StartedRun start_vormex2(const std::vector<std::string>& args, const RunOptions& options)
{
    StartedRun run;
    run.output_kept = options.output_kept;
    if (options.input == StandardInput::BYTES) {
        char name[] = "/tmp/vormex2-stdin-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        close(fd);
        run.input_file = name;
        write_file(run.input_file, options.input_bytes);
    }
    if (options.input == StandardInput::PIPE) {
        int in_pipe[2];
        if (pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        const ssize_t size = static_cast<ssize_t>(options.input_bytes.size());
        if (size > 0 && write(in_pipe[1], options.input_bytes.data(), options.input_bytes.size()) != size)
            throw std::runtime_error("the input does not fit in a pipe");
        close(in_pipe[1]);
        run.in_fd = in_pipe[0];
    }
    if (!tool_launcher().empty() && (options.tool.empty() || options.program == Program::PACK)) {
        char name[] = "/tmp/vormex2-stderr-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        close(fd);
        run.error_file = name;
    }
    const RemovalDuringRun* removal = options.removal.empty() ? nullptr : &options.removal.front();
    int watch = -1;
    if (removal != nullptr) {
        watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch < 0) throw std::runtime_error("no inotify");
        inotify_add_watch(watch, options.cwd.c_str(), IN_OPEN);
    }

    std::vector<std::string> words;
    if (options.program == Program::PACK) {
        // The pack tool of the build under test, through the launcher as the converter.
        if (!tool_launcher().empty()) words.push_back(tool_launcher());
        words.push_back(VORMEX2_PACK_BINARY);
        for (const std::string& arg : args) words.push_back(host_text(arg));
    } else {
        if (!tool_launcher().empty() && options.tool.empty()) words.push_back(tool_launcher());
        words.push_back(options.tool.empty()
                            ? (options.failing_allocation.empty() ? VORMEX2_BINARY : VORMEX2_SEAM_BINARY)
                            : options.tool);
        for (const std::string& arg : args) words.push_back(options.tool.empty() ? host_text(arg) : arg);
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    if (options.on_terminal) {
        int master = -1;
        run.pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (run.pid < 0) throw std::runtime_error("forkpty failed");
        if (run.pid == 0) {
            prepare_child(options, run, -1);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        run.out_fd = master;
        if (run.in_fd >= 0) close(run.in_fd);
        run.in_fd = -1;
        return run;
    }

    int out_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    run.filler = removal != nullptr ? fill_pipe(out_pipe[1]) : 0;
    run.pid = fork();
    if (run.pid == 0) {
        prepare_child(options, run, out_pipe[1]);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    if (run.in_fd >= 0) close(run.in_fd);
    run.in_fd = -1;
    run.out_fd = out_pipe[0];
    if (removal != nullptr) {
        wait_for_open(watch, removal->opened);
        close(watch);
        std::filesystem::remove(std::filesystem::path(options.cwd) / removal->removed);
    }
    return run;
}

RunResult finish_vormex2(StartedRun& run)
{
    RunResult result;
    char buffer[65536];
    for (;;) {
        size_t wanted = sizeof buffer;
        if (run.output_kept >= 0) {
            const size_t kept = static_cast<size_t>(run.output_kept) + run.filler;
            if (result.out.size() >= kept) break;
            wanted = std::min(wanted, kept - result.out.size());
        }
        const ssize_t got = read(run.out_fd, buffer, wanted);
        if (got > 0)
            result.out.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;  // a terminal's end reads as EIO
    }
    close(run.out_fd);
    run.out_fd = -1;
    int status = 0;
    while (waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {}
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out.erase(0, std::min(run.filler, result.out.size()));
    if (!run.input_file.empty()) unlink(run.input_file.c_str());
    if (!run.error_file.empty()) {
        if (const std::optional<Bytes> err = read_file(run.error_file)) result.err.assign(err->begin(), err->end());
        unlink(run.error_file.c_str());
    }
    return result;
}

RunResult run_vormex2(const std::vector<std::string>& args, const RunOptions& options)
{
    // Every run of the tool that fails prints why, and the tool writes nothing to its
    // standard error: a launched run that failed with nothing on its standard output never
    // got to the tool (Wine, short of something on a busy machine, with its own complaint
    // or none on standard error), and is started again.
    for (int attempt = 1;; ++attempt) {
        StartedRun run = start_vormex2(args, options);
        RunResult result = finish_vormex2(run);
        if (attempt == 3 || run.error_file.empty() || !result.out.empty() || result.status <= 0) return result;
        std::fprintf(stderr, "the launcher failed to run the tool, trying again: %s\n", result.err.c_str());
    }
}

int make_samples_in(const std::string& dir)
{
    const std::string command = std::string("'") + VORMEX2_MAKE_SAMPLES + "' '" + dir + "' >/dev/null";
    return std::system(command.c_str());
}
