// The capture's threads as batch work, while ffmpeg encodes beside them.
#pragma once

// The run draws a frame in about a millisecond and is frames ahead of ffmpeg:
// woken when ffmpeg takes one, it need not take a core from ffmpeg's threads
// at once. SCHED_BATCH keeps the calling thread's fair share (and that of the
// threads it starts later, the mixer's among them) but does not preempt on
// waking. A lower priority (nice 19, SCHED_IDLE) would starve the run on a
// machine busy with other work.
void run_as_batch();
