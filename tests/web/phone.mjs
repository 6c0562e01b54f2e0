// Not a test: the page as a phone shows it (browser.mjs's playAsAPhone: a
// 412 x 823 touch screen in Chromium, its cache off, the CPU slowed and the
// network Slow 4G or as it is), served as ./web.sh serves it, or the
// one-file page opened from disk; a tap as soon as the start card shows, then
// the whole run. Prints what arrived before the first frame, when the
// progress bar, the poster and "ready" came, the tap's wait for the first
// frame, and over the run the frames painted, the longest any stayed on
// screen after the first second and each frame's own work.
//   node phone.mjs SITE|DEMO.HTML [CPU_RATE (1)] [slow4g|fast (slow4g)]
import { serve, playAsAPhone, paintedFrames, SLOW_4G } from './browser.mjs';
import { pathToFileURL } from 'node:url';

const [where, rateArg = '1', network = 'slow4g'] = process.argv.slice(2);
if (!where || !['slow4g', 'fast'].includes(network)) {
  console.error('usage: node phone.mjs SITE|DEMO.HTML [CPU_RATE] [slow4g|fast]');
  process.exit(2);
}
const rate = Number(rateArg);
const oneFile = where.endsWith('.html');
const server = oneFile ? null : await serve(where);
const r = await playAsAPhone(oneFile ? pathToFileURL(where).href : server.url,
                             { rate, network: !oneFile && network === 'slow4g' ? SLOW_4G : null });
if (server)
  await server.close();

const firstFrame = r.frames[0];
const s = (v) => (v === null || v === undefined ? 'never' : `${(v / 1000).toFixed(2)} s`);
const painted = paintedFrames(r);
const held = painted.held.filter((h) => h.at >= firstFrame + 1000).sort((x, y) => y.ms - x.ms);
const work = r.work.filter((w) => w !== null).sort((x, y) => x - y);
const pick = (a, q) => a[Math.min(a.length - 1, Math.floor(a.length * q))];
const worstWork = r.work.map((w, i) => [w, r.clocks[i]]).filter(([w]) => w !== null).sort((x, y) => y[0] - x[0]);
const before = r.files.filter((f) => f.end <= firstFrame);
const bytes = before.reduce((n, f) => n + f.bytes, 0);
console.log(`${oneFile ? 'one-file page from disk' : 'served'}, CPU ${rate}x, network ${oneFile ? 'none' : network}:`);
if (!oneFile)
  console.log(`  before the first frame: ${(bytes / 1e6).toFixed(2)} MB in ${before.length} requests; ` +
              r.files.map((f) => `${f.name || 'page'} ${s(f.start)}-${s(f.end)} ${(f.bytes / 1e3).toFixed(0)} KB`).join(', '));
console.log(`  progress bar ${s(r.progress)}, poster ${s(r.poster)}, ready ${s(r.ready)}; ` +
            `tap at ${s(r.tapAt)}, first frame ${s(firstFrame - r.tapAt)} after it`);
console.log(`  frames painted ${painted.count} of ${r.clocks.length} presented; longest on screen after the first second: ` +
            `${held.slice(0, 5).map((h) => `${h.ms.toFixed(0)} ms (at clock ${h.clock})`).join(', ')}; ` +
            `over 80 ms: ${held.filter((h) => h.ms > 80).length}`);
console.log(`  work per frame: median ${pick(work, 0.5).toFixed(1)}, p99 ${pick(work, 0.99).toFixed(1)}, ` +
            `max ${work[work.length - 1].toFixed(1)} ms; the most: ` +
            `${worstWork.slice(0, 5).map(([w, c]) => `${w.toFixed(0)} ms (clock ${c})`).join(', ')}`);
