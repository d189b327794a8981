// The installable page's figures, in one run on this machine:
//   first visit  bytes on the wire (gzip, as served) of a first visit with the host shell and
//                the service worker, counted at the server, so the worker's own fetches of
//                every file of the build count too; against the same visit with host=none
//                and no worker (the WebAssembly build alone)
//   start        navigation start to the game's first frame: a first visit (network), a second
//                start (the worker serves the build) and a start with the network off;
//                median of 5, each in a fresh profile that visited once before
//
//   node bench/web/bench_offline.mjs
import { openBrowser, PHONE } from '../../tests/web/harness.mjs';

const web = await openBrowser();
let wire = 0;
// The server sends each body in one end() call: its length is what went on the wire.
web.server.on('request', (req, res) => {
  const end = res.end;
  res.end = function countedEnd(chunk, ...rest) {
    if (chunk && typeof chunk !== 'function') wire += chunk.length;
    return end.call(this, chunk, ...rest);
  };
});
const query = { seed: 7, 'start-time': 1767225600, data: 'bench' };
const url = (extra = {}) => `${web.base}?${new URLSearchParams({ ...query, ...extra })}`;

async function firstFrame(page) {
  return page.evaluate(async () => {
    await window.pomuta.ready;
    return performance.now();
  });
}

async function oneProfile() {
  const context = await web.browser.newContext(PHONE);
  const page = await context.newPage();
  wire = 0;
  await page.goto(url());
  const first = await firstFrame(page);
  await page.evaluate(() => window.pomuta.offlineReady);
  // Let the worker's last responses finish on the wire.
  await page.waitForTimeout(300);
  const firstBytes = wire;
  await page.goto(url());
  const second = await firstFrame(page);
  await context.setOffline(true);
  await page.goto(url());
  const offline = await firstFrame(page);
  await context.close();
  return { first, second, offline, firstBytes };
}

async function bareVisit() {
  const context = await web.browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  const page = await context.newPage();
  wire = 0;
  await page.goto(url({ host: 'none', data: 'bench-bare' }));
  await firstFrame(page);
  await page.waitForTimeout(300);
  const bytes = wire;
  await context.close();
  return bytes;
}

const runs = [];
for (let i = 0; i < 5; i += 1) runs.push(await oneProfile());
const bare = await bareVisit();
await web.close();

const median = (key) => runs.map((r) => r[key]).sort((a, b) => a - b)[2];
const mb = (n) => (n / 1e6).toFixed(2);
const s = (ms) => (ms / 1000).toFixed(2);
const first = median('first');
const second = median('second');
const offline = median('offline');
console.log(`first visit with the worker: ${mb(runs[0].firstBytes)} MB compressed; without it (host=none, workers blocked): ${mb(bare)} MB (${(runs[0].firstBytes / bare).toFixed(2)}x)`);
console.log(`start to first frame, median of ${runs.length}: first visit ${s(first)} s, second start ${s(second)} s, offline ${s(offline)} s`);
console.log(`offline / first visit: ${(offline / first).toFixed(2)}x; offline / second start online: ${(offline / second).toFixed(2)}x`);
