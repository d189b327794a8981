// The browser build's three figures, in one run on this machine, against their goals:
//   first frame  navigation start to the game's first frame on 127.0.0.1 (cold profile each
//                time; median of 5)                                          goal <= 2 s
//   first visit  bytes on the wire (gzip, as served) of everything a first visit fetches
//                                                                             goal <= 8 MB
//   frame        a home-screen frame in the page (update + draw, finished by the GPU) against
//                the same frame in the desktop window (bench_home_window, same run)
//                                                                             goal <= 1.5x
// The page is drawn at 640 x 1136 pixels for the frame, as the window is; the phone's
// 3x screen is timed too, for information. Headless Chromium draws WebGL with SwiftShader on
// the CPU, the window with Mesa's llvmpipe: both software, on the same cores.
//
//   node bench/web/bench_web.mjs [DESKTOP_BENCH]
import { execFileSync } from 'node:child_process';
import { enterHomeForBench, openBrowser, PHONE } from '../../tests/web/harness.mjs';

const desktopBench = process.argv[2];
const web = await openBrowser();
const query = { seed: 7, 'start-time': 1767225600, data: 'bench', host: 'none' };
const url = `${web.base}?${new URLSearchParams(query)}`;

async function firstVisit() {
  const context = await web.browser.newContext(PHONE);
  const page = await context.newPage();
  let bytes = 0;
  const files = new Map();
  page.on('response', async (response) => {
    const length = Number((await response.allHeaders())['content-length'] ?? 0);
    bytes += length;
    files.set(new URL(response.url()).pathname, length);
  });
  await page.goto(url);
  const firstFrameMs = await page.evaluate(async () => {
    await window.pomuta.ready;
    return performance.now();
  });
  await context.close();
  return { firstFrameMs, bytes, files };
}

const visits = [];
for (let i = 0; i < 5; i += 1) visits.push(await firstVisit());
const times = visits.map((v) => v.firstFrameMs).sort((a, b) => a - b);
const median = times[2];
const { bytes, files } = visits[0];

async function frameCost(options) {
  const context = await web.browser.newContext(options);
  const page = await context.newPage();
  await page.goto(url.replace('data=bench', `data=bench-frame-${options.deviceScaleFactor}`));
  await page.evaluate(() => window.pomuta.ready);
  await enterHomeForBench(page);
  await page.evaluate(() => window.pomuta.frameCost(30));
  const ms = await page.evaluate(() => window.pomuta.frameCost(300));
  await context.close();
  return ms;
}
const pageFrame = await frameCost({ viewport: { width: 640, height: 1136 }, deviceScaleFactor: 1 });
const phoneFrame = await frameCost(PHONE);
await web.close();

let desktopFrame = null;
if (desktopBench) {
  const out = execFileSync(desktopBench, ['--benchmark_format=json'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const json = JSON.parse(out.slice(out.indexOf('{')));
  const run = json.benchmarks.find((b) => b.name.startsWith('BM_HomeScreenFrameInTheWindow'));
  desktopFrame = run.real_time;  // milliseconds
}

const mb = (n) => (n / 1e6).toFixed(2);
console.log('file                      bytes (gzip)');
for (const [name, n] of files) console.log(`${name.padEnd(26)}${String(n).padStart(12)}`);
console.log(`first frame after navigation: median ${(median / 1000).toFixed(2)} s of ${times.map((t) => (t / 1000).toFixed(2)).join(', ')} (goal <= 2 s)`);
console.log(`first visit: ${mb(bytes)} MB compressed (goal <= 8 MB)`);
console.log(`home-screen frame in the page, 640 x 1136: ${pageFrame.toFixed(2)} ms; phone 1170 x 2078: ${phoneFrame.toFixed(2)} ms`);
if (desktopFrame !== null) {
  console.log(`home-screen frame in the desktop window, 640 x 1136: ${desktopFrame.toFixed(2)} ms`);
  console.log(`page / desktop: ${(pageFrame / desktopFrame).toFixed(2)}x (goal <= 1.5x)`);
}
