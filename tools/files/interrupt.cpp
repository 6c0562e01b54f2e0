/*
 * Turns SIGINT and SIGTERM into a flag and a byte in a pipe. wait_ready() tests the flag, then
 * polls the pipe beside its own descriptor, so a signal that lands between the test and the poll
 * still ends the wait.
 */
#include "tools/files/interrupt.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

volatile sig_atomic_t interrupted_by = 0;

static int wake[2] = {-1, -1}; // readable once a signal has come

static void on_signal(int sig)
{
    // write() may change errno, which the code under the signal could be about to read.
    int saved = errno;
    interrupted_by = sig;
    if (write(wake[1], "!", 1) < 0) {
        // full: it is readable already
    }
    errno = saved;
}

void catch_interrupts()
{
    if (wake[0] < 0 && pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        wake[0] = wake[1] = -1;
    struct sigaction a = {};
    a.sa_handler = on_signal;
    a.sa_flags = SA_RESTART;
    sigemptyset(&a.sa_mask);
    sigaction(SIGINT, &a, NULL);
    sigaction(SIGTERM, &a, NULL);
}

void block_interrupts(bool block)
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    pthread_sigmask(block ? SIG_BLOCK : SIG_UNBLOCK, &s, NULL);
}

bool wait_ready(int fd, short events)
{
    for (;;) {
        if (interrupted_by)
            return false;
        struct pollfd p[2] = {{fd, events, 0}, {wake[0], POLLIN, 0}};
        // SA_RESTART does not restart poll(): a signal ends it with EINTR, and the loop goes back
        // to the flag.
        int n = poll(p, wake[0] < 0 ? 1 : 2, -1);
        if (n < 0 && errno != EINTR)
            return true; // let the read or write itself report the error
        if (n > 0 && p[0].revents)
            return !interrupted_by;
    }
}
