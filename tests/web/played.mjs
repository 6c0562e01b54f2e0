// Not a test: the heaviest frame's work in a played run (the real clock, read
// through performance.now() at every use), from the limiter's wake-up to the
// frame's presentation, frames between clock 34000 and 40000.
//   node played.mjs SITE      (plays 41 s)
import { serve, launch } from './browser.mjs';

const server = await serve(process.argv[2]);
const b = await launch();
await b.page.goto(server.url);
await b.page.waitForFunction(() => window.demo.readyAt && window.demo.picturesAhead, null, { timeout: 30000 });
await b.page.click('#start');
await b.page.waitForFunction(() => {
  const c = window.demo.frameClocks;
  return c.length > 0 && c[c.length - 1] > 40000;
}, null, { timeout: 60000, polling: 500 });
const [clocks, work] = await b.page.evaluate(() => [window.demo.frameClocks, window.demo.frameWork]);
await b.close();
await server.close();
const w = work.filter((v, i) => v !== null && clocks[i] >= 34000 && clocks[i] <= 40000).sort((a, b) => a - b);
console.log(`played, dissolve with blobs: median ${w[w.length >> 1].toFixed(2)} ms, tenth percentile ` +
            `${w[Math.floor(w.length / 10)].toFixed(2)} ms of work a frame (${w.length} frames)`);
