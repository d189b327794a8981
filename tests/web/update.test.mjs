// A new build of the installed page: it installs beside the running one while a game is in
// play, which keeps its files, and takes over at the next start. The page is served from a copy
// of the build that the test then changes as a new release would.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

const built = process.env.POMUTA_WEB_PAGE_DIR ?? join(dirname(fileURLToPath(import.meta.url)), '../../build/web');
const copy = mkdtempSync(join(tmpdir(), 'pomuta-page-'));
const worker = readFileSync(join(built, 'service-worker.js'), 'utf8');
const { files, version } = JSON.parse(worker.match(/const PRECACHE = (\{.*?\});/)[1]);
for (const f of [...files, 'service-worker.js']) cpSync(join(built, f), join(copy, f));
process.env.POMUTA_WEB_PAGE_DIR = copy;
const { PHONE, openBrowser } = await import('./harness.mjs');

let web;
before(async () => {
  web = await openBrowser();
});
after(async () => {
  await web?.close();
  rmSync(copy, { recursive: true, force: true });
});

const manifestName = async (page) => page.evaluate(async () => (await (await fetch('manifest.webmanifest')).json()).description);
const cacheNames = async (page) => page.evaluate(() => caches.keys());

test('a new build waits while a game runs and is taken at the next start', async () => {
  const context = await web.browser.newContext(PHONE);
  const url = `${web.base}?seed=3&start-time=1767225600&data=update&host=none`;
  const page = await context.newPage();
  await page.goto(url);
  await page.evaluate(() => window.pomuta.ready);
  await page.evaluate(() => window.pomuta.offlineReady);
  const oldDescription = await manifestName(page);
  assert.deepEqual(await cacheNames(page), [`pomuta-${version}`]);

  // The release: one changed file and the worker that lists it under a new version.
  const manifest = JSON.parse(readFileSync(join(copy, 'manifest.webmanifest'), 'utf8'));
  manifest.description = 'the next release';
  writeFileSync(join(copy, 'manifest.webmanifest'), JSON.stringify(manifest));
  writeFileSync(join(copy, 'service-worker.js'), worker.replace(`"version": "${version}"`, '"version": "next0000release0"'));

  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const next = registration.installing ?? registration.waiting;
    if (next && next.state !== 'installed') {
      await new Promise((resolve) => next.addEventListener('statechange', () => next.state === 'installed' && resolve()));
    }
  });
  assert.equal(await page.evaluate(async () => Boolean((await navigator.serviceWorker.getRegistration()).waiting)), true,
    'the new build waits');
  assert.equal(await manifestName(page), oldDescription, 'the running game keeps its build');
  assert.equal(typeof JSON.parse(await page.evaluate(() => window.pomuta.state())).tutorialState, 'number');

  // The next start: the old page is gone, a new one opens.
  await page.close();
  const next = await context.newPage();
  await next.goto(url);
  await next.evaluate(() => window.pomuta.ready);
  await next.waitForFunction(async () => (await caches.keys()).join() === 'pomuta-next0000release0', null, { timeout: 10000 });
  assert.equal(await manifestName(next), 'the next release');
  await context.close();
});
