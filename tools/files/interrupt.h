// Ctrl-C and SIGTERM during a capture. The handler only notes the signal and
// makes a pipe readable; the run ends after the frame it is drawing, waits
// that could last (on ffmpeg, on a stills run) watch the pipe, and the
// capture then removes its temporaries and exits with 128 + the signal.
#pragma once

#include <csignal>

// The signal that came, 0 while none has.
extern volatile sig_atomic_t interrupted_by;

// Installs the handler for SIGINT and SIGTERM.
void catch_interrupts();

// Threads started between block_interrupts(true) and (false) never take the
// signals, so that it is the main thread's waits that see them.
void block_interrupts(bool block);

// Waits until `fd` is ready (POLLIN or POLLOUT as `events` says); false once
// a signal has come.
bool wait_ready(int fd, short events);
