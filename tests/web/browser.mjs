// Helpers of the browser tests: the site served on 127.0.0.1 at a free port
// (with files taken away or replaced, for the fault tests), the three browser
// engines behind one small interface, and the page's canvas read back.
//   Chromium:  headless, through playwright-core, a fresh profile a session
//   Firefox:   Debian's firefox-esr, headless, through puppeteer-core over
//              WebDriver BiDi; one browser, a fresh browser context a session
//   WebKitGTK: the MiniBrowser through WebKitWebDriver (classic WebDriver,
//              through selenium-webdriver), on the Xvfb screen of the fixture
//              "xvfb" (its display number in DEMO_XVFB_DISPLAY_FILE)
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key, Origin } from 'selenium-webdriver';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { serveSite, send, TYPES } from '../../platforms/browser/serve.mjs';

// As ./web.sh serves it (platforms/browser/serve.mjs), with changes:
// { 'data/cross.png': null } serves a 404, a string or Buffer serves those
// bytes, { claims: N } declares N bytes and sends zeros until the page gives
// up on them, { after: PROMISE, bytes } sends the bytes once it settles.
export function serve(root, changes = {}) {
  return serveSite(root, 0, (req, res, path) => {
    if (!(path in changes))
      return false;
    const body = changes[path];
    if (body === null) {
      res.writeHead(404, { 'Content-Length': 0 });
      res.end();
    } else if (body.after) {
      body.after.then(() => send(req, res, path, body.bytes));
    } else if (body.claims !== undefined) {
      res.writeHead(200, { 'Content-Type': TYPES[extname(path)] || 'application/octet-stream', 'Content-Length': body.claims });
      const zeros = Buffer.alloc(1 << 16);
      const more = () => {
        while (!res.destroyed && res.write(zeros))
          ;
      };
      res.on('drain', more);
      more();
    } else {
      send(req, res, path, Buffer.from(body));
    }
    return true;
  });
}

// A session is one page in one engine:
//   goto(url), evaluate(fn, arg), waitFor(fn, arg, ms), click(selector),
//   dblclick(selector), mouseClick(x, y), press(key), keyDown(key), keyUp(key)
//   (keys as 'a', 'f', 'Escape'), screenshot({ path }) (a PNG's bytes),
//   isVisible(selector), text(selector), consoleLines (null where the engine
//   gives none), errors() (the page's uncaught errors), close(); Chromium's
//   also tap(selector), on a touch screen.
function common(s) {
  s.isVisible = (selector) => s.evaluate((q) => {
    const e = document.querySelector(q);
    return !!e && e.checkVisibility();
  }, selector);
  s.text = (selector) => s.evaluate((q) => document.querySelector(q).textContent, selector);
  return s;
}

// Playwright's and puppeteer's pages share these calls; `own` has the rest.
function pageSession(page, own) {
  const consoleLines = [];
  const errors = [];
  page.on('console', (m) => consoleLines.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  return common({
    page, consoleLines,
    errors: async () => errors,
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    click: (q) => page.click(q),
    mouseClick: (x, y) => page.mouse.click(x, y),
    press: (key) => page.keyboard.press(key),
    keyDown: (key) => page.keyboard.down(key),
    keyUp: (key) => page.keyboard.up(key),
    ...own,
  });
}

// device: Playwright's emulation options in place of an 800 x 600 desktop
// window (a phone: viewport, isMobile, hasTouch, deviceScaleFactor).
async function chromiumSession(device = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'demo-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    viewport: { width: 800, height: 600 },
    ...device,
    args: ['--no-sandbox', '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--disable-quic'],
  });
  const page = context.pages()[0] || await context.newPage();
  return pageSession(page, {
    waitFor: (fn, arg, timeout) => page.waitForFunction(fn, arg, { timeout }),
    dblclick: (q) => page.dblclick(q),
    tap: (q) => page.tap(q),
    screenshot: (options = {}) => page.screenshot(options),
    close: async () => { await context.close(); rmSync(profile, { recursive: true, force: true }); },
  });
}

// One Firefox for all sessions: it takes seconds to start.
let firefox = null;
async function firefoxSession() {
  firefox ||= puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    // Sound may start without a gesture: the page waits for one anyway.
    extraPrefsFirefox: { 'media.autoplay.default': 0 },
  });
  const context = await (await firefox).createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 600 });
  return pageSession(page, {
    waitFor: (fn, arg, timeout) => page.waitForFunction(fn, { timeout }, arg),
    dblclick: (q) => page.click(q, { count: 2 }),
    screenshot: async (options = {}) => Buffer.from(await page.screenshot(options)),
    close: () => context.close(),
  });
}

// One WebKitWebDriver for all sessions, on a free port, its browsers on the
// fixture's screen.
let webkitDriver = null;
async function startWebKitDriver() {
  const displayFile = process.env.DEMO_XVFB_DISPLAY_FILE;
  if (!displayFile || !existsSync(displayFile))
    throw new Error(`no Xvfb screen: ${displayFile || 'DEMO_XVFB_DISPLAY_FILE'} is missing (the fixture xvfb starts it)`);
  const display = `:${readFileSync(displayFile, 'utf8').trim()}`;
  const port = await new Promise((resolve) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const p = probe.address().port;
      probe.close(() => resolve(p));
    });
  });
  const child = spawn(process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver', [`--port=${port}`],
                      { stdio: 'ignore', env: { ...process.env, DISPLAY: display } });
  await new Promise((resolve, reject) => {
    child.on('spawn', resolve);
    child.on('error', reject);
  });
  const stop = () => { child.kill(); };
  // Ended with the tests, whichever way they end.
  process.on('exit', stop);
  return { url: `http://127.0.0.1:${port}`, stop };
}

const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const KEYS = { Escape: Key.ESCAPE };

async function webkitSession() {
  webkitDriver ||= startWebKitDriver();
  const { url } = await webkitDriver;
  let driver = null;
  // The driver takes a moment to listen.
  for (let attempt = 0; !driver; attempt++) {
    try {
      driver = await new Builder().usingServer(url).withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
      }).build();
    } catch (e) {
      if (attempt >= 20 || !/ECONNREFUSED/.test(e.message))
        throw e;
      await new Promise((r) => setTimeout(r, 250));
    }
  }
  await driver.manage().window().setRect({ width: 800, height: 600 });
  const key = (k) => KEYS[k] || k;
  const element = (q) => driver.findElement(By.css(q));
  let side = 1;
  const s = common({
    consoleLines: null,
    // Classic WebDriver has no page events: a listener put in after each
    // load collects the page's uncaught errors.
    goto: async (address) => {
      await driver.get(address);
      await driver.executeScript(() => {
        window.uncaughtErrors = [];
        addEventListener('error', (e) => window.uncaughtErrors.push(e.message));
        addEventListener('unhandledrejection', (e) => window.uncaughtErrors.push(String(e.reason)));
      });
    },
    errors: () => driver.executeScript(() => window.uncaughtErrors || []),
    evaluate: (fn, arg) => driver.executeScript(fn, arg),
    waitFor: (fn, arg, timeout) => driver.wait(() => driver.executeScript(fn, arg), timeout,
                                               `waiting for ${fn.toString().replace(/\s+/g, ' ')}`, 50),
    click: async (q) => element(q).click(),
    // GTK counts clicks on one spot within its double-click time as one
    // series, and WebKit fires dblclick only at its second: a double-click
    // right after another would be a third and fourth click. Each goes 40 px
    // from where the last one went.
    dblclick: async (q) => {
      side = -side;
      await driver.actions().move({ origin: await element(q), x: 40 * side, y: 0 }).doubleClick().perform();
    },
    mouseClick: (x, y) => driver.actions().move({ x, y, origin: Origin.VIEWPORT }).click().perform(),
    press: (k) => driver.actions().keyDown(key(k)).keyUp(key(k)).perform(),
    keyDown: (k) => driver.actions().keyDown(key(k)).perform(),
    keyUp: (k) => driver.actions().keyUp(key(k)).perform(),
    screenshot: async (options = {}) => {
      const png = Buffer.from(await driver.takeScreenshot(), 'base64');
      if (options.path)
        writeFileSync(options.path, png);
      return png;
    },
    close: () => driver.quit(),
  });
  return s;
}

// The engines, by name: what each test runs in. soundOutput: whether the
// page's AudioContext runs on this machine (Firefox keeps it suspended with
// no sound device; the page starts its sounds all the same). keepsEscape:
// whether the page keeps Escape in full screen (the keyboard lock).
export const ENGINES = {
  chromium: { session: chromiumSession, soundOutput: true, keepsEscape: true },
  firefox: { session: firefoxSession, soundOutput: false, keepsEscape: false },
  webkit: { session: webkitSession, soundOutput: true, keepsEscape: false },
};

export async function launch(engine = 'chromium', device = undefined) {
  return ENGINES[engine].session(device);
}

// Ends the browser and the driver the sessions shared.
export async function closeEngines() {
  if (firefox)
    await (await firefox).close();
  if (webkitDriver)
    (await webkitDriver).stop();
  firefox = webkitDriver = null;
}

// The canvas's R, G, B, A bytes.
export async function canvasPixels(session) {
  const b64 = await session.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000)
      s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// Lighthouse's mobile network: Slow 4G (150 ms latency, 1.6 Mbit/s down,
// 750 kbit/s up), in CDP's bytes a second.
export const SLOW_4G = { offline: false, latency: 150, downloadThroughput: 209715, uploadThroughput: 96000 };

// The page at `url` as a phone shows it: a 412 x 823 touch screen in
// Chromium, its cache off, its main thread slowed `rate` times (CDP's
// Emulation.setCPUThrottlingRate) and the network `network` (null: as it
// is). A tap as soon as the start card shows, then the whole run. Gives, in
// the page's milliseconds: when the progress bar and the poster were first
// painted, the bar's values at each paint (null while indeterminate), when the page was ready, when
// the tap came and what the card said then, every frame painted (at each
// animation frame, the frames presented so far), every frame's presentation
// time, clock reading and own work, and what arrived when (resource timing).
export async function playAsAPhone(url, { rate, network = null }) {
  const b = await launch('chromium', { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75,
                                       isMobile: true, hasTouch: true });
  try {
    const cdp = await b.page.context().newCDPSession(b.page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (network)
      await cdp.send('Network.emulateNetworkConditions', network);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    // At every animation frame (what the next paint shows), what is on the page.
    await b.page.addInitScript(() => {
      const seen = window.seen = { painted: [], bar: [], progress: null, poster: null };
      const look = () => {
        const t = performance.now();
        const d = window.demo;
        const bar = document.querySelector('[role=progressbar]');
        if (bar && bar.checkVisibility()) {
          seen.progress ??= t;
          const value = (name) => (bar.hasAttribute(name) ? Number(bar.getAttribute(name)) : null);
          seen.bar.push([t, value('aria-valuenow'), value('aria-valuemax')]);
        }
        if (seen.poster === null && d && d.posterDrawn)
          seen.poster = t;
        if (d)
          seen.painted.push([t, d.frameClocks.length]);
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    // The tap as soon as the card shows, not once everything has loaded.
    await b.page.goto(url, { waitUntil: 'commit' });
    await b.waitFor(() => document.getElementById('start') && document.getElementById('start').checkVisibility(), null, 60000);
    const tapAt = await b.evaluate(() => performance.now());
    await b.page.tap('#start');
    const cardAfterTap = await b.evaluate(() => ({ at: performance.now(), text: document.getElementById('start').checkVisibility() &&
                                                  document.getElementById('start-text').textContent }));
    await b.waitFor(() => window.demo && window.demo.done, null, 240000);
    return { tapAt, cardAfterTap, ...await b.evaluate(() => ({
      ...window.seen, ready: window.demo.readyAt, frames: window.demo.frames, clocks: window.demo.frameClocks,
      work: window.demo.frameWork, errors: window.demo.log.filter((e) => e.kind === 'stderr').map((e) => e.text),
      files: [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
        .map((e) => ({ name: e.name.replace(/^[^:]*:\/\/[^/]*\//, ''), start: e.startTime, end: e.responseEnd, bytes: e.transferSize })),
    })) };
  } finally {
    await b.close();
  }
}

// What a phone's run showed: each frame painted once, by when it was first
// painted; how long each stayed on screen (from its paint to the next one's)
// with its clock reading.
export function paintedFrames(run) {
  const shown = new Map();
  for (const [t, n] of run.painted)
    if (n > 0 && !shown.has(n))
      shown.set(n, t);
  const painted = [...shown];
  const held = painted.slice(1).map(([, t], i) => ({ at: painted[i][1], ms: t - painted[i][1], clock: run.clocks[painted[i][0] - 1] }));
  return { count: shown.size, held };
}
