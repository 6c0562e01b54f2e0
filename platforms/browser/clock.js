// The program's clock in the page: milliseconds that follow the sound as it
// is heard, so that picture and music stay together. A read is Date.now()
// less an offset, or the reading it is held at (the program reads them from
// its own memory, where mirror() writes them: the glow pass reads the clock
// 57,600 times a frame); once a frame, and when the audio or the page's
// visibility changes, sync() sets the offset again from the audio context's
// output.
// The clock is held while the page is hidden or waits for a scene's files
// (the page suspends its audio then) and while the browser keeps the audio
// suspended or interrupted after it has run, and resumes with it. Until the audio runs (Firefox with no
// sound device never runs it) and on a driven clock, it counts Date.now()
// alone.
'use strict';

const clock = {
  held: false,
  at: 0,       // the reading while held
  offset: 0,
  audio: null,
  hidden: false,
  waiting: false, // for a scene's files
  // The audio context's time at reading 0 (seconds), once the audio runs in
  // this run: reading r is heard when the context's output reaches base + r / 1000.
  base: null,
  // The first sound started before the audio ran: its reading, and the
  // context's time then, where it begins (a suspended context's time stands).
  pending: null,
  waiter: null,     // a sleep waiting for the clock to run again
  mirror: () => {}, // writes held, at and offset where the program reads them

  now() { return this.held ? this.at : Date.now() - this.offset; },

  // A new run: its sounds take a fresh place against the audio's time.
  startRun(audio) {
    this.audio = audio;
    this.base = null;
    this.pending = null;
  },

  // The context's time of what is heard now: its output timestamp carried
  // on to now, where the browser gives a sane one (WebKitGTK's runs on
  // another time origin); else its time less the latencies it reports.
  heard() {
    const a = this.audio;
    const rendered = a.currentTime;
    const stamp = a.getOutputTimestamp ? a.getOutputTimestamp() : null;
    const t = performance.now();
    if (stamp && stamp.contextTime > 0 && stamp.performanceTime <= t && t - stamp.performanceTime < 100)
      return Math.min(rendered, stamp.contextTime + (t - stamp.performanceTime) / 1000);
    return rendered - (a.baseLatency || 0) - (a.outputLatency || 0);
  },

  hold(reading) {
    this.at = reading;
    this.held = true;
    this.mirror();
  },
  run(reading) {
    this.held = false;
    this.offset = Date.now() - reading;
    this.mirror();
  },

  // Sets the clock from the audio; returns how many milliseconds it stays
  // held (0 when it runs, Infinity until the audio or the page changes).
  sync() {
    const reading = this.now();
    const a = this.audio;
    if (this.hidden || this.waiting || (this.base !== null && a.state !== 'running')) {
      this.hold(reading);
      return Infinity;
    }
    if (this.base === null) {
      if (!a || a.state !== 'running') {
        if (this.held)
          this.run(reading);
        return 0;
      }
      // What the context renders now is heard after its latency.
      this.base = this.pending ? this.pending[1] - this.pending[0] / 1000 : a.currentTime - reading / 1000;
    }
    const heard = (this.heard() - this.base) * 1000;
    // Within a few milliseconds the reading goes on by Date.now(): the
    // output's time comes in steps of the audio's buffer.
    if (heard < reading - 4) {
      this.hold(reading);
      return reading - heard;
    }
    if (this.held || heard > reading + 4)
      this.run(heard);
    return 0;
  },

  // The audio context's time at which a sound started now begins, and how
  // much of its beginning is already past (the latency, heard with the
  // picture), for AudioBufferSourceNode.start(when, offset).
  soundStart() {
    const reading = this.now();
    const a = this.audio;
    if (this.base === null) {
      if (!this.pending)
        this.pending = [reading, a.currentTime];
      return [0, 0];
    }
    const when = this.base + reading / 1000;
    return [Math.max(when, a.currentTime), Math.max(0, a.currentTime - when)];
  },

  // The audio's state or the page's visibility changed: a sleep waiting on
  // it looks again.
  changed() {
    const w = this.waiter;
    this.waiter = null;
    if (w)
      setTimeout(w, 0);
  },
};
