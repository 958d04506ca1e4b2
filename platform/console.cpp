#include "platform/console.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t pending_interrupts = 0;

void count_interrupt(int)
{
    pending_interrupts = pending_interrupts + 1;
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
        action.sa_handler = count_interrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
    }
    // A file size limit must show as a failed write (reported, the run goes on), not
    // end the process.
    signal(SIGXFSZ, SIG_IGN);
}

int read_console_key()
{
    // SIGINT is held off while the count is taken, so no press is lost between the
    // test and the decrement.
    sigset_t interrupt, previous;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &previous);
    const bool pending = pending_interrupts > 0;
    if (pending) pending_interrupts = pending_interrupts - 1;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (pending) return 3;
    if (isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) != getpgrp()) return -1;
    struct pollfd ready = {STDIN_FILENO, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0) return -1;
    unsigned char key = 0;
    if (read(STDIN_FILENO, &key, 1) != 1) return -1;
    return key;
}
