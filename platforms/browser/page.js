// The page around the demo: fetches data_files.h's data files (the one-file page
// carries them) into the program's file system, waits for a gesture (browsers
// start sound only after one), plays the program, shows its messages, toggles
// full screen, keeps the screen awake while it plays, pauses it while hidden,
// and offers another run when it ends; its clock is clock.js's. The address
// can ask for a driven clock instead (?still=MS,..., ?bench=1, ?seed=N; see
// platforms/sdl12/seam.cpp).
'use strict';

// data_files.h's list, put in by the build.
const DATA_FILES = [@DATA_FILES_JS@];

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
startCard.hidden = driven;

// On a touch screen the card speaks of tapping, and it offers full screen
// only where the browser has it (iPhones have none for a page).
const touch = matchMedia('(pointer: coarse)').matches;
const fullscreenAvailable = !!(document.fullscreenEnabled && document.documentElement.requestFullscreen);
const keys = document.getElementById('keys');
if (touch)
  document.getElementById('start-text').textContent = 'tap to start';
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
// the presentation time of every frame, the held still, the benchmark.
const demo = window.demo = {
  log: [], frames: [], frameClocks: [], frameWork: [], still: null, done: false, readyAt: null, bench: null, runs: 0,
  posterDrawn: false, posterLight: POSTER_LIGHT,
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
const wasmBinary = embedded ? fromBase64(embedded['demo.wasm']) : undefined;

// Opened from disk, the served page is refused every fetch by the browser:
// it says so and what to open instead, and starts nothing.
const fromDisk = !embedded && location.protocol === 'file:';
if (fromDisk) {
  startCard.hidden = true;
  document.getElementById('from-disk').hidden = false;
}

// The most bytes a picture and a sound may hold (data_bounds.h). A larger
// file is not fetched whole: the page says so, and the program finds no file.
const LARGEST_BYTES = { picture: @LARGEST_PICTURE_BYTES@, sound: @LARGEST_SOUND_BYTES@ };
const fetchRefusals = [];

// A data file's bytes, or null: fetched in pieces and counted, so that a
// response larger than its kind may be is given up on from its declared
// length, or once it passes the bound where no length is declared.
async function fetchData(name) {
  const kind = name.endsWith('.ogg') ? 'sound' : 'picture';
  const largest = LARGEST_BYTES[kind];
  const refuse = (what) => {
    fetchRefusals.push(`${name}: not fetched: file ${what} the ${largest} bytes a ${kind} may have`);
    return null;
  };
  const r = await fetch(name);
  if (!r.ok)
    return null;
  const declared = Number(r.headers.get('Content-Length'));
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
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes.buffer;
}

const files = fromDisk ? new Promise(() => {}) : Promise.all(DATA_FILES.map((name) => (embedded
  ? Promise.resolve(name in embedded ? fromBase64(embedded[name]) : null)
  : fetchData(name).catch(() => null))));

// The browser decodes the sounds while the page waits (the program finds them
// by their bytes when it loads them); what it cannot decode, the program
// decodes itself, or refuses as natively.
let fileBytes = [];
let decodedSounds = [];
const soundsDecoded = files.then((data) => {
  fileBytes = data.map((d) => d && new Uint8Array(d));
  const decoder = new OfflineAudioContext(2, 1, 44100);
  return Promise.all(data.map((d, i) => (d && DATA_FILES[i].endsWith('.ogg')
    ? decoder.decodeAudioData(d.slice(0)).catch(() => null) : null)));
}).then((buffers) => { decodedSounds = buffers; });

function sameBytes(a, b) {
  if (!a || a.length !== b.length)
    return false;
  for (let i = 0; i < a.length; i++)
    if (a[i] !== b[i])
      return false;
  return true;
}

const page = {
  port: null,
  clock,
  present(bytes, w, h) {
    if (!image || image.width !== w || image.height !== h)
      image = context.createImageData(w, h);
    image.data.set(bytes);
    context.putImageData(image, 0, 0);
    showSharp();
    demo.frames.push(performance.now());
    if (demo.frames.length > 3000)
      demo.frames.splice(0, 1000);
  },
  escapeHeld: () => escapeHeld,
  quitAsked: () => false,
  soundFind(bytes) {
    const i = decodedSounds.findIndex((buffer, k) => buffer && sameBytes(fileBytes[k], bytes));
    if (i < 0)
      return -1;
    sounds.push(decodedSounds[i]);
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
    demo.done = true;
    note('end', '');
    document.body.classList.remove('playing');
    wakeLock.release();
    if (params.has('bench'))
      finishBench();
    else if (!driven)
      endCard.hidden = false;
    prepare();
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
  frameDone(clock) {
    if (params.has('bench'))
      benchMarks.push([clock, performance.now()]);
    else if (demo.frameClocks.length < 2000) {
      demo.frameClocks.push(clock);
      // The frame's work, from the limiter's wake-up to its presentation.
      demo.frameWork.push(page.woke ? performance.now() - page.woke : null);
    }
  },
};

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
// the gesture.
let prepared = null;
function prepare() {
  prepared = Promise.all([files, soundsDecoded]).then(([data]) => createDemo({
    page,
    wasmBinary,
    noInitialRun: true,
    print: (t) => programLine(t, false),
    printErr: (t) => programLine(t, true),
    preRun: [(m) => {
      m.FS.mkdir('/data');
      DATA_FILES.forEach((name, i) => { if (data[i]) m.FS.writeFile('/' + name, new Uint8Array(data[i])); });
    }],
  }));
  return prepared;
}

function run() {
  demo.done = false;
  demo.frameClocks = [];
  demo.frameWork = [];
  page.woke = null;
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
    document.body.classList.add('playing');
    clock.startRun(audio);
    if (!driven)
      wakeLock.request();
    m.callMain([]);
  });
}

// One picture per turn of the event loop, so that the page stays responsive.
function decodePicturesAhead() {
  const names = DATA_FILES.filter((n) => n.startsWith('data/') && n.endsWith('.png'));
  const next = () => {
    if (!prepared || names.length === 0 || document.body.classList.contains('playing'))
      return;
    const name = names.shift();
    prepared.then((m) => {
      if (!document.body.classList.contains('playing'))
        m.ccall('web_decode_ahead', null, ['string'], [name]);
      demo.picturesAhead = names.length === 0;
      setTimeout(next, 0);
    });
  };
  next();
}

// The program and its data have arrived and the first instance is built; a
// gesture before that starts the run once it is.
const ready = new Promise((loaded) => addEventListener('load', loaded)).then(prepare).then(() => {
  demo.readyAt = performance.now();
});

function start() {
  if (startCard.hidden)
    return;
  startCard.hidden = true;
  if (!audio) {
    audio = demo.audio = new AudioContext();
    audio.addEventListener('statechange', () => {
      clock.changed();
      soundStateChanged();
    });
  }
  audio.resume();
  note('start', '');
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
  if (audio && audio.state !== 'running' && !document.hidden && document.body.classList.contains('playing'))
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
    audio.resume();
  }
  if (!document.hidden && playing && !driven)
    wakeLock.request();
  clock.changed();
});
startCard.addEventListener('click', start);
canvas.addEventListener('dblclick', toggleFullscreen);
document.getElementById('again').addEventListener('click', () => {
  endCard.hidden = true;
  escapeHeld = false;
  run();
});

// Before the gesture the canvas shows a still of the demo, dimmed under the
// start card, as a video player shows a poster; the first frame replaces it.
const poster = document.getElementById('poster');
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
  } else {
    decodePicturesAhead();
  }
});
