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
import { mkdtempSync, readFileSync, rmSync, existsSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.ogg': 'audio/ogg' };

// changes: { 'data/cross.png': null } serves a 404, a string or Buffer serves
// those bytes, { claims: N } declares N bytes and sends zeros until the page
// gives up on them.
export function serve(root, changes = {}) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^\/+/, '') || 'index.html';
    let body = path in changes ? changes[path] : undefined;
    if (body && body.claims !== undefined) {
      res.writeHead(200, { 'Content-Type': TYPES[extname(path)] || 'application/octet-stream', 'Content-Length': body.claims });
      const zeros = Buffer.alloc(1 << 16);
      const more = () => {
        while (!res.destroyed && res.write(zeros))
          ;
      };
      res.on('drain', more);
      more();
      return;
    }
    if (body === undefined) {
      const file = join(root, path);
      if (!path.startsWith('..') && existsSync(file) && statSync(file).isFile())
        body = readFileSync(file);
      else
        body = null;
    }
    if (body === null) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[extname(path)] || 'application/octet-stream' });
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  })));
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
