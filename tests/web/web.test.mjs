// The demo's page in three browser engines (Chromium, Firefox, WebKitGTK):
// frames equal to the native program's, the poster under the start card,
// played in real time with its sounds, and bad data handled as natively; the
// one-file page the same, opened from disk; the served site opened from disk
// says why it cannot play. Each test runs in the engines its table names.
// Run by tests/web/engine.cmake (ctest --preset browser), once the fixtures
// of tests/web/CMakeLists.txt have built the site and the native stills:
//   SITE=<build-web/site> ONE_FILE=<build-web/demo.html> STILLS=<dir of still-MS.png> READINGS=MS,... SEED=N
//   SHOT_FILTER=<build/tools/scaling/shot_filter> for the full-screen shots
//   ENGINES=chromium,firefox,webkit (the default) runs only the engines named
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { PNG } from 'pngjs';
import { serve, launch, canvasPixels, closeEngines, ENGINES, playAsAPhone, paintedFrames, SLOW_4G } from './browser.mjs';

const SITE = process.env.SITE;
const ONE_FILE = process.env.ONE_FILE;
const STILLS = process.env.STILLS;
const READINGS = (process.env.READINGS || '').split(',').filter(Boolean).map(Number);
const SEED = process.env.SEED || '1';
const SHOTS = process.env.SHOTS; // where the real-time test leaves its screenshots, if set
// The same pictures in the other forms a PNG takes (palette, grey, grey with
// alpha, half-transparent RGBA, 16 bits a channel), and the native stills
// from them at READINGS.
const FORMATS = process.env.FORMATS;
const FORMAT_STILLS = process.env.FORMAT_STILLS;

const ALL = ['chromium', 'firefox', 'webkit'];
const CHOSEN = (process.env.ENGINES || ALL.join(',')).split(',');
for (const name of CHOSEN)
  assert.ok(name in ENGINES, `ENGINES: no engine "${name}" (${ALL.join(', ')})`);
after(closeEngines);

// One test per engine in `engines` (those chosen), named for it; a failure's
// message names the engine too.
function inEngines(engines, title, body) {
  for (const engine of engines.filter((e) => CHOSEN.includes(e)))
    test(`${engine}: ${title}`, async () => {
      try {
        await body(engine);
      } catch (e) {
        if (e instanceof Error && !e.message.startsWith(`${engine}:`))
          e.message = `${engine}: ${e.message}`;
        throw e;
      }
    });
}

function differences(rgba, native) {
  let count = 0, first = null;
  for (let i = 0, j = 0; i < native.data.length; i += 4, j += 4)
    for (let c = 0; c < 3; c++)
      if (rgba[j + c] !== native.data[i + c]) {
        count++;
        if (!first)
          first = `x ${(i / 4) % 800} y ${Math.floor(i / 4 / 800)}: page ${rgba.subarray(j, j + 3).join(',')} native ${native.data.subarray(i, i + 3).join(',')}`;
        break;
      }
  return { count, first };
}

// Waits for the page to hold the still at a reading; then lets it go on.
async function holdAt(b, reading) {
  try {
    await b.waitFor((r) => window.demo && window.demo.still === r, reading, 60000);
  } catch (e) {
    throw new Error(`the page never held at the still of clock ${reading}: ${e.message}`);
  }
}

// The page's address: the site served with some data files replaced, or the
// one-file page from disk or served.
async function open(where, changes = {}) {
  if (where === 'one file')
    return { url: pathToFileURL(ONE_FILE).href, close: async () => {} };
  if (where === 'one file served') {
    const server = await serve(dirname(ONE_FILE));
    return { url: server.url + basename(ONE_FILE), close: server.close };
  }
  return serve(SITE, changes);
}

// Renders the page at the readings and compares each frame with the native
// still.
async function compareStills(engine, readings, stills, { where = 'served', changes = {} } = {}) {
  const server = await open(where, changes);
  const b = await launch(engine);
  try {
    await b.goto(`${server.url}?still=${readings.join(',')}&seed=${SEED}`);
    for (const reading of readings) {
      await holdAt(b, reading);
      const native = PNG.sync.read(readFileSync(join(stills, `still-${String(reading).padStart(5, '0')}.png`)));
      assert.equal(native.width, 800);
      const d = differences(await canvasPixels(b), native);
      assert.equal(d.count, 0, `clock ${reading}: ${d.count} pixels differ, first at ${d.first}`);
      await b.evaluate(() => window.demo.resume());
    }
    await b.waitFor(() => window.demo.done, null, 60000);
    assert.deepEqual(await b.errors(), []);
    console.log(`${engine}, ${where}: ${readings.length} readings, 0 pixels different`);
  } finally {
    await b.close();
    await server.close();
  }
}

// The dissolve's readings check rand() too: its holes are glibc's draws.
inEngines(ALL, 'every phase renders the native frame at its clock reading', async (engine) => {
  assert.ok(READINGS.length >= 10, 'READINGS lists the clock readings');
  await compareStills(engine, READINGS, STILLS);
});

// Every reading in Chromium. The others check every reading served; here,
// the one-file page's own path (its files from base64, from disk) at the
// opening scene's split (the first reading from it) and the dissolve, in less
// time (WebKit took 47 s for all).
const STILL_SPLIT = Number(process.env.STILL_SPLIT), STILL_DISSOLVE = Number(process.env.STILL_DISSOLVE);
const splitAndDissolve = () => {
  const few = [READINGS.find((r) => r >= STILL_SPLIT), STILL_DISSOLVE];
  assert.ok(few[0] !== undefined && READINGS.includes(STILL_DISSOLVE),
            `READINGS ${READINGS} hold a reading from the split (${STILL_SPLIT}) and the dissolve's (${STILL_DISSOLVE})`);
  return few;
};
inEngines(ALL, 'the one-file page, opened from disk, renders the native frame', async (engine) => {
  assert.ok(READINGS.length >= 10, 'READINGS lists the clock readings');
  await compareStills(engine, engine === 'chromium' ? READINGS : splitAndDissolve(), STILLS, { where: 'one file' });
});

// Served, the one-file page differs from the one from disk only in its address.
inEngines(['chromium'], 'the one-file page, served, renders the native frame', async (engine) => {
  await compareStills(engine, splitAndDissolve(), STILLS, { where: 'one file served' });
});

inEngines(ALL, 'the served site opened from disk says on the page why nothing plays and what to open instead', async (engine) => {
  const b = await launch(engine);
  try {
    await b.goto(pathToFileURL(join(SITE, 'index.html')).href);
    await b.waitFor(() => document.readyState === 'complete', null, 10000);
    assert.ok(await b.isVisible('#from-disk'), 'the card from disk is shown');
    assert.ok(!(await b.isVisible('#start')), 'no start card');
    const text = await b.text('#from-disk');
    assert.match(text, /Nothing plays: opened from disk/);
    assert.match(text, /web server/);
    assert.match(text, /Open demo\.html instead/);
    // A gesture starts nothing.
    await b.press('a');
    await b.mouseClick(400, 300);
    const log = await b.evaluate(() => window.demo.log);
    assert.deepEqual(log, []);
    assert.deepEqual(await b.errors(), []);
  } finally {
    await b.close();
  }
});

// The decoders are the program's own WebAssembly, the same in every engine.
// Full screen on a 1920x1080 and a 2560x1440 screen, holding the split's
// still: the screenshot is told its filter by shot_filter (tools/scaling),
// against the frame on the canvas, and held to sharp at the PSNR each size
// must reach against the ideal area-sampled scaling.
const SHOT_FILTER = process.env.SHOT_FILTER;
for (const [width, height, least] of [[1920, 1080, 55], [2560, 1440, 52]])
  inEngines(['chromium'], `full screen on ${width}x${height}: the picture scaled sharp`, async (engine) => {
    assert.ok(SHOT_FILTER, 'SHOT_FILTER names the shot_filter program');
    const server = await serve(SITE);
    const b = await launch(engine, { viewport: { width, height } });
    const dir = mkdtempSync(join(tmpdir(), 'demo-sharp-'));
    try {
      await b.goto(`${server.url}?still=${STILL_SPLIT}&seed=${SEED}`);
      await holdAt(b, STILL_SPLIT);
      await b.press('f');
      await b.waitFor(() => !!document.fullscreenElement, null, 10000);
      const still = join(dir, 'still.png'), shot = join(dir, 'shot.png');
      writeFileSync(still, PNG.sync.write({ width: 800, height: 600, data: await canvasPixels(b) }));
      await b.screenshot({ path: shot });
      const judged = spawnSync(SHOT_FILTER, [still, shot, String(least)], { encoding: 'utf8' });
      assert.equal(judged.status, 0, `${judged.stdout}${judged.stderr}`);
      console.log(`${engine}: ${judged.stdout.trim()}`);
    } finally {
      await b.close();
      await server.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });

inEngines(['chromium'], 'pictures in every PNG form render as natively', async (engine) => {
  assert.ok(READINGS.length >= 10, 'READINGS lists the clock readings');
  const changes = {};
  for (const name of readdirSync(join(FORMATS, 'data')).filter((n) => n.endsWith('.png')))
    changes[`data/${name}`] = readFileSync(join(FORMATS, 'data', name));
  await compareStills(engine, READINGS, FORMAT_STILLS, { changes });
});

// What link previews read, and the icon: a PNG the page can show.
async function checkTags(b) {
  const tags = await b.evaluate(() => Object.fromEntries([...document.querySelectorAll('meta[name], meta[property]')]
    .map((m) => [m.getAttribute('name') || m.getAttribute('property'), m.getAttribute('content')])));
  for (const name of ['description', 'og:title', 'og:description', 'og:image', 'og:type', 'twitter:card'])
    assert.ok(tags[name], `the page has no ${name} tag`);
  assert.equal(tags['og:image'], 'poster.png', 'og:image names the shipped poster');
  for (const name of ['description', 'og:description'])
    assert.match(tags[name], /: [0-9]+ seconds of scenes/, `${name} gives the run's length (the browser build fills it in)`);
  assert.equal(tags['twitter:card'], 'summary_large_image');
  const icon = await b.evaluate(() => {
    const image = new Image();
    image.src = document.querySelector('link[rel=icon]').href;
    return image.decode().then(() => [image.naturalWidth, image.naturalHeight], (e) => String(e));
  });
  assert.deepEqual(icon, [64, 64], 'the icon is a 64 x 64 picture');
}

// Before the gesture the canvas holds the shipped poster, dimmed: the
// capture's still (poster.png, which link previews fetch) in a fraction of
// its bytes (poster.webp, as the browser decodes it).
async function checkPoster(b) {
  await b.waitFor(() => window.demo.posterDrawn, null, 10000);
  const light = await b.evaluate(() => window.demo.posterLight);
  assert.ok(light >= 0.2 && light <= 0.6, `the poster shows ${light} of its light: dimmed, not hidden`);
  const still = PNG.sync.read(readFileSync(join(SITE, 'poster.png')));
  assert.deepEqual([still.width, still.height], [800, 600]);
  const posterBytes = statSync(join(SITE, 'poster.webp')).size;
  assert.ok(posterBytes < 100000, `poster.webp is ${posterBytes} bytes: not a small part of poster.png's ${statSync(join(SITE, 'poster.png')).size}`);
  const decoded = Buffer.from(await b.evaluate(() => {
    const c = document.createElement('canvas');
    c.width = 800;
    c.height = 600;
    const g = c.getContext('2d');
    g.drawImage(document.getElementById('poster'), 0, 0);
    return Array.from(g.getImageData(0, 0, 800, 600).data);
  }));
  // The lossy poster is the still, within what its compression takes.
  let error = 0;
  for (let i = 0; i < still.data.length; i += 4)
    for (const c of [0, 1, 2])
      error += (decoded[i + c] - still.data[i + c]) ** 2;
  const psnr = 10 * Math.log10(255 ** 2 / (error / (800 * 600 * 3)));
  assert.ok(psnr > 25, `poster.webp is ${psnr.toFixed(1)} dB from the still poster.png`);
  const shown = await canvasPixels(b);
  // Within 2 levels: engines round the blend their own ways.
  let off = 0, lit = 0, first = null;
  for (let i = 0; i < decoded.length; i += 4) {
    lit += shown[i] + shown[i + 1] + shown[i + 2] > 15;
    if ([0, 1, 2].some((c) => Math.abs(shown[i + c] - decoded[i + c] * light) > 2)) {
      off++;
      first ||= `x ${(i / 4) % 800} y ${Math.floor(i / 4 / 800)}: ${shown.subarray(i, i + 3).join(',')} for ${decoded.subarray(i, i + 3).join(',')}`;
    }
  }
  assert.equal(off, 0, `${off} pixels of the canvas are not the poster dimmed, first at ${first}`);
  assert.ok(lit > 0.3 * 800 * 600, `${lit} of the canvas's pixels are lit`);
}

// The served page, and the one-file page opened from disk.
for (const where of ['served', 'one file'])
inEngines(ALL, `${where}: the poster under the start card; played in real time: gesture, sounds at their moments, 25 frames a second, full screen, Escape, play again`, async (engine) => {
  const server = await open(where);
  const b = await launch(engine);
  try {
    await b.goto(server.url);
    assert.ok(await b.isVisible('#start'), 'the start card is shown');
    assert.match(await b.text('#start'), /click or press any key to start/);
    assert.match(await b.text('#credits'), /zlib licence/);
    await checkTags(b);
    await checkPoster(b);
    if (SHOTS && where === 'served')
      await b.screenshot({ path: join(SHOTS, `web-start-${engine}.png`) });
    // As a visitor reading the card would, waits for everything to arrive.
    await b.waitFor(() => window.demo.readyAt && window.demo.picturesAhead, null, 20000);
    assert.equal(await b.evaluate(() => window.demo.frames.length), 0, 'nothing runs before the gesture');
    await b.click('#start');
    if (ENGINES[engine].soundOutput)
      await b.waitFor(() => window.demo.audio && window.demo.audio.state === 'running', null, 5000);
    else
      await b.waitFor(() => window.demo.audio && window.demo.audio.state !== 'closed', null, 5000);

    // At about 3 s the opening scene is on screen: the hat and the cross cover most of it.
    await b.waitFor(() => {
      const c = window.demo.frameClocks;
      return c.length > 0 && c[c.length - 1] >= 3000;
    }, null, 10000);
    const shot = PNG.sync.read(await b.screenshot(SHOTS && where === 'served' && engine === 'chromium'
      ? { path: join(SHOTS, 'web-opening.png') } : {}));
    let lit = 0;
    for (let i = 0; i < shot.data.length; i += 4)
      lit += shot.data[i] + shot.data[i + 1] + shot.data[i + 2] > 30;
    assert.ok(lit > 0.5 * shot.width * shot.height, `${lit} lit pixels of ${shot.width * shot.height}`);

    // Both sounds by the opening scene's cue, PARAS_CUE into the scene, which starts after OPENING_AFTER.
    await b.waitFor(() => window.demo.log.filter((e) => e.kind === 'sound').length === 2, null, 15000);
    const log = await b.evaluate(() => window.demo.log);
    const sounds = log.filter((e) => e.kind === 'sound').map((e) => Number(e.text));
    const frames0 = await b.evaluate(() => window.demo.frames);
    // The opening scene starts its clock in its first frame, after loading its
    // pictures: between the last frame presented before its mark and the
    // second presented after (the first may have begun at the mark exactly).
    // The cue comes in the first frame past it, a period at most after it.
    const clocks = await b.evaluate(() => window.demo.frameClocks);
    assert.ok(sounds[0] <= clocks[0], `first sound at clock ${sounds[0]} ms, first frame at ${clocks[0]} ms`);
    const openingAfter = Number(process.env.OPENING_AFTER), parasCue = Number(process.env.PARAS_CUE);
    const k = clocks.findIndex((c) => c > openingAfter);
    const cue = [clocks[k - 1] + parasCue, clocks[k + 1] + parasCue + 40 + 20];
    assert.ok(sounds[1] >= cue[0] && sounds[1] <= cue[1], `second sound at clock ${sounds[1]} ms, not in ${cue}`);
    assert.ok(frames0.length > 0);

    // The rate over 5 s of the clock, after the loading and the screenshot.
    await b.waitFor(() => {
      const c = window.demo.frameClocks;
      return c.length > 0 && c[c.length - 1] >= 9100;
    }, null, 20000);
    const all = await b.evaluate(() => window.demo.frameClocks);
    const inFive = all.filter((c) => c >= 4000 && c < 9000).length;
    // Frames come 40 ms apart; one that comes late (a busy machine) is not
    // made up for, so a few fewer than 125 may come, never more.
    const gaps = all.slice(1).map((c, i) => c - all[i]);
    const late = gaps.filter((g) => g > 41);
    assert.equal([...gaps].sort((x, y) => x - y)[gaps.length >> 1], 40, 'the median period');
    assert.ok(inFive >= 118 && inFive <= 126, `${inFive} frames in 5 s; periods over 41 ms: ${late.join(' ')}`);

    // F toggles full screen, and so does a double-click.
    await b.press('f');
    await b.waitFor(() => document.fullscreenElement !== null, null, 5000);
    await b.dblclick('#screen');
    await b.waitFor(() => document.fullscreenElement === null, null, 5000);
    await b.dblclick('#screen');
    await b.waitFor(() => document.fullscreenElement !== null, null, 5000);

    // Escape ends the run, in full screen too where the page can keep Escape
    // (Chromium's keyboard lock); elsewhere the browser takes the first to
    // leave full screen (Firefox once it is let go), and the next ends the run.
    if (!ENGINES[engine].keepsEscape) {
      await b.press('Escape');
      await b.waitFor(() => document.fullscreenElement === null, null, 5000);
      assert.equal(await b.evaluate(() => window.demo.done), false, 'the run goes on out of full screen');
    }
    await b.keyDown('Escape');
    await b.waitFor(() => window.demo.done, null, 5000);
    await b.keyUp('Escape');
    assert.ok(await b.isVisible('#end'), 'the end card is shown');
    assert.ok(await b.isVisible('#again'));
    const lines = await b.evaluate(() => window.demo.log.filter((e) => e.kind === 'stdout').map((e) => e.text));
    assert.ok(lines.filter((l) => /^\d+$/.test(l)).length >= 12, 'the frame report went to the console');

    // Another run, from the start of the timeline, ended the same way.
    await b.click('#again');
    await b.waitFor(() => window.demo.runs === 2 && window.demo.frameClocks.length > 5 &&
                    window.demo.log.filter((e) => e.kind === 'sound').length === 3, null, 10000);
    assert.ok(await b.evaluate(() => window.demo.frameClocks[0] < 200), 'the clock starts again');
    await b.keyDown('Escape');
    await b.waitFor(() => window.demo.done, null, 5000);
    await b.keyUp('Escape');
    assert.ok(await b.isVisible('#end'));
    assert.deepEqual(await b.errors(), []);
    console.log(`${engine}, ${where}, real time: ${inFive / 5} frames a second (${late.length} of ${gaps.length} periods over 41 ms), sounds at clock ${sounds[0]} and ${sounds[1]} ms, ` +
                `opening scene's first frames presented at ${clocks[k]} and ${clocks[k + 1]} ms, ` +
                `the one before at ${clocks[k - 1]} ms`);
  } finally {
    await b.close();
    await server.close();
  }
});

// Where each sound's own start lies in the audio context's time, whatever
// start(when, offset) it was given: recorded by the page's every
// AudioBufferSourceNode, in the order started.
function recordSoundStarts() {
  window.soundStarts = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (when = 0, offset = 0, ...rest) {
    window.soundStarts.push(Math.max(when, this.context.currentTime) - offset);
    return start.call(this, when, offset, ...rest);
  };
}

// How far the picture on screen is ahead of the music being heard, in ms:
// the last presented frame's clock against the first sound's position in
// what the audio context outputs now (its output timestamp carried to now).
// `run` counts sounds started before this run (two a run).
function pictureAhead(run) {
  const a = window.demo.audio;
  const stamp = a.getOutputTimestamp();
  const heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
  const cue = Number(window.demo.log.filter((e) => e.kind === 'sound')[run].text);
  const clocks = window.demo.frameClocks;
  return clocks[clocks.length - 1] - cue - (heard - window.soundStarts[run]) * 1000;
}

// The most the picture is ahead of the music heard (pictureAhead), sampled at
// every turn of the page's event loop for `span` ms of the clock.
function pictureAheadOver(b, run, span) {
  return b.evaluate(([r, f, fn]) => new Promise((done) => {
    const ahead = new Function(`return (${fn})(${r})`);
    const worst = { ahead: -Infinity, samples: 0 };
    const c = window.demo.frameClocks;
    const end = c[c.length - 1] + f;
    const port = new MessageChannel();
    port.port1.onmessage = () => {
      worst.ahead = Math.max(worst.ahead, ahead());
      worst.samples++;
      if (c[c.length - 1] >= end)
        done(worst);
      else
        port.port2.postMessage(0);
    };
    port.port2.postMessage(0);
  }), [run, span, pictureAhead.toString()]);
}

// The page's visibility as the browser would set it for a tab in the back:
// headless Chromium keeps every tab visible.
function setHidden(hidden) {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}

// A plain run, then one paused for 3 s of the page's time at about 1.5 s,
// before the second sound's cue: the picture stops with the sound and goes
// on with it; the second sound starts where it starts against the music in
// the plain run (in the audio context's time), and the picture is never
// more than a frame ahead of the music heard.
const suspendAudio = (b) => b.evaluate(() => window.demo.audio.suspend());
// A pause the browser makes is said on the page, once; one the page makes
// (hidden) is not.
const PAUSES = {
  'the browser suspends the audio': {
    pause: suspendAudio,
    resume: (b) => b.evaluate(() => window.demo.audio.resume()),
    said: 1,
  },
  // As a phone's browser may resume it only on a gesture.
  'the browser suspends the audio and a touch on the picture resumes it': {
    pause: suspendAudio,
    resume: (b) => b.mouseClick(400, 300),
    said: 1,
  },
  'the page is hidden (another tab in front)': {
    pause: (b) => b.evaluate(`(${setHidden})(true)`),
    resume: (b) => b.evaluate(`(${setHidden})(false)`),
    said: 0,
  },
};
const soundStopped = (b) => b.evaluate(() => window.demo.log.filter((e) =>
  e.kind === 'stdout' && /^demo: the browser stopped the sound \(suspended\): the picture waits for it/.test(e.text)).length);
for (const [what, { pause, resume, said }] of Object.entries(PAUSES))
inEngines(['chromium'], `picture and music stay together through a 3 s pause mid-run: ${what}`, async (engine) => {
  const server = await serve(SITE);
  const b = await launch(engine);
  try {
    await b.page.addInitScript(recordSoundStarts);
    await b.goto(server.url);
    await b.waitFor(() => window.demo.readyAt && window.demo.picturesAhead, null, 20000);
    await b.click('#start');
    await b.waitFor(() => window.demo.audio && window.demo.audio.state === 'running', null, 5000);
    const sounds = (n) => b.waitFor((k) => window.soundStarts.length === k, n, 15000);
    // The second sound of a run after its first, in the audio context's time
    // and on the program's clock (its cue waits on the loading of the scene).
    const apart = (first) => b.evaluate((i) => {
      const cues = window.demo.log.filter((e) => e.kind === 'sound').map((e) => Number(e.text));
      return { heard: (window.soundStarts[i + 1] - window.soundStarts[i]) * 1000, cued: cues[i + 1] - cues[i] };
    }, first);
    const frameAt = (ms) => b.waitFor((t) => {
      const c = window.demo.frameClocks;
      return c.length > 0 && c[c.length - 1] >= t;
    }, ms, 15000);
    const aheadOver = (run, from) => pictureAheadOver(b, run, from);

    await sounds(1);
    await frameAt(500);
    const plainAhead = await aheadOver(0, 2000);
    await sounds(2);
    const plain = await apart(0);
    await b.keyDown('Escape');
    await b.waitFor(() => window.demo.done, null, 5000);
    await b.keyUp('Escape');

    await b.click('#again');
    await sounds(3);
    await frameAt(1500);
    const before = await b.evaluate(`(${pictureAhead})(2)`);
    await pause(b);
    const held = await b.evaluate(() => [window.demo.frames.length, window.demo.frameClocks.at(-1), performance.now()]);
    // Three seconds of the page's time, during which nothing is drawn.
    await b.waitFor((t) => performance.now() >= t + 3000, held[2], 10000);
    const during = await b.evaluate(() => [window.demo.frames.length, window.demo.frameClocks.at(-1), window.demo.audio.state]);
    assert.deepEqual(during.slice(0, 2), held.slice(0, 2), 'no frame is presented and the clock holds while paused');
    assert.notEqual(during[2], 'running', 'the sound is paused too');
    assert.equal(await soundStopped(b), said, 'what the page said of the pause');
    await resume(b);
    await b.waitFor(() => window.demo.audio.state === 'running', null, 5000);
    await frameAt(held[1] + 500);
    const after = await b.evaluate(`(${pictureAhead})(2)`);
    await sounds(4);
    const paused = await apart(2);
    const pausedAhead = await aheadOver(2, 2000);
    await b.keyDown('Escape');
    await b.waitFor(() => window.demo.done, null, 5000);
    await b.keyUp('Escape');
    assert.deepEqual(await b.errors(), []);
    const late = (r) => r.heard - r.cued;
    console.log(`${engine}, ${what}: the second sound ${plain.heard.toFixed(0)} ms after the music in a plain run, ` +
                `cued ${plain.cued} ms after it (${late(plain).toFixed(0)} ms late), ${paused.heard.toFixed(0)} ms with the pause, ` +
                `cued ${paused.cued} ms after it (${late(paused).toFixed(0)} ms late); picture ahead of the music heard ${before.toFixed(0)} ms before ` +
                `the pause, ${after.toFixed(0)} ms after; at most ${plainAhead.ahead.toFixed(0)} ms (plain run, ` +
                `${plainAhead.samples} samples), ${pausedAhead.ahead.toFixed(0)} ms (after the pause, ${pausedAhead.samples} samples)`);
    for (const [when, r] of [['in a plain run', plain], ['with the pause', paused]])
      assert.ok(Math.abs(late(r)) <= 40, `${when} the second sound starts ${r.heard.toFixed(0)} ms after the music, cued ${r.cued} ms after it`);
    assert.ok(Math.abs(late(paused) - late(plain)) <= 40, `the second sound ${late(paused).toFixed(0)} ms late against the music with the pause, ${late(plain).toFixed(0)} ms in a plain run`);
    for (const [when, ahead] of [['in a plain run', plainAhead.ahead], ['after the pause', pausedAhead.ahead]])
      assert.ok(ahead <= 40, `${when} the picture is ${ahead.toFixed(0)} ms ahead of the music heard`);
  } finally {
    await b.close();
    await server.close();
  }
});

// The run reaches the second scene before its background has arrived (the
// server holds it back): the page holds the picture and the music where
// they are, says what it waits for, and both go on together once it is in;
// the picture is never more than a frame ahead of the music heard after it.
inEngines(['chromium'], 'a scene whose file is still on the way: the run waits for it, picture and music together', async (engine) => {
  let release;
  const held = new Promise((r) => { release = r; });
  const late = 'data/tausta.png';
  const server = await serve(SITE, { [late]: { after: held, bytes: readFileSync(join(SITE, late)) } });
  const b = await launch(engine);
  try {
    await b.page.addInitScript(recordSoundStarts);
    await b.goto(server.url);
    await b.waitFor(() => window.demo.readyAt, null, 20000);
    await b.click('#start');
    await b.waitFor(() => window.demo.audio && window.demo.audio.state === 'running', null, 5000);
    const secondAfter = Number(process.env.SECOND_AFTER);
    await b.waitFor(() => window.demo.waits.length > 0, null, secondAfter + 10000);
    const wait = await b.evaluate(() => ({ ...window.demo.waits[0], frames: window.demo.frames.length,
                                          last: window.demo.frameClocks.at(-1), now: performance.now() }));
    assert.equal(wait.name, late);
    assert.ok(wait.last <= secondAfter + 40 && wait.last > secondAfter - 80,
              `the run waits from clock ${wait.last}, not just before the second scene (${secondAfter})`);
    assert.ok(await b.isVisible('#loading'), 'the progress bar shows over the picture');
    assert.match(await b.text('#loading'), new RegExp(`waiting for ${late}`));
    // Two seconds of the page's time: nothing is drawn and the music is held.
    await b.waitFor((t) => performance.now() >= t + 2000, wait.now, 10000);
    const during = await b.evaluate(() => [window.demo.frames.length, window.demo.frameClocks.at(-1), window.demo.audio.state]);
    assert.deepEqual(during.slice(0, 2), [wait.frames, wait.last], 'no frame is presented and the clock holds while it waits');
    assert.notEqual(during[2], 'running', 'the music is held too');
    release();
    await b.waitFor(() => window.demo.audio.state === 'running' && !window.demo.log.some((e) => e.kind === 'stderr'), null, 10000);
    await b.waitFor((t) => window.demo.frameClocks.at(-1) >= t + 500, wait.last, 10000);
    const after = await pictureAheadOver(b, 0, 2000);
    assert.ok(!(await b.isVisible('#loading')), 'the progress bar is gone once the file is in');
    const log = await b.evaluate(() => window.demo.log);
    assert.deepEqual(log.filter((e) => e.kind === 'stderr'), [], 'the late picture loads');
    assert.equal(log.filter((e) => e.text === 'moi').length, 2, 'the second scene loaded its pictures');
    assert.ok(after.ahead <= 40, `after the wait the picture is ${after.ahead.toFixed(0)} ms ahead of the music heard`);
    await b.keyDown('Escape');
    await b.waitFor(() => window.demo.done, null, 5000);
    await b.keyUp('Escape');
    assert.deepEqual(await b.errors(), []);
    console.log(`${engine}: waited for ${late} from clock ${wait.last}; after it the picture at most ${after.ahead.toFixed(0)} ms ahead of the music heard (${after.samples} samples)`);
  } finally {
    release();
    await b.close();
    await server.close();
  }
});

// A phone, held upright and on its side: the start card speaks of tapping,
// offers full screen only where the browser has it (deleted here as an
// iPhone lacks it), a tap starts the run, a double-tap takes full screen
// where there is one and does not zoom the page, and the screen is kept awake while it plays (the wake lock taken
// again when the page is shown again, let go at the end). The browser's
// wake lock is replaced by one that counts.
const PHONE = { portrait: { width: 390, height: 844 }, landscape: { width: 844, height: 390 } };
for (const [held, viewport] of Object.entries(PHONE))
for (const fullscreen of [true, false])
inEngines(['chromium'], `a phone, ${held}, ${fullscreen ? 'with' : 'without'} full screen: tap to start, no zoom, the screen kept awake`, async (engine) => {
  const server = await serve(SITE);
  const b = await launch(engine, { viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  try {
    await b.page.addInitScript((keepFullscreen) => {
      window.wakeLocks = { requested: 0, released: 0, held: null };
      const sentinel = () => {
        const s = { released: false, release: () => { s.released = true; window.wakeLocks.released++; return Promise.resolve(); } };
        return s;
      };
      Object.defineProperty(navigator, 'wakeLock', { value: { request: (type) => {
        window.wakeLocks.requested++;
        window.wakeLocks.held = type === 'screen' ? sentinel() : null;
        return Promise.resolve(window.wakeLocks.held);
      } } });
      // The browser lets go of the lock while the page is hidden.
      document.addEventListener('visibilitychange', () => {
        if (document.hidden && window.wakeLocks.held)
          window.wakeLocks.held.released = true;
      }, true);
      if (!keepFullscreen) {
        delete Document.prototype.fullscreenEnabled;
        delete Element.prototype.requestFullscreen;
      }
    }, fullscreen);
    await b.goto(server.url);
    await b.waitFor(() => window.demo.readyAt && window.demo.picturesAhead, null, 20000);
    const card = await b.text('#start');
    assert.match(card, /tap to start/);
    assert.doesNotMatch(card, /click|press any key|Escape/);
    if (fullscreen)
      assert.match(card, /a double-tap: full screen/);
    else
      assert.doesNotMatch(card, /full screen/);
    assert.equal(await b.evaluate(() => getComputedStyle(document.documentElement).touchAction), 'manipulation');
    const shot = (name) => SHOTS && b.screenshot({ path: join(SHOTS, `phone-${held}-${fullscreen ? 'full-screen' : 'no-full-screen'}-${name}.png`) });
    await shot('start');

    await b.tap('#start');
    await b.waitFor(() => window.demo.audio && window.demo.audio.state === 'running', null, 5000);
    await b.waitFor(() => window.demo.frameClocks.at(-1) >= 3000, null, 10000);
    await shot('playing');
    assert.deepEqual(await b.evaluate(() => [window.wakeLocks.requested, window.wakeLocks.held.released]), [1, false],
                     'the screen is kept awake while it plays');

    // A double-tap on the picture: full screen where the browser has it,
    // else nothing (and no error). The emulation zooms on no double-tap,
    // whatever the page says: the touch-action above is what keeps a phone's
    // browser from it.
    await b.tap('#screen');
    await b.tap('#screen');
    if (fullscreen)
      await b.waitFor(() => document.fullscreenElement !== null, null, 5000);
    assert.equal(await b.evaluate(() => window.visualViewport.scale), 1, 'a double-tap does not zoom the page');

    await b.evaluate(`(${setHidden})(true)`);
    await b.evaluate(`(${setHidden})(false)`);
    assert.deepEqual(await b.evaluate(() => [window.wakeLocks.requested, window.wakeLocks.held.released]), [2, false],
                     'the wake lock is taken again when the page is shown again');
    await b.keyDown('Escape');
    await b.waitFor(() => window.demo.done, null, 5000);
    await b.keyUp('Escape');
    assert.equal(await b.evaluate(() => window.wakeLocks.held.released), true, 'the wake lock is let go at the end');
    assert.deepEqual(await b.errors(), []);
  } finally {
    await b.close();
    await server.close();
  }
});

// A phone's CPU and network (browser.mjs's playAsAPhone), one run a setting:
// a mid-range phone on Lighthouse's mobile settings (CPU 4x, Slow 4G) and a
// slower one (CPU 6x). The progress bar counts every byte the page loads
// and shows from the first paint, as does the poster on Slow 4G; the page
// is ready within a second of the first scene's files and the program
// arriving, a tap at once is answered on the card and the run starts as soon
// as the page is ready; every frame the program presents is painted, nearly
// as many as a run has, few staying on screen over 80 ms after the first
// second and none for long: on Slow 4G the second scene's pictures arrive
// while the opening plays, and are decoded at the scene's first frame.
const PHONE_SETTINGS = {
  'CPU 4x, Slow 4G': { rate: 4, network: SLOW_4G, shown: 1500, over80: 3, longest: 250 },
  'CPU 6x': { rate: 6, network: null, shown: 1500, over80: 11, longest: 200 },
};
for (const [setting, { rate, network, shown, over80, longest }] of Object.entries(PHONE_SETTINGS))
inEngines(['chromium'], `a phone at ${setting}: the progress bar and the poster at once, the run as soon as the files allow, every frame painted`, async (engine) => {
  void engine;
  const server = await serve(SITE);
  try {
    const r = await playAsAPhone(server.url, { rate, network });
    // The program and the data files the build wrote into the page, and the
    // scenes' starts: what the page needs from the start.
    const script = readFileSync(join(SITE, 'page.js'), 'utf8');
    const listed = [...script.match(/^const DATA_FILES = .*$/m)[0].matchAll(/\['([^']+)', '([a-z]*)', [0-9]+\]/g)];
    const starts = Object.fromEntries(script.match(/^const SCENE_STARTS = .*'([a-z]+:[0-9]+(,[a-z]+:[0-9]+)*)'/m)[1]
      .split(',').map((e) => e.split(':')).map(([n, t]) => [n, Number(t)]));
    const names = ['demo.wasm', ...listed.map((m) => m[1])];
    const first = ['demo.wasm', ...listed.filter((m) => !starts[m[2]]).map((m) => m[1])];
    const sizes = names.map((n) => statSync(join(SITE, n)).size);
    const total = sizes.reduce((a, b) => a + b, 0);
    assert.ok(r.progress !== null && r.progress <= shown, `the progress bar first painted at ${r.progress} ms`);
    assert.ok(r.poster !== null && r.poster <= shown, `the poster first painted at ${r.poster} ms`);
    // Indeterminate at the first paints, until the page's script counts.
    const counted = r.bar.findIndex(([, now]) => now !== null);
    assert.ok(counted >= 0 && r.bar.slice(0, counted).every(([, now, max]) => now === null && max === null),
              `the bar is indeterminate, then counts: ${JSON.stringify(r.bar.slice(0, counted + 1))}`);
    const bar = r.bar.slice(counted);
    assert.ok(bar.every(([, , max]) => max === total), `the bar counts the ${total} bytes of ${names.join(', ')}: ${JSON.stringify(bar.find(([, , max]) => max !== total))}`);
    assert.ok(bar.every(([, now], i) => i === 0 || now >= bar[i - 1][1]), 'the bar never goes back');
    assert.ok(bar.some(([, now]) => now > 0 && now < total), 'the bar shows a part arrived');
    // (Unless the page became ready between the tap and the look.)
    if (r.ready > r.cardAfterTap.at)
      assert.equal(r.cardAfterTap.text, 'starting as soon as it has loaded', 'a tap before the page is ready says so');
    // On a phone's network, ready within a second of the last file it needs
    // (on a fast one the CPU's work decides).
    const arrived = Math.max(...r.files.filter((f) => first.includes(f.name)).map((f) => f.end));
    assert.ok(first.every((n) => r.files.some((f) => f.name === n)), `the page fetched ${first}`);
    if (network)
      assert.ok(r.ready - arrived <= 1000, `ready at ${r.ready.toFixed(0)} ms, its files (${first.join(', ')}) in at ${arrived.toFixed(0)} ms`);
    assert.ok(r.frames[0] - r.ready <= 1000, `the first frame ${(r.frames[0] - r.ready).toFixed(0)} ms after the page was ready`);
    const painted = paintedFrames(r);
    const long = painted.held.filter((h) => h.at >= r.frames[0] + 1000 && h.ms > 80);
    const runFrames = Number(process.env.RUN_FRAMES);
    console.log(`chromium, a phone at ${setting}: progress bar at ${r.progress.toFixed(0)} ms, poster at ${r.poster.toFixed(0)} ms, ` +
                `ready at ${r.ready.toFixed(0)} ms (its files in at ${arrived.toFixed(0)} ms), the first frame ` +
                `${(r.frames[0] - r.tapAt).toFixed(0)} ms after the tap; ${painted.count} frames painted of ${r.clocks.length}; ` +
                `on screen over 80 ms: ${long.map((h) => `${h.ms.toFixed(0)} ms at clock ${h.clock}`).join(', ') || 'none'}`);
    assert.deepEqual(r.errors, []);
    assert.equal(painted.count, r.clocks.length, 'every frame presented is painted');
    // A frame over its period is not made up for (the limiter's rule): a few
    // may be missing, no more.
    assert.ok(r.clocks.length >= runFrames * 0.95, `${r.clocks.length} frames presented, of the ${runFrames} a run has`);
    assert.ok(long.length <= over80, `${long.length} frames stay on screen over 80 ms after the first second`);
    const worst = Math.max(0, ...long.map((h) => h.ms));
    assert.ok(worst <= longest, `a frame stays on screen ${worst.toFixed(0)} ms`);
  } finally {
    await server.close();
  }
});

// "Play again" twenty times in one page, each run on the driven clock to the
// second scene (both scenes' pictures loaded, both sounds started), then
// Escape. After a garbage collection, what the page holds once the next run
// is prepared stays, after the twentieth run, within 5 MB of what it held
// after the first: the WebAssembly memory of the program's instances still
// alive (each run is a fresh instance) and the JavaScript heap. Chromium
// alone: the heap is read and collected through its DevTools protocol.
inEngines(['chromium'], 'play again twenty times: the memory held stays within 5 MB of the first run\'s', async (engine) => {
  const server = await serve(SITE);
  const b = await launch(engine);
  try {
    const page = b.page;
    await page.addInitScript(() => {
      window.demoInstances = [];
      let create;
      Object.defineProperty(window, 'createDemo', {
        configurable: true,
        get: () => create,
        set: (made) => {
          create = (options) => made(options).then((m) => {
            window.demoInstances.push(new WeakRef(m));
            return m;
          });
        },
      });
    });
    const cdp = await page.context().newCDPSession(page);
    const held = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      await cdp.send('HeapProfiler.collectGarbage');
      const js = (await cdp.send('Runtime.getHeapUsage')).usedSize;
      const [wasm, alive] = await page.evaluate(() => {
        const live = window.demoInstances.map((r) => r.deref()).filter(Boolean);
        return [live.reduce((n, m) => n + m.HEAP8.buffer.byteLength, 0), live.length];
      });
      return { js, wasm, alive };
    };
    const reading = 19000;
    await b.goto(`${server.url}?still=${reading}&seed=${SEED}`);
    const after = [];
    for (let run = 1; run <= 20; run++) {
      await holdAt(b, reading);
      await b.evaluate(() => { window.demo.picturesAhead = false; });
      await b.keyDown('Escape');
      await b.evaluate(() => window.demo.resume());
      await b.waitFor(() => window.demo.done && window.demo.picturesAhead, null, 60000);
      await b.keyUp('Escape');
      if (run === 1 || run === 20)
        after[run] = await held();
      await b.evaluate(() => document.getElementById('again').click());
    }
    assert.equal(await b.evaluate(() => window.demo.runs), 21);
    const mb = (n) => (n / 1048576).toFixed(1);
    console.log(`play again: after run 1 ${mb(after[1].wasm)} MB of WebAssembly memory in ${after[1].alive} instances, ` +
                `${mb(after[1].js)} MB of JS heap; after run 20 ${mb(after[20].wasm)} MB in ${after[20].alive}, ${mb(after[20].js)} MB`);
    assert.ok(Math.abs(after[20].wasm - after[1].wasm) <= 5 * 1048576,
              `WebAssembly memory: ${mb(after[1].wasm)} MB after run 1, ${mb(after[20].wasm)} MB after run 20`);
    assert.ok(Math.abs(after[20].js - after[1].js) <= 5 * 1048576,
              `JS heap: ${mb(after[1].js)} MB after run 1, ${mb(after[20].js)} MB after run 20`);
    assert.deepEqual(await b.errors(), []);
  } finally {
    await b.close();
    await server.close();
  }
});

// A PNG of a header and an end: `w` x `h` pixels declared, none held.
function pngDeclaring(w, h) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++)
      c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xFFFFFFFF;
    for (const b of bytes)
      c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk('IHDR', ihdr), chunk('IEND', Buffer.alloc(0))]);
}

inEngines(ALL, 'a missing picture and sound, files that are neither, a picture too large and a file over its bound give the native messages; the run goes on', async (engine) => {
  const server = await serve(SITE, {
    'data/cross.png': null,
    'data/zipper.png': { claims: 3 * 2 ** 30 },
    'data/sample.ogg': null,
    'data/tausta.png': pngDeclaring(16000, 16000),
    'data/satan.png': 'not a picture\n',
    'data/paras.ogg': 'not a sound\n',
  });
  const b = await launch(engine);
  try {
    const last = Number(process.env.LAST_FRAME); // the timeline's last frame
    await b.goto(`${server.url}?still=2400,${STILL_DISSOLVE},${last}&seed=${SEED}`);
    for (const reading of [2400, STILL_DISSOLVE, last]) {
      await holdAt(b, reading);
      await b.evaluate(() => window.demo.resume());
    }
    await b.waitFor(() => window.demo.done, null, 60000);
    const log = await b.evaluate(() => window.demo.log);
    const out = log.filter((e) => e.kind === 'stdout' && !/^\d+$/.test(e.text)).map((e) => e.text);
    const err = log.filter((e) => e.kind === 'stderr').map((e) => e.text);
    assert.deepEqual(out, ['Mix_LoadWAV: data/sample.ogg: Couldn\'t open data/sample.ogg', 'moi', 'moi']);
    // The page's own line for the file it did not fetch comes first.
    assert.deepEqual(err, ['data/zipper.png: not fetched: file is 3221225472 bytes, over the 2147483647 bytes a picture may have',
                           'data/cross.png: cannot load picture: Couldn\'t open data/cross.png',
                           'data/zipper.png: cannot load picture: Couldn\'t open data/zipper.png',
                           'data/tausta.png: cannot load picture: picture is 16000 x 16000 pixels, over the 64 megapixels a picture may have',
                           'data/satan.png: cannot load picture: Unsupported image format']);
    const shown = await b.evaluate(() => [...document.querySelectorAll('#messages div')].map((d) => d.textContent));
    assert.deepEqual(shown, [err[0], out[0], ...err.slice(1)]);
    // Where the driver reports the console (not classic WebDriver's WebKit).
    for (const line of b.consoleLines ? [out[0], ...err] : [])
      assert.ok(b.consoleLines.includes(line), `console: ${line}`);
    assert.deepEqual(await b.errors(), []);
  } finally {
    await b.close();
    await server.close();
  }
});
