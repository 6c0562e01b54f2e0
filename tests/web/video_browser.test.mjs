// The capture's MP4 in headless Chromium's <video>: its length, its sound
// track against the samples the capture mixed, and the frames it shows at
// moments in both scenes against the frames the demo drew. A player that turns the YUV back into RGB with another matrix
// or range than the capture used shifts the mean colour by several levels;
// the bounds below let through only the encoder's own loss.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

const VIDEO = process.env.VIDEO, PARTY = process.env.PARTY, PARTY_444 = process.env.PARTY_444;
const FRAMES = process.env.FRAMES;
const FIRST = Number(process.env.FIRST_READING), LAST = Number(process.env.LAST_READING);
const FRAME_COUNT = (LAST - FIRST) / 40 + 1;

// Clock readings to show: three in the scene before the second (it ends at
// the second scene's mark, timeline.h), three in the second.
const SECOND_SCENE = Number(process.env.SECOND_AFTER);
const READINGS = [-2100, -1300, -600, 700, 1900, 2900].map((ms) => SECOND_SCENE + ms);

// The bounds. Each channel's mean difference over the frame: the right file
// stays within a level (0.63 at worst, blue at 16400 ms, on every kind of
// x264's code); one converted with BT.601 but tagged BT.709 (or
// untagged, which Chromium reads as BT.709 at this size) moves green by 6
// levels, one in the full range tagged limited moves green and blue by 10.
// PSNR: the encoder's loss with the browser's own chroma upsampling (41 to
// 47 dB here), which the wrong files also fail (34 and 19 dB).
const MOST_MEAN_SHIFT = 1.0;

// The files, and where each shows a pixel of the screen: the share MP4 one
// pixel of each 2x2 block; the party's, at 1.8 times between bars 240
// pixels wide, the pixel at the middle of the screen pixel's square, which
// sharp scaling leaves the screen pixel's own colour but where a square's
// edge crosses it. Its PSNR (27 to 40 dB here, 4:2:0 losing the circle
// reveal's one-pixel colours at 1.8 times) tells little: the wrong files
// give 33 and 27 on the opening; their mean shifts, 6 and 13 levels, fail.
const FILES = [
  { name: 'the share MP4', path: VIDEO, width: 1600, height: 1200, fps: 25, leastPsnr: 36,
    at: (x, y) => [2 * x, 2 * y] },
  { name: 'the party MP4', path: PARTY, width: 1920, height: 1080, fps: 50, leastPsnr: 26,
    at: (x, y) => [240 + Math.floor((x + 0.5) * 1.8), Math.floor((y + 0.5) * 1.8)] },
  // The party command's 4:4:4 file keeps those colours (41 to 46 dB here,
  // where the 4:2:0 file gives 27 to 40).
  { name: 'the party MP4 in 4:4:4', path: PARTY_444, width: 1920, height: 1080, fps: 50, leastPsnr: 38,
    at: (x, y) => [240 + Math.floor((x + 0.5) * 1.8), Math.floor((y + 0.5) * 1.8)] },
];
// A seek shows the frame asked for, or one of the next ten as the video
// plays on before the frame is drawn: never an earlier one.
const MOST_SEEK_LATE = 400;
// The sound as Chromium decodes it against the track the capture mixed (the
// --png run's sound.wav), once aligned (AAC's encoder delay, which the MP4's
// edit list takes away): AAC at 192 kbit/s keeps the waveform to 27 dB here;
// a silent track comes out at 0 dB, the channels swapped at 6 dB, another
// stretch of the music near 0 dB or below.
const LEAST_SOUND_SNR = 20, MOST_SOUND_SHIFT = 4096;

function page_html() {
  return `<!doctype html><body style="margin:0;background:#000">
<canvas id="c"></canvas></body>`;
}

function serve(video) {
  const server = createServer((req, res) => {
    if (req.url === '/clip.mp4') {
      res.writeHead(200, { 'Content-Type': 'video/mp4' });
      res.end(readFileSync(video));
    } else {
      res.writeHead(200, { 'Content-Type': 'text/html' });
      res.end(page_html());
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The PNG frame drawn at `reading`, as R, G, B, A bytes.
function driven(reading) {
  const name = `frame-${String(reading / 40).padStart(5, '0')}.png`;
  return PNG.sync.read(readFileSync(join(FRAMES, name)));
}

// The file's pixel of each screen pixel against it: each channel's mean
// difference, and the PSNR over all three.
function compare(got, want, file) {
  const shift = [0, 0, 0];
  let squared = 0;
  for (let y = 0; y < 600; y++)
    for (let x = 0; x < 800; x++) {
      const [gx, gy] = file.at(x, y);
      const g = (gy * file.width + gx) * 4, w = (y * 800 + x) * 4;
      for (let k = 0; k < 3; k++) {
        const d = got.data[g + k] - want.data[w + k];
        shift[k] += d;
        squared += d * d;
      }
    }
  const n = 800 * 600;
  return { mean: shift.map((s) => s / n), psnr: 10 * Math.log10((255 * 255) / Math.max(squared / (3 * n), 1e-9)) };
}

for (const file of FILES)
test(`${file.name} plays in Chromium with the demo's colours`, async () => {
  const server = await serve(file.path);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    // A blob: address seeks without range requests.
    const info = await page.evaluate(async () => {
      const blob = await (await fetch('/clip.mp4')).blob();
      const v = document.createElement('video');
      v.muted = true;
      v.src = URL.createObjectURL(blob);
      document.body.appendChild(v);
      await new Promise((ok, no) => {
        v.onloadedmetadata = ok;
        v.onerror = () => no(new Error('the video does not load: ' + (v.error && v.error.message)));
      });
      window.video = v;
      return { duration: v.duration, width: v.videoWidth, height: v.videoHeight };
    });
    assert.equal(info.width, file.width);
    assert.equal(info.height, file.height);
    assert.ok(Math.abs(info.duration - FRAME_COUNT / 25) < 0.05, `duration ${info.duration} s`);

    for (const reading of READINGS) {
      // A paused seek presents nothing to draw: play from the seek and take
      // the first frame presented.
      const shown = await page.evaluate(async (t) => {
        const v = window.video;
        v.currentTime = t;
        await new Promise((ok) => { v.onseeked = ok; });
        const c = document.getElementById('c');
        c.width = v.videoWidth, c.height = v.videoHeight;
        const presented = new Promise((ok) => v.requestVideoFrameCallback((now, meta) => {
          c.getContext('2d').drawImage(v, 0, 0, c.width, c.height);
          v.pause();
          ok(meta.mediaTime);
        }));
        await v.play();
        const mediaTime = await presented;
        return { mediaTime, png: c.toDataURL('image/png') };
      }, (reading - FIRST) / 1000 + 0.005);
      // The canvas may hold a frame a few after the one the callback was
      // given, as the video played on (most after the first seek): the frame compared is the drawn frame
      // nearest the one shown, in the scene asked for.
      const got = PNG.sync.read(Buffer.from(shown.png.split(',')[1], 'base64'));
      // (At 50 frames a second each drawn frame is two, at its time and 20 ms on.)
      const shownAt = FIRST + Math.floor(shown.mediaTime * 25 + 0.25) * 40;
      let best = null;
      for (let at = shownAt - 40; at <= shownAt + 400; at += 40) {
        if (at < FIRST || at >= FIRST + FRAME_COUNT * 40 || (at < SECOND_SCENE) !== (reading < SECOND_SCENE))
          continue;
        const c = compare(got, driven(at), file);
        if (!best || c.psnr > best.psnr)
          best = { at, ...c };
      }
      assert.ok(best && shownAt >= reading && shownAt <= reading + MOST_SEEK_LATE,
                `${file.name}: asked for ${reading} ms, shown ${shownAt} ms`);
      const line = `${file.name}, ${reading} ms: shown ${shownAt} ms, drawn ${best.at} ms: mean shift ` +
                   `R ${best.mean[0].toFixed(2)} G ${best.mean[1].toFixed(2)} B ${best.mean[2].toFixed(2)}, ` +
                   `${best.psnr.toFixed(1)} dB`;
      console.log(line);
      const { mean, psnr } = best;
      for (const m of mean)
        assert.ok(Math.abs(m) <= MOST_MEAN_SHIFT, line);
      assert.ok(psnr >= file.leastPsnr, line);
    }

    // The sound track, decoded as Chromium decodes it, against the samples
    // the capture mixed.
    const decoded = await page.evaluate(async () => {
      const bytes = await (await fetch('/clip.mp4')).arrayBuffer();
      const context = new OfflineAudioContext(2, 44100, 44100);
      const b = await context.decodeAudioData(bytes);
      const pack = (a) => {
        const u = new Uint8Array(a.buffer);
        let text = '';
        for (let i = 0; i < u.length; i += 0x8000)
          text += String.fromCharCode(...u.subarray(i, i + 0x8000));
        return btoa(text);
      };
      return { rate: b.sampleRate, channels: b.numberOfChannels, left: pack(b.getChannelData(0)), right: pack(b.getChannelData(1)) };
    });
    assert.equal(decoded.rate, 44100);
    assert.equal(decoded.channels, 2);
    const unpack = (text) => {
      const u = Buffer.from(text, 'base64');
      return new Float32Array(u.buffer, u.byteOffset, u.length / 4);
    };
    const got = [unpack(decoded.left), unpack(decoded.right)];
    const wav = readFileSync(join(FRAMES, 'sound.wav'));
    const frames = (wav.length - 44) / 4;
    const want = [new Float32Array(frames), new Float32Array(frames)];
    for (let i = 0; i < frames; i++) {
      want[0][i] = wav.readInt16LE(44 + 4 * i) / 32768;
      want[1][i] = wav.readInt16LE(46 + 4 * i) / 32768;
    }
    assert.ok(Math.abs(got[0].length - frames) <= MOST_SOUND_SHIFT, `${got[0].length} frames decoded, ${frames} mixed`);
    // The shift of the decoded track that best matches the mixed one, on a
    // second of it; then the signal against the difference over the whole.
    const from = 44100, span = 44100;
    let shift = 0, most = -Infinity;
    for (let d = -MOST_SOUND_SHIFT; d <= MOST_SOUND_SHIFT; d++) {
      let sum = 0;
      for (let i = from; i < from + span; i++)
        sum += got[0][i + d] * want[0][i] + got[1][i + d] * want[1][i];
      if (sum > most)
        most = sum, shift = d;
    }
    let signal = 0, noise = 0;
    for (let c = 0; c < 2; c++)
      for (let i = Math.max(0, -shift); i < frames && i + shift < got[c].length; i++) {
        signal += want[c][i] * want[c][i];
        noise += (got[c][i + shift] - want[c][i]) ** 2;
      }
    const snr = 10 * Math.log10(signal / Math.max(noise, 1e-12));
    console.log(`${file.name}, sound: ${got[0].length} frames decoded, ${frames} mixed, shifted ${shift}: ${snr.toFixed(1)} dB`);
    assert.ok(signal > 0, 'the mixed track is silent');
    assert.ok(snr >= LEAST_SOUND_SNR, `${file.name}: the decoded sound is ${snr.toFixed(1)} dB from the mixed one, shifted ${shift}`);
  } finally {
    await browser.close();
    server.close();
  }
});
