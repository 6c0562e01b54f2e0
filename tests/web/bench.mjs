// Not a test: what the page costs in headless Chromium. Prints the heaviest
// frame (the dissolve with both blobs, clock 34000 to 40000 on a driven
// clock), and how long a fresh page takes to show its start card and to have
// everything arrived.   node bench.mjs SITE [RUNS]
import { serve, launch } from './browser.mjs';

const site = process.argv[2];
const runs = Number(process.argv[3] || 5);
const server = await serve(site);
const medians = [], lows = [], cards = [], readies = [];
for (let i = 0; i < runs; i++) {
  const b = await launch();
  await b.page.goto(`${server.url}?bench=1&seed=1`);
  await b.page.waitForFunction(() => window.demo.bench, null, { timeout: 120000 });
  const r = await b.page.evaluate(() => window.demo.bench);
  medians.push(r.median);
  lows.push(r.low);
  await b.page.goto(server.url);
  await b.page.waitForFunction(() => window.demo.readyAt, null, { timeout: 30000 });
  const t = await b.page.evaluate(() => [window.cardShownAt, window.demo.readyAt]);
  cards.push(t[0]);
  readies.push(t[1]);
  await b.close();
}
await server.close();
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const list = (a) => a.map((v) => v.toFixed(2)).join(' ');
console.log(`dissolve with blobs: ${median(medians).toFixed(2)} ms a frame (medians of ${runs} runs: ${list(medians)}; ` +
            `tenth percentiles: ${list(lows)})`);
console.log(`page open to start card: ${median(cards).toFixed(0)} ms; to everything arrived: ${median(readies).toFixed(0)} ms`);
