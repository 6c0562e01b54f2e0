// Not a test: where a played frame's time goes on a slow phone's CPU. Plays
// the page in Chromium on a 412 x 823 touch screen with its main thread
// slowed RATE times, started once everything has arrived, and samples its
// main thread (CDP's Profiler) between two clock readings; prints each
// function's share of the time. The program's functions are named where the
// site was built with their names:
//   cmake --preset web -B build-web-names -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
//   cmake --build build-web-names
//   node profile.mjs build-web-names/site [RATE (6)] [FROM (30000)] [TO (40000)]
import { serve, launch } from './browser.mjs';

const [site, rate = 6, from = 30000, to = 40000] = process.argv.slice(2).map((a, i) => (i ? Number(a) : a));
if (!site) {
  console.error('usage: node profile.mjs SITE [RATE] [FROM] [TO]');
  process.exit(2);
}
const server = await serve(site);
const b = await launch('chromium', { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true });
const cdp = await b.page.context().newCDPSession(b.page);
await cdp.send('Emulation.setCPUThrottlingRate', { rate });
await b.page.goto(server.url);
await b.waitFor(() => window.demo.readyAt && window.demo.picturesAhead, null, 60000);
await b.page.tap('#start');
await b.waitFor((t) => window.demo.frameClocks.at(-1) >= t, from, 60000);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
await cdp.send('Profiler.start');
await b.waitFor((t) => window.demo.frameClocks.at(-1) >= t, to, 120000);
const { profile } = await cdp.send('Profiler.stop');
const frames = await b.evaluate(([f, t]) => window.demo.frameClocks.filter((c) => c >= f && c <= t).length, [from, to]);
await b.close();
await server.close();

const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
const self = new Map();
let total = 0;
profile.samples.forEach((id, i) => {
  const f = nodes.get(id).callFrame;
  const name = `${f.functionName || '(anonymous)'}${f.url ? ` (${f.url.replace(/.*\//, '')})` : ''}`;
  self.set(name, (self.get(name) || 0) + (profile.timeDeltas[i] || 0));
  total += profile.timeDeltas[i] || 0;
});
console.log(`CPU ${rate}x, clock ${from} to ${to} (${frames} frames): ${(total / 1000).toFixed(0)} ms sampled, ` +
            `${(total / 1000 / frames).toFixed(1)} ms a frame`);
for (const [name, us] of [...self].sort((x, y) => y[1] - x[1]).slice(0, 15))
  console.log(`${(100 * us / total).toFixed(1).padStart(5)}%  ${(us / 1000 / frames).toFixed(2).padStart(6)} ms a frame  ${name}`);
