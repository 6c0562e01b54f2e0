// The demo's page in headless Chromium: frames equal to the native program's,
// played in real time with its sounds, and bad data handled as natively; the
// one-file page the same, opened from disk; the served site opened from disk
// says why it cannot play.
// Run by tests/web/run.sh, which builds the site and the native stills:
//   SITE=<build-web/site> ONE_FILE=<build-web/demo.html> STILLS=<dir of still-MS.png> READINGS=MS,... SEED=N
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { PNG } from 'pngjs';
import { serve, launch, canvasPixels } from './browser.mjs';

const SITE = process.env.SITE;
const ONE_FILE = process.env.ONE_FILE;
const STILLS = process.env.STILLS;
const READINGS = (process.env.READINGS || '').split(',').filter(Boolean).map(Number);
const SEED = process.env.SEED || '1';
const SHOTS = process.env.SHOTS;
// The same pictures in the other forms a PNG takes (palette, grey, grey with
// alpha, half-transparent RGBA, 16 bits a channel), and the native stills
// from them at FORMAT_READINGS.
const FORMATS = process.env.FORMATS;
const FORMAT_STILLS = process.env.FORMAT_STILLS;
const FORMAT_READINGS = (process.env.FORMAT_READINGS || '').split(',').filter(Boolean).map(Number); // where the real-time test leaves its screenshot, if set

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
async function holdAt(page, reading) {
  await page.waitForFunction((r) => window.demo && window.demo.still === r, reading, { timeout: 60000 });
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
async function compareStills(readings, stills, { where = 'served', changes = {} } = {}) {
  const server = await open(where, changes);
  const b = await launch();
  try {
    await b.page.goto(`${server.url}?still=${readings.join(',')}&seed=${SEED}`);
    for (const reading of readings) {
      await holdAt(b.page, reading);
      const native = PNG.sync.read(readFileSync(join(stills, `still-${String(reading).padStart(5, '0')}.png`)));
      assert.equal(native.width, 800);
      const d = differences(await canvasPixels(b.page), native);
      assert.equal(d.count, 0, `clock ${reading}: ${d.count} pixels differ, first at ${d.first}`);
      await b.page.evaluate(() => window.demo.resume());
    }
    await b.page.waitForFunction(() => window.demo.done, null, { timeout: 60000 });
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
    await server.close();
  }
}

// The dissolve's readings check rand() too: its holes are glibc's draws.
test('every phase renders the native frame at its clock reading', async () => {
  assert.ok(READINGS.length >= 10, 'READINGS lists the clock readings');
  await compareStills(READINGS, STILLS);
});

test('the one-file page, opened from disk, renders the native frame at every reading', async () => {
  assert.ok(READINGS.length >= 10, 'READINGS lists the clock readings');
  await compareStills(READINGS, STILLS, { where: 'one file' });
});

test('the one-file page, served, renders the native frame', async () => {
  await compareStills([4320, 30000], STILLS, { where: 'one file served' });
});

test('the served site opened from disk says on the page why nothing plays and what to open instead', async () => {
  const b = await launch();
  try {
    const page = b.page;
    await page.goto(pathToFileURL(join(SITE, 'index.html')).href);
    await page.waitForFunction(() => document.readyState === 'complete', null, { timeout: 10000 });
    assert.ok(await page.isVisible('#from-disk'), 'the card from disk is shown');
    assert.ok(!(await page.isVisible('#start')), 'no start card');
    const text = await page.textContent('#from-disk');
    assert.match(text, /Nothing plays: opened from disk/);
    assert.match(text, /web server/);
    assert.match(text, /Open demo\.html instead/);
    // A gesture starts nothing.
    await page.keyboard.press('a');
    await page.mouse.click(400, 300);
    const log = await page.evaluate(() => window.demo.log);
    assert.deepEqual(log, []);
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

test('pictures in every PNG form render as natively', async () => {
  assert.ok(FORMAT_READINGS.length > 0, 'FORMAT_READINGS lists the clock readings');
  const changes = {};
  for (const name of readdirSync(join(FORMATS, 'data')).filter((n) => n.endsWith('.png')))
    changes[`data/${name}`] = readFileSync(join(FORMATS, 'data', name));
  await compareStills(FORMAT_READINGS, FORMAT_STILLS, { changes });
});

// The served page, and the one-file page opened from disk.
for (const where of ['served', 'one file'])
test(`${where}: played in real time: gesture, sounds at their moments, 25 frames a second, full screen, Escape, play again`, async () => {
  const server = await open(where);
  const b = await launch();
  try {
    const page = b.page;
    await page.goto(server.url);
    assert.ok(await page.isVisible('#start'), 'the start card is shown');
    assert.match(await page.textContent('#start'), /click or press any key to start/);
    assert.match(await page.textContent('#credits'), /zlib licence/);
    // As a visitor reading the card would, waits for everything to arrive.
    await page.waitForFunction(() => window.demo.readyAt && window.demo.picturesAhead, null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => window.demo.frames.length), 0, 'nothing runs before the gesture');
    await page.click('#start');
    await page.waitForFunction(() => window.demo.audio && window.demo.audio.state === 'running', null, { timeout: 5000 });

    // At about 3 s the opening scene is on screen: the hat and the cross cover most of it.
    await page.waitForFunction(() => {
      const c = window.demo.frameClocks;
      return c.length > 0 && c[c.length - 1] >= 3000;
    }, null, { timeout: 10000 });
    const shot = PNG.sync.read(await page.screenshot(SHOTS && where === 'served' ? { path: join(SHOTS, 'web-opening.png') } : {}));
    let lit = 0;
    for (let i = 0; i < shot.data.length; i += 4)
      lit += shot.data[i] + shot.data[i + 1] + shot.data[i + 2] > 30;
    assert.ok(lit > 0.5 * shot.width * shot.height, `${lit} lit pixels of ${shot.width * shot.height}`);

    // Both sounds by the opening scene's cue, 2.5 s into the scene (the scene starts after 2 s).
    await page.waitForFunction(() => window.demo.log.filter((e) => e.kind === 'sound').length === 2, null,
                               { timeout: 15000 });
    const log = await page.evaluate(() => window.demo.log);
    const sounds = log.filter((e) => e.kind === 'sound').map((e) => Number(e.text));
    const frames0 = await page.evaluate(() => window.demo.frames);
    // The opening scene starts its clock in its first frame, after loading its
    // pictures: between the last frame presented before 2000 ms and the
    // second presented after (the first may have begun at 2000 exactly). The
    // cue comes in the first frame 2.5 s later, a period at most after it.
    const clocks = await page.evaluate(() => window.demo.frameClocks);
    assert.ok(sounds[0] <= clocks[0], `first sound at clock ${sounds[0]} ms, first frame at ${clocks[0]} ms`);
    const k = clocks.findIndex((c) => c > 2000);
    const cue = [clocks[k - 1] + 2500, clocks[k + 1] + 2500 + 40 + 20];
    assert.ok(sounds[1] >= cue[0] && sounds[1] <= cue[1], `second sound at clock ${sounds[1]} ms, not in ${cue}`);
    assert.ok(frames0.length > 0);

    // The rate over 5 s of the clock, after the loading and the screenshot.
    await page.waitForFunction(() => {
      const c = window.demo.frameClocks;
      return c.length > 0 && c[c.length - 1] >= 9100;
    }, null, { timeout: 20000 });
    const all = await page.evaluate(() => window.demo.frameClocks);
    const inFive = all.filter((c) => c >= 4000 && c < 9000).length;
    // Frames come 40 ms apart; one that comes late (a busy machine) is not
    // made up for, so a few fewer than 125 may come, never more.
    const gaps = all.slice(1).map((c, i) => c - all[i]);
    const late = gaps.filter((g) => g > 41);
    assert.equal([...gaps].sort((a, b) => a - b)[gaps.length >> 1], 40, 'the median period');
    assert.ok(inFive >= 118 && inFive <= 126, `${inFive} frames in 5 s; periods over 41 ms: ${late.join(' ')}`);

    // F toggles full screen, and so does a double-click.
    await page.keyboard.press('f');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
    await page.dblclick('#screen');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
    await page.dblclick('#screen');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });

    // Escape ends the run, in full screen too.
    await page.keyboard.down('Escape');
    await page.waitForFunction(() => window.demo.done, null, { timeout: 5000 });
    await page.keyboard.up('Escape');
    assert.ok(await page.isVisible('#end'), 'the end card is shown');
    assert.ok(await page.isVisible('#again'));
    const lines = await page.evaluate(() => window.demo.log.filter((e) => e.kind === 'stdout').map((e) => e.text));
    assert.ok(lines.filter((l) => /^\d+$/.test(l)).length >= 12, 'the frame report went to the console');

    // Another run, from the start of the timeline, ended the same way.
    await page.click('#again');
    await page.waitForFunction(() => window.demo.runs === 2 && window.demo.frameClocks.length > 5 &&
                               window.demo.log.filter((e) => e.kind === 'sound').length === 3, null, { timeout: 10000 });
    assert.ok(await page.evaluate(() => window.demo.frameClocks[0] < 200), 'the clock starts again');
    await page.keyboard.down('Escape');
    await page.waitForFunction(() => window.demo.done, null, { timeout: 5000 });
    await page.keyboard.up('Escape');
    assert.ok(await page.isVisible('#end'));
    assert.deepEqual(b.errors, []);
    console.log(`${where}, real time: ${inFive / 5} frames a second (${late.length} of ${gaps.length} periods over 41 ms), sounds at clock ${sounds[0]} and ${sounds[1]} ms, ` +
                `opening scene's first frames presented at ${clocks[k]} and ${clocks[k + 1]} ms, ` +
                `the one before at ${clocks[k - 1]} ms`);
  } finally {
    await b.close();
    await server.close();
  }
});

// "Play again" twenty times in one page, each run on the driven clock to the
// second scene (both scenes' pictures loaded, both sounds started), then
// Escape. After a garbage collection, what the page holds once the next run
// is prepared stays, after the twentieth run, within 5 MB of what it held
// after the first: the WebAssembly memory of the program's instances still
// alive (each run is a fresh instance) and the JavaScript heap.
test('play again twenty times: the memory held stays within 5 MB of the first run\'s', async () => {
  const server = await serve(SITE);
  const b = await launch();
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
    await page.goto(`${server.url}?still=${reading}&seed=${SEED}`);
    const after = [];
    for (let run = 1; run <= 20; run++) {
      await holdAt(page, reading);
      await page.evaluate(() => { window.demo.picturesAhead = false; });
      await page.keyboard.down('Escape');
      await page.evaluate(() => window.demo.resume());
      await page.waitForFunction(() => window.demo.done && window.demo.picturesAhead, null, { timeout: 60000 });
      await page.keyboard.up('Escape');
      if (run === 1 || run === 20)
        after[run] = await held();
      await page.evaluate(() => document.getElementById('again').click());
    }
    assert.equal(await page.evaluate(() => window.demo.runs), 21);
    const mb = (n) => (n / 1048576).toFixed(1);
    console.log(`play again: after run 1 ${mb(after[1].wasm)} MB of WebAssembly memory in ${after[1].alive} instances, ` +
                `${mb(after[1].js)} MB of JS heap; after run 20 ${mb(after[20].wasm)} MB in ${after[20].alive}, ${mb(after[20].js)} MB`);
    assert.ok(Math.abs(after[20].wasm - after[1].wasm) <= 5 * 1048576,
              `WebAssembly memory: ${mb(after[1].wasm)} MB after run 1, ${mb(after[20].wasm)} MB after run 20`);
    assert.ok(Math.abs(after[20].js - after[1].js) <= 5 * 1048576,
              `JS heap: ${mb(after[1].js)} MB after run 1, ${mb(after[20].js)} MB after run 20`);
    assert.deepEqual(b.errors, []);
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

test('a missing picture and sound, files that are neither, and a picture too large give the native messages; the run goes on', async () => {
  const server = await serve(SITE, {
    'data/cross.png': null,
    'data/sample.ogg': null,
    'data/tausta.png': pngDeclaring(16000, 16000),
    'data/satan.png': 'not a picture\n',
    'data/paras.ogg': 'not a sound\n',
  });
  const b = await launch();
  try {
    const page = b.page;
    const last = Number(process.env.LAST_FRAME); // the timeline's last frame
    await page.goto(`${server.url}?still=2400,30000,${last}&seed=${SEED}`);
    for (const reading of [2400, 30000, last]) {
      await holdAt(page, reading);
      await page.evaluate(() => window.demo.resume());
    }
    await page.waitForFunction(() => window.demo.done, null, { timeout: 60000 });
    const log = await page.evaluate(() => window.demo.log);
    const out = log.filter((e) => e.kind === 'stdout' && !/^\d+$/.test(e.text)).map((e) => e.text);
    const err = log.filter((e) => e.kind === 'stderr').map((e) => e.text);
    assert.deepEqual(out, ['Mix_LoadWAV: data/sample.ogg: Couldn\'t open data/sample.ogg', 'moi', 'moi']);
    assert.deepEqual(err, ['data/cross.png: cannot load picture: Couldn\'t open data/cross.png',
                           'data/tausta.png: cannot load picture: picture is 16000 x 16000 pixels, over the 64 megapixels a picture may have',
                           'data/satan.png: cannot load picture: Unsupported image format']);
    const shown = await page.evaluate(() => [...document.querySelectorAll('#messages div')].map((d) => d.textContent));
    assert.deepEqual(shown, [out[0], ...err]);
    for (const line of [out[0], ...err])
      assert.ok(b.consoleLines.includes(line), `console: ${line}`);
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
    await server.close();
  }
});
