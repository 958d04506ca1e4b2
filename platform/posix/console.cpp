#include "platform/console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>

#include <clocale>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files_in_progress.h"
#include "platform/interrupts.h"
#include "platform/locale.h"

namespace {

void on_interrupt(int)
{
    count_interrupt();
}

// SIGTERM and SIGHUP: the output in progress goes, then the process ends by the
// signal as it would have without a handler.
void end_by_signal(int signal_number)
{
    remove_all_in_progress();
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

KeySource source_of_keys()
{
    if (isatty(STDIN_FILENO)) return KeySource::TERMINAL;
    struct stat info;
    if (fstat(STDIN_FILENO, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode)))
        return KeySource::STREAM_WITH_END;
    return KeySource::OTHER;
}

}  // namespace

void platform_init()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open() takes the lowest free number, which is this one: the lower ones
            // are open by now.
            const int opened = open("/dev/null", O_RDWR);
            if (opened != fd && opened >= 0) close(opened);
        }
    }
    // A run that its shell started with Ctrl+C ignored (a background job) keeps it
    // ignored. Otherwise presses are counted, and SIGINT is unblocked so that a mask
    // inherited from the parent cannot make Ctrl+C inert; one that is already pending
    // counts as the first press.
    struct sigaction previous = {};
    sigaction(SIGINT, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) {
        struct sigaction action = {};
        action.sa_handler = on_interrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
    }
    // A file size limit must show as a failed write (reported, the run goes on), not
    // end the process; so must a closed pipe on standard output.
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
#if defined(__GLIBC__)
    // Every image takes and gives back blocks of up to a few hundred KiB. Left to itself
    // the C library hands that memory back to the system after an image and takes it
    // again for the next: a system call and fresh pages each time.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
    for (int ending : {SIGTERM, SIGHUP}) {
        struct sigaction current = {};
        sigaction(ending, nullptr, &current);
        if (current.sa_handler == SIG_IGN) continue;  // kept ignored, as nohup asked
        struct sigaction action = {};
        action.sa_handler = end_by_signal;
        sigemptyset(&action.sa_mask);
        sigaction(ending, &action, nullptr);
    }
}

ConsoleOut open_console_out()
{
    ConsoleOut console;
    console.on_terminal = isatty(STDOUT_FILENO) != 0;
    const bool terminal = console.on_terminal;
    bool library_utf8 = false;
    if (terminal && std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* codeset = nl_langinfo(CODESET);
        library_utf8 = codeset != nullptr && std::string_view(codeset) == "UTF-8";
    }
    const ConsoleText text = console_text_of_process(terminal, library_utf8);
    console.catalogue_in_utf8 = text == ConsoleText::JAPANESE_UTF8;
    console.catalogue_in_english = text == ConsoleText::ENGLISH;
    return console;
}

int read_console_key(KeyPoll& keys)
{
    if (take_pending_interrupt()) return 3;
    KeySource& key_source = keys.source;
    if (key_source == KeySource::UNKNOWN) key_source = source_of_keys();
    if (key_source == KeySource::EXHAUSTED) return -1;
    if (key_source == KeySource::TERMINAL && tcgetpgrp(STDIN_FILENO) != getpgrp()) return -1;
    struct pollfd ready = {STDIN_FILENO, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0) return -1;
    unsigned char key = 0;
    const ssize_t got = read(STDIN_FILENO, &key, 1);
    if (got == 0 && key_source == KeySource::STREAM_WITH_END) key_source = KeySource::EXHAUSTED;
    if (got != 1) return -1;
    return key;
}

void console_write(ConsoleOut&, const char* bytes, size_t length)
{
    std::fwrite(bytes, 1, length, stdout);
}

void console_flush(ConsoleOut&)
{
    std::fflush(stdout);
}
