// The browser tests' fixture: the page served from build/web on a free port of 127.0.0.1,
// Debian's Chromium found on PATH driven headless through the DevTools protocol, a phone's
// screen (portrait, touch, three device pixels per CSS pixel), and the game's own words about
// itself through window.pomuta. No browser is downloaded; no address but this machine's is used.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from '../../tools/serve-page.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const pageDir = resolve(process.env.POMUTA_WEB_PAGE_DIR ?? join(here, '../../build/web'));

export const DESIGN = { width: 640, height: 1136 };
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export function findChromium() {
  if (process.env.POMUTA_CHROMIUM) return process.env.POMUTA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // next name
    }
  }
  throw new Error('no chromium on PATH (tools/bootstrap installs Debian\'s chromium); POMUTA_CHROMIUM=... names one');
}

export async function openBrowser() {
  if (!existsSync(join(pageDir, 'index.html'))) throw new Error(`${pageDir}/index.html is missing: run 'make web'`);
  const server = await startServer({ root: pageDir, port: 0 });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic', '--autoplay-policy=user-gesture-required',
    ],
  });
  return {
    base,
    browser,
    server,
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
}

/// A page of the game under phone emulation, ready (first frame drawn) when it resolves.
export async function openGame(context, base, query, { wait = true } = {}) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.warn(`page error: ${e.message}`));
  await gotoGame(page, base, query, { wait });
  return page;
}

export async function gotoGame(page, base, query, { wait = true } = {}) {
  await page.goto(`${base}?${new URLSearchParams(query)}`);
  if (wait) await page.evaluate(() => window.pomuta.ready);
}

export async function state(page) {
  return JSON.parse(await page.evaluate(() => window.pomuta.state()));
}

export async function dump(page) {
  return JSON.parse(await page.evaluate(() => window.pomuta.dump()));
}

export function shownNodes(tree, name, out = []) {
  if (!tree.shown) return out;
  if (tree.name === name) out.push(tree);
  for (const child of tree.children ?? []) shownNodes(child, name, out);
  return out;
}

/// CSS pixels of a design point (origin lower left) on the page's canvas.
export async function toPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (x / DESIGN.width) * r.width, y: r.top + ((DESIGN.height - y) / DESIGN.height) * r.height };
}

const sessions = new WeakMap();
async function devtools(page) {
  if (!sessions.has(page)) sessions.set(page, await page.context().newCDPSession(page));
  return sessions.get(page);
}

/// One finger's tap at a design point, as a phone delivers it: the finger down, a frame, the
/// finger up, a frame (so a button shows itself pressed and its action has run).
export async function tap(page, x, y) {
  const p = await toPage(page, x, y);
  const cdp = await devtools(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
  await nextFrames(page, 1);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await nextFrames(page, 1);
}

export async function nextFrames(page, count = 1) {
  await page.evaluate((n) => new Promise((done) => {
    const step = (left) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
    step(n);
  }), count);
}

/// Waits (in the page's real time) until a node of that name is shown and has come to rest (a
/// dialog pops in with a scale animation; `still: false` for a walking actor), then taps its
/// centre.
export async function tapNode(page, name, index = 0, timeoutMs = 10000, { still = true } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    const found = shownNodes(await dump(page), name);
    const box = found.length > index ? found[index].box.join(',') : null;
    if (box !== null && (box === last || !still)) {
      const [x, y, w, h] = found[index].box;
      await tap(page, x + w / 2, y + h / 2);
      return;
    }
    last = box;
    if (Date.now() > deadline) throw new Error(`no shown node '${name}' [${index}] at rest within ${timeoutMs} ms`);
    await page.waitForTimeout(150);
  }
}

/// Waits until the game's state satisfies `holds`; fails naming `what` after `timeoutMs`.
export async function waitForState(page, holds, what, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const s = await state(page);
    if (holds(s)) return s;
    if (Date.now() > deadline) throw new Error(`not reached within ${timeoutMs} ms: ${what}`);
    await page.waitForTimeout(200);
  }
}

/// Every record of the save folder's IndexedDB copy (path, time, size, digest), read from `page`.
export async function storedSave(page, data) {
  return page.evaluate(async (name) => {
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open(name);
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    try {
      const records = await new Promise((resolve, reject) => {
        const out = [];
        const cursor = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) return resolve(out);
          out.push({ path: c.key, value: c.value });
          return c.continue();
        };
        cursor.onerror = () => reject(cursor.error);
      });
      const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
      return Promise.all(records.map(async ({ path, value }) => ({
        path,
        timestamp: Number(value.timestamp),
        size: value.contents?.length ?? null,
        digest: value.contents ? hex(await crypto.subtle.digest('SHA-256', value.contents)) : null,
      })));
    } finally {
      db.close();
    }
  }, `/save/${data}`);
}

/// The page goes out of sight as when the player switches apps: the game leaves and saves.
export async function hide(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
}

export async function show(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
}

/// The home scene as a new player first sees it (the first tutorial page open), for benchmarks.
export async function enterHomeForBench(page) {
  await tapNode(page, 'title.png');
  await page.waitForTimeout(4500);
}
