// The wasm side's calls into the page (page.js supplies Module.page).
mergeInto(LibraryManager.library, {
  // The calendar clock, under the page's clock (clock.js, which browser.cpp
  // reads as the page sets it): Date.now() takes a seventh of
  // performance.now()'s time in Chromium (the glow pass reads the clock
  // 57,600 times a frame).
  web_date_now: function () { return Date.now(); },

  // A timer brings it close, then message-port turns (not clamped the way
  // nested timers are) wait out the last milliseconds, up to `early` ms
  // before the deadline. While the clock is held the wait is longer by the
  // hold, or lasts until the audio, the page or the files a scene needs
  // (by the deadline) change.
  web_sleep_until__deps: ['$Asyncify'],
  web_sleep_until: function (deadline, early) {
    Asyncify.handleSleep(function (wakeUp) {
      var page = Module.page, port = page.port, clock = page.clock;
      function check() {
        page.holdForFiles(deadline);
        var held = clock.sync();
        if (held === Infinity) { port.onmessage = null; clock.waiter = check; return; }
        var left = deadline - early - clock.now() + held;
        if (left <= 0) { port.onmessage = null; wakeUp(); }
        else if (left > 6) setTimeout(check, left - 4);
        else { port.onmessage = check; port.postMessage(0); }
      }
      port.onmessage = null;
      check();
    });
  },

  web_woke: function () { Module.page.woke(); },
  web_present: function (rgba, w, h) { Module.page.present(HEAPU8.buffer, rgba, w, h); },
  web_painted: function () { return Module.page.painted ? 1 : 0; },
  web_await_paint__deps: ['$Asyncify'],
  web_await_paint: function () { Asyncify.handleSleep(function (wakeUp) { Module.page.afterPaint(wakeUp); }); },
  web_escape_held: function () { return Module.page.escapeHeld() ? 1 : 0; },
  web_quit_asked: function () { return Module.page.quitAsked() ? 1 : 0; },

  web_sound_find: function (bytes, size) { return Module.page.soundFind(HEAPU8.subarray(bytes, bytes + size)); },
  web_sound_load: function (samples, frames, channels, rate) {
    return Module.page.soundLoad(HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels), frames, channels, rate);
  },
  web_sound_play: function (id, clock) { Module.page.soundPlay(id, clock >>> 0); },
  web_sound_stop_all: function () { Module.page.soundStopAll(); },
  web_run_over: function () { Module.page.runOver(); },

  web_option: function (name) { return Module.page.option(UTF8ToString(name)); },
  web_still_reading: function (index) { return Module.page.stillReading(index); },
  web_still_hold__deps: ['$Asyncify'],
  web_still_hold: function (clock) {
    Asyncify.handleSleep(function (wakeUp) { Module.page.stillHold(clock >>> 0, wakeUp); });
  },
  web_frame_done: function (clock) { Module.page.frameDone(clock >>> 0); },
});
