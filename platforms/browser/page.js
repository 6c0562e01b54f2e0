// The page around the demo: shows how much of the program and its data has
// arrived, fetches the program beside data_files.h's data files (the one-file
// page carries them) into the program's file system, each scene's files after
// the ones before it, takes a gesture at any time (browsers start sound only
// after one) and plays the program as soon as the first scene's files are in,
// holding its clock and sound before a scene whose files are still on the way;
// shows its messages, toggles full screen, keeps the screen awake while it
// plays, pauses it while hidden, and offers another run when it ends; its
// clock is clock.js's. The address can ask for a driven clock instead
// (?still=MS,..., ?bench=1, ?seed=N; see platforms/sdl12/seam.cpp).
'use strict';

// data_files.h's files: each one's path, the scene that opens it ('' the
// program's own, at start-up) and its size; the program's size; each scene's
// start on the program's clock (timeline.h's rows). Put in by the build.
const DATA_FILES = [@DATA_FILES_JS@];
const PROGRAM_BYTES = @PROGRAM_BYTES@;
const SCENE_STARTS = Object.fromEntries('@scene_starts@'.split(',').map((s) => s.split(':')).map(([n, t]) => [n, Number(t)]));

// The share of the poster's light that shows under the start card.
const POSTER_LIGHT = 0.4;

const params = new URLSearchParams(location.search);
const stills = (params.get('still') || '').split(',').filter((s) => s !== '').map(Number);
const driven = stills.length > 0 || params.has('bench');

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');

// The picture is scaled sharp: the frame's canvas (800 x 600, the program's
// pixels) is drawn into the canvas on top of it at a whole factor by nearest
// neighbour, the smallest factor that reaches the picture's size in the
// screen's pixels, and the browser scales that down to the picture's place
// with its smoothing (a factor that fits exactly is nearest alone). Nearest
// alone at the usual 1.8 times (1920 x 1080) draws some rows and columns
// twice as wide as their neighbours; the browser's smoothing alone smears the
// second scene's one-pixel patterns, the circles' dots and the dissolve's
// holes.
const shown = document.getElementById('shown');
const shownContext = shown.getContext('2d');
function showSharp() {
  const pixels = canvas.getBoundingClientRect().width * devicePixelRatio;
  const factor = Math.max(1, Math.ceil(pixels / canvas.width - 1e-6));
  if (shown.width !== factor * canvas.width) {
    shown.width = factor * canvas.width;
    shown.height = factor * canvas.height;
  }
  shownContext.imageSmoothingEnabled = false;
  shownContext.drawImage(canvas, 0, 0, shown.width, shown.height);
}
addEventListener('resize', showSharp);
const startCard = document.getElementById('start');
const endCard = document.getElementById('end');
const messages = document.getElementById('messages');
const startText = document.getElementById('start-text');
startCard.hidden = driven;

// On a touch screen the card speaks of tapping, and it offers full screen
// only where the browser has it (iPhones have none for a page).
const touch = matchMedia('(pointer: coarse)').matches;
const fullscreenAvailable = !!(document.fullscreenEnabled && document.documentElement.requestFullscreen);
const keys = document.getElementById('keys');
if (touch)
  startText.textContent = 'tap to start';
keys.textContent = [fullscreenAvailable && (touch ? 'a double-tap: full screen' : 'F or a double-click: full screen'),
                    !touch && 'Escape: end'].filter(Boolean).join(' · ');
keys.hidden = keys.textContent === '';

// The screen stays awake while a run plays, where the browser can keep it
// so (Screen Wake Lock); the browser lets go of it while the page is hidden.
const wakeLock = {
  sentinel: null,
  request() {
    if (!navigator.wakeLock || (this.sentinel && !this.sentinel.released))
      return;
    navigator.wakeLock.request('screen').then((s) => {
      if (document.body.classList.contains('playing'))
        this.sentinel = s;
      else
        s.release();
    }, () => {});
  },
  release() {
    if (this.sentinel)
      this.sentinel.release().catch(() => {});
    this.sentinel = null;
  },
};

// What tests and the benchmark read: the program's lines and sound starts,
// the presentation time of every frame, each frame's own work, the held
// still, the benchmark, the waits for a file.
const demo = window.demo = {
  log: [], frames: [], frameClocks: [], frameWork: [], still: null, done: false, readyAt: null, bench: null, runs: 0,
  posterDrawn: false, posterLight: POSTER_LIGHT, waits: [],
};

function note(kind, text) {
  demo.log.push({ t: performance.now(), kind, text });
}

// A line of the program's standard output or error. The frame report and the
// "moi" lines go to the console only; any other line is a message, shown on
// the page too.
function programLine(text, isError) {
  (isError ? console.error : console.log)(text);
  note(isError ? 'stderr' : 'stdout', text);
  if (isError || !(text === 'moi' || /^\d+$/.test(text))) {
    const line = document.createElement('div');
    line.textContent = text;
    messages.appendChild(line);
    return line;
  }
  return null;
}

let audio = null;
let sounds = [];
let playing = [];
let escapeHeld = false;
let image = null;
let benchMarks = [];

// The one-file page (demo.html, one_file.mjs) carries the program and
// the data files in window.DEMO_FILES; the served page fetches them.
const embedded = window.DEMO_FILES || null;
function fromBase64(text) {
  const chars = atob(text);
  const bytes = new Uint8Array(chars.length);
  for (let i = 0; i < chars.length; i++)
    bytes[i] = chars.charCodeAt(i);
  return bytes.buffer;
}

// Opened from disk, the served page is refused every fetch by the browser:
// it says so and what to open instead, and starts nothing.
const fromDisk = !embedded && location.protocol === 'file:';
if (fromDisk) {
  startCard.hidden = true;
  document.getElementById('from-disk').hidden = false;
}

// The most bytes a picture and a sound may hold (data_bounds.h). A larger
// file is not fetched whole: the page says so, and the program finds no file.
const LARGEST_BYTES = { picture: @LARGEST_PICTURE_BYTES@, sound: @LARGEST_SOUND_BYTES@, program: Infinity };
const fetchRefusals = [];

// What the page loads: the program and each data file, with the reading of
// the program's clock from which it is needed (its scene's start: 0 for the
// program's own and the first scene's), its size as built (for the progress
// bar; a file served in another size counts as it comes), its bytes once
// arrived (null: none, as for a missing file) and, for a sound, what the
// browser decoded of it.
const loads = [{ name: 'demo.wasm', from: 0, size: PROGRAM_BYTES },
               ...DATA_FILES.map(([name, scene, size]) => ({ name, from: SCENE_STARTS[scene] || 0, size }))]
  .map((l) => ({ ...l, got: 0, bytes: undefined, sound: null }));
const dataLoads = loads.slice(1);

// The progress bar: bytes arrived of all the page loads.
const loading = document.getElementById('loading');
const loadingText = document.getElementById('loading-text');
const bar = document.querySelector('#bar > div');
const total = loads.reduce((n, l) => n + l.size, 0);
const mb = (n) => (n / 1e6).toFixed(1);
let waitingFor = null; // the file a run waits for
function showProgress() {
  const got = Math.min(total, loads.reduce((n, l) => n + (l.bytes === undefined ? Math.min(l.got, l.size) : l.size), 0));
  loading.setAttribute('aria-valuemin', '0');
  loading.setAttribute('aria-valuemax', String(total));
  loading.setAttribute('aria-valuenow', String(got));
  loading.setAttribute('aria-valuetext', `${mb(got)} of ${mb(total)} MB`);
  bar.style.width = `${(100 * got / total).toFixed(1)}%`;
  loadingText.textContent = waitingFor ? `waiting for ${waitingFor}: ${mb(got)} of ${mb(total)} MB`
                                       : `loading: ${mb(got)} of ${mb(total)} MB`;
  // Shown until everything has arrived, over the picture only while the run
  // waits for a file.
  const playing = document.body.classList.contains('playing');
  loading.hidden = driven || fromDisk || (playing ? !waitingFor : got >= total);
}

// A file's bytes, or null: fetched in pieces and counted, so that a
// response larger than its kind may be is given up on from its declared
// length, or once it passes the bound where no length is declared.
async function fetchData(load) {
  const { name } = load;
  const kind = name.endsWith('.ogg') ? 'sound' : name.endsWith('.wasm') ? 'program' : 'picture';
  const largest = LARGEST_BYTES[kind];
  const refuse = (what) => {
    fetchRefusals.push(`${name}: not fetched: file ${what} the ${largest} bytes a ${kind} may have`);
    return null;
  };
  const r = await fetch(name);
  if (!r.ok)
    return null;
  const declared = r.headers.get('Content-Encoding') ? 0 : Number(r.headers.get('Content-Length'));
  if (declared > largest) {
    r.body.cancel().catch(() => {});
    return refuse(`is ${declared} bytes, over`);
  }
  const reader = r.body.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done)
      break;
    size += value.length;
    if (size > largest) {
      reader.cancel().catch(() => {});
      return refuse('goes on past');
    }
    parts.push(value);
    load.got = size;
    showProgress();
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes.buffer;
}

// The browser decodes the sounds as they arrive (the program finds them by
// their bytes when it loads them); what it cannot decode, the program
// decodes itself, or refuses as natively.
let decoder = null;
async function settle(load, bytes) {
  if (bytes && load.name.endsWith('.ogg')) {
    decoder ||= new OfflineAudioContext(2, 1, 44100);
    load.sound = await decoder.decodeAudioData(bytes.slice(0)).catch(() => null);
  }
  load.bytes = bytes && new Uint8Array(bytes);
  showProgress();
  if (load !== loads[0])
    for (const m of instances)
      writeData(m, load);
  for (const wake of arrivals.splice(0))
    wake();
}
const arrivals = []; // what waits for the next file to arrive
const arrived = (load) => load.bytes !== undefined;
const allArrived = (list) => list.every(arrived);
function whenArrived(list) {
  return new Promise((done) => {
    const look = () => (allArrived(list) ? done() : arrivals.push(look));
    look();
  });
}

// The program is fetched beside the first scene's files; each later scene's
// files once the ones before have arrived, so they never share the line with
// what is needed sooner. The poster goes first: the first thing to show.
const poster = document.getElementById('poster');
const posterDone = new Promise((done) => {
  if (poster.complete)
    done();
  poster.addEventListener('load', done);
  poster.addEventListener('error', done);
});
async function fetchAll() {
  // A stage's bytes in, the next stage's fetches start; the sounds' decoding
  // goes on beside them.
  const get = (load) => (embedded
    ? new Promise((next) => setTimeout(next, 0)).then(() => (load.name in embedded ? fromBase64(embedded[load.name]) : null))
    : fetchData(load).catch(() => null)).then((bytes) => { settle(load, bytes); });
  if (!embedded)
    await posterDone;
  const stages = [...new Set(loads.map((l) => l.from))].sort((x, y) => x - y);
  for (const from of stages) {
    const stage = loads.filter((l) => l.from === from);
    if (embedded) {
      for (const load of stage)
        await get(load); // a turn of the event loop each, so that the bar moves
    } else {
      await Promise.all(stage.map(get));
    }
  }
}
if (!fromDisk)
  fetchAll();
showProgress();

// The program compiled, once it has arrived.
const program = whenArrived([loads[0]]).then(() => loads[0].bytes && WebAssembly.compile(loads[0].bytes));

// The program's instances that take files as they arrive: the one prepared
// for the next run and the one playing.
const instances = new Set();
function writeData(m, load) {
  if (load.bytes)
    m.FS.writeFile('/' + load.name, load.bytes);
}

function sameBytes(a, b) {
  if (!a || a.length !== b.length)
    return false;
  for (let i = 0; i < a.length; i++)
    if (a[i] !== b[i])
      return false;
  return true;
}

// The first scene's files are needed from the start; a later scene's from
// its start. A driven run renders every scene at once: it takes them all.
const startFiles = driven ? dataLoads : dataLoads.filter((l) => l.from === 0);

// Where the program's clock stands against the page's (clock.now() less the
// program's reading, from the last frame), for the sleeps' deadlines.
let programStart = null;

const page = {
  port: null,
  clock,
  // The frame's R, G, B, A bytes, in the program's memory: the canvas takes
  // them from there (the memory never grows, so the view stays good).
  present(memory, at, w, h) {
    if (!image || image.data.buffer !== memory || image.data.byteOffset !== at || image.width !== w || image.height !== h)
      image = new ImageData(new Uint8ClampedArray(memory, at, w * h * 4), w, h);
    context.putImageData(image, 0, 0);
    showSharp();
    const now = performance.now();
    demo.frames.push(now);
    if (demo.frames.length > 3000)
      demo.frames.splice(0, 1000);
    // The browser paints what the canvas holds after its animation frames.
    page.painted = false;
    requestAnimationFrame(() => {
      page.painted = true;
      if (page.onPaint)
        page.onPaint();
    });
  },
  painted: true,
  onPaint: null,
  // A frame presented before the browser painted the one before it (the
  // limiter does not sleep after a frame that took its whole period) waits
  // for that paint, so that every frame is shown: it goes on in the turn after
  // the paint, or after 100 ms where the browser paints nothing (a hidden page).
  afterPaint(wakeUp) {
    const since = performance.now();
    let timer = null;
    const go = () => {
      page.onPaint = null;
      clearTimeout(timer);
      page.port.onmessage = () => {
        page.port.onmessage = null;
        page.unworked += performance.now() - since;
        wakeUp();
      };
      page.port.postMessage(0);
    };
    page.onPaint = go;
    timer = setTimeout(go, 100);
  },
  escapeHeld: () => escapeHeld,
  quitAsked: () => false,
  soundFind(bytes) {
    const load = dataLoads.find((l) => l.sound && sameBytes(l.bytes, bytes));
    if (!load)
      return -1;
    sounds.push(load.sound);
    return sounds.length - 1;
  },
  soundLoad(samples, frames, channels, rate) {
    if (!audio || frames <= 0)
      return -1;
    const buffer = audio.createBuffer(channels, frames, rate);
    for (let c = 0; c < channels; c++) {
      const out = buffer.getChannelData(c);
      for (let i = 0; i < frames; i++)
        out[i] = samples[i * channels + c] / 32768;
    }
    sounds.push(buffer);
    return sounds.length - 1;
  },
  soundPlay(id, reading) {
    const n = demo.log.filter((e) => e.kind === 'sound').length + 1;
    console.log(`sound ${n} started at clock ${reading} ms`);
    note('sound', String(reading));
    if (!audio || !sounds[id])
      return;
    const source = audio.createBufferSource();
    source.buffer = sounds[id];
    source.connect(audio.destination);
    source.start(...clock.soundStart());
    playing.push(source);
  },
  soundStopAll() {
    for (const s of playing)
      try { s.stop(); } catch (e) { /* already ended */ }
    playing = [];
  },
  runOver() {
    instances.delete(page.running);
    page.running = null;
    demo.done = true;
    note('end', '');
    document.body.classList.remove('playing');
    wakeLock.release();
    if (params.has('bench'))
      finishBench();
    else if (!driven)
      endCard.hidden = false;
    prepare();
    decodedAhead = new Set();
    decodePicturesAhead();
  },
  option(name) {
    const v = params.get(name);
    return v === null || v === '' || isNaN(Number(v)) ? -1 : Number(v);
  },
  stillReading: (i) => (i < stills.length ? stills[i] : -1),
  stillHold(clock, wakeUp) {
    demo.still = clock;
    demo.resume = () => { demo.still = null; wakeUp(); };
  },
  // A frame's own work: from the later of the limiter's wake-up and the frame
  // before, to its presentation, less any wait for the browser to paint.
  frameStart: null,
  unworked: 0,
  woke() { page.frameStart = performance.now(); },
  frameDone(reading) {
    const now = performance.now();
    programStart = clock.now() - reading;
    if (params.has('bench'))
      benchMarks.push([reading, now]);
    else if (demo.frameClocks.length < 2000) {
      demo.frameClocks.push(reading);
      demo.frameWork.push(page.frameStart === null ? null : now - page.frameStart - page.unworked);
    }
    page.frameStart = now;
    page.unworked = 0;
  },
  // Before a sleep that ends past a scene's start, while that scene's files
  // are still on the way: the clock (clock.js's sync()) and the sound are
  // held, and go on together once the files are in.
  holdForFiles(deadline) {
    if (programStart === null)
      return false;
    const reading = deadline - programStart;
    const late = dataLoads.find((l) => l.from > 0 && reading >= l.from - 1 && !arrived(l));
    if (!late) {
      if (waitingFor)
        stopWaiting();
      return false;
    }
    if (waitingFor !== late.name) {
      waitingFor = late.name;
      demo.waits.push({ name: late.name, at: performance.now(), reading: clock.now() - programStart });
      console.log(`waiting for ${late.name}`);
      clock.waiting = true;
      if (audio && audio.state === 'running') {
        suspendedWaiting = true;
        audio.suspend();
      }
      showProgress();
      arrivals.push(() => clock.changed());
    }
    return true;
  },
};

// The files a run waited for are in: its sound and clock go on.
let suspendedWaiting = false;
function stopWaiting() {
  waitingFor = null;
  clock.waiting = false;
  if (suspendedWaiting) {
    suspendedWaiting = false;
    audio.resume();
  }
  showProgress();
  clock.changed();
}

// The heaviest frames: the dissolve with both blobs on screen.
function finishBench() {
  const costs = [];
  for (let i = 1; i < benchMarks.length; i++)
    if (benchMarks[i][0] >= 34000 && benchMarks[i][0] <= 40000)
      costs.push(benchMarks[i][1] - benchMarks[i - 1][1]);
  costs.sort((a, b) => a - b);
  const median = costs[Math.floor(costs.length / 2)];
  demo.bench = { frames: costs.length, median, low: costs[Math.floor(costs.length / 10)],
                 mean: costs.reduce((a, b) => a + b, 0) / costs.length };
  programLine(`dissolve with blobs: ${median.toFixed(2)} ms a frame (median of ${costs.length})`, false);
}

// A fresh instance of the program for every run, as a fresh process: its
// static construction (the font strip is read there) happens here, ahead of
// the gesture, with the files arrived so far; the rest are written into it as
// they arrive.
let prepared = null;
function prepare() {
  prepared = Promise.all([program, whenArrived(startFiles)]).then(([compiled]) => createDemo({
    page,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
      return {};
    },
    noInitialRun: true,
    print: (t) => programLine(t, false),
    printErr: (t) => programLine(t, true),
    preRun: [(m) => {
      m.FS.mkdir('/data');
      for (const load of dataLoads)
        writeData(m, load);
      instances.add(m);
    }],
  }));
  return prepared;
}

function run() {
  demo.done = false;
  demo.frameClocks = [];
  demo.frameWork = [];
  page.frameStart = null;
  page.unworked = 0;
  programStart = null;
  demo.runs++;
  sounds = [];
  messages.textContent = '';
  for (const line of fetchRefusals)
    programLine(line, true);
  const channel = new MessageChannel();
  page.port = channel.port1;
  channel.port2.onmessage = (e) => channel.port2.postMessage(e.data);
  const instance = prepared || prepare();
  prepared = null;
  instance.then((m) => {
    page.running = m;
    // browser.cpp's web_clock: offset and at (doubles), then held.
    const state = m._web_clock_state();
    const doubles = new Float64Array(m.HEAPU8.buffer, state, 2);
    const held = new Int32Array(m.HEAPU8.buffer, state + 16, 1);
    clock.mirror = () => {
      doubles[0] = clock.offset;
      doubles[1] = clock.at;
      held[0] = clock.held ? 1 : 0;
    };
    clock.mirror();
    startCard.hidden = true;
    document.body.classList.add('playing');
    showProgress();
    clock.startRun(audio);
    if (!driven)
      wakeLock.request();
    m.callMain([]);
  });
}

// The pictures are decoded ahead into the instance prepared for the next run,
// one per turn of the event loop, so that the page stays responsive: each as
// it arrives, while no run plays (a scene's loading then costs a copy, not a
// decode). The promise: those arrived so far are done.
const pictureLoads = dataLoads.filter((l) => l.name.startsWith('data/') && l.name.endsWith('.png'));
let decodedAhead = new Set();
let decodingAhead = null;
function decodePicturesAhead() {
  if (decodingAhead)
    return decodingAhead;
  decodingAhead = new Promise((done) => {
    const next = () => {
      const load = pictureLoads.find((l) => arrived(l) && !decodedAhead.has(l));
      if (!load || !prepared || document.body.classList.contains('playing')) {
        decodingAhead = null;
        if (prepared && decodedAhead.size < pictureLoads.length && !document.body.classList.contains('playing'))
          arrivals.push(decodePicturesAhead);
        done();
        return;
      }
      decodedAhead.add(load);
      prepared.then((m) => {
        if (!document.body.classList.contains('playing'))
          m.ccall('web_decode_ahead', null, ['string'], [load.name]);
        demo.picturesAhead = decodedAhead.size === pictureLoads.length;
        setTimeout(next, 0);
      });
    };
    next();
  });
  return decodingAhead;
}

// Ready: the program and the first scene's files have arrived, the first
// instance is built and the pictures arrived so far are decoded in it (the
// later scenes' files go on arriving).
const ready = new Promise((loaded) => addEventListener('load', loaded)).then(prepare).then(decodePicturesAhead).then(() => {
  demo.readyAt = performance.now();
});

// A gesture starts the run, at once once the page is ready; before that the
// card says the run starts as soon as it is, and the sound is let start now
// (a browser lets it only in a gesture).
let asked = false;
function start() {
  if (startCard.hidden || asked)
    return;
  asked = true;
  if (!audio) {
    audio = demo.audio = window.earlyGesture ? window.earlyGesture.audio : new AudioContext();
    audio.addEventListener('statechange', () => {
      clock.changed();
      soundStateChanged();
    });
  }
  audio.resume();
  note('start', '');
  if (demo.readyAt === null) {
    startText.textContent = 'starting as soon as it has loaded';
    keys.hidden = true;
  }
  ready.then(run);
}

// In full screen the browser takes Escape to leave it; where it can, the page
// keeps Escape for the demo (Chromium: holding it still leaves full screen).
// iPhones have no full screen for a page.
function toggleFullscreen() {
  if (!fullscreenAvailable)
    return;
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    document.documentElement.requestFullscreen().then(() => {
      if (navigator.keyboard && navigator.keyboard.lock)
        navigator.keyboard.lock(['Escape']).catch(() => {});
    }).catch(() => {});
  }
}

// The browser stopping the sound of a run that the page did not stop (a
// call, a phone's lock, the sound device gone) is said on the page and the
// console once each time; the picture waits for the sound (clock.js).
// The line goes once the sound runs again.
let soundStopLine = null;
function soundStateChanged() {
  if (audio.state === 'running') {
    if (soundStopLine)
      soundStopLine.remove();
    soundStopLine = null;
  } else if (!soundStopLine && !suspendedHidden && document.body.classList.contains('playing')) {
    soundStopLine = programLine(`demo: the browser stopped the sound (${audio.state}): the picture waits for it; a touch or a key resumes it`, false);
  }
}

// A browser that interrupted the sound (a call, a phone's lock) may let it
// resume only on a gesture: a key or a touch while a run plays asks again.
function resumeSound() {
  if (audio && audio.state !== 'running' && !document.hidden && !waitingFor && document.body.classList.contains('playing'))
    audio.resume();
}
addEventListener('pointerdown', resumeSound);

addEventListener('keydown', (e) => {
  resumeSound();
  if (!startCard.hidden)
    start();
  else if (e.key === 'Escape')
    escapeHeld = true;
  else if (e.key === 'f' || e.key === 'F')
    toggleFullscreen();
});
addEventListener('keyup', (e) => { if (e.key === 'Escape') escapeHeld = false; });
addEventListener('blur', () => { escapeHeld = false; });

// Hidden, the page pauses: its clock holds and its sound is suspended, and
// both go on together when it is shown again.
let suspendedHidden = false;
document.addEventListener('visibilitychange', () => {
  clock.hidden = document.hidden;
  const playing = document.body.classList.contains('playing');
  if (audio && document.hidden && playing && audio.state === 'running') {
    suspendedHidden = true;
    audio.suspend();
  } else if (audio && !document.hidden && suspendedHidden) {
    suspendedHidden = false;
    // A wait for a file goes on holding the sound.
    if (waitingFor)
      suspendedWaiting = true;
    else
      audio.resume();
  }
  if (!document.hidden && playing && !driven)
    wakeLock.request();
  clock.changed();
});
startCard.addEventListener('click', start);
removeEventListener('click', keepGesture);
removeEventListener('keydown', keepGesture);
if (window.earlyGesture && !startCard.hidden)
  start();
canvas.addEventListener('dblclick', toggleFullscreen);
document.getElementById('again').addEventListener('click', () => {
  endCard.hidden = true;
  escapeHeld = false;
  run();
});

// Before the gesture the canvas shows a still of the demo, dimmed under the
// start card, as a video player shows a poster; the first frame replaces it.
function drawPoster() {
  if (driven || demo.runs > 0 || !poster.naturalWidth)
    return;
  context.drawImage(poster, 0, 0, canvas.width, canvas.height);
  context.fillStyle = `rgba(0, 0, 0, ${1 - POSTER_LIGHT})`;
  context.fillRect(0, 0, canvas.width, canvas.height);
  showSharp();
  demo.posterDrawn = true;
}

context.fillRect(0, 0, canvas.width, canvas.height);
showSharp();
if (poster.complete)
  drawPoster();
else
  poster.addEventListener('load', drawPoster);
ready.then(() => {
  if (driven) {
    startCard.hidden = true;
    run();
  }
});
