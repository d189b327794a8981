// The bridge's tests that need no JVM, compiled for the browser (tests/bridge/web) and run in
// the page: the poll rules and the browser transport with a JavaScript test host. Their output
// comes through the console; the exit status says whether every one passed.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openBrowser, pageDir } from './harness.mjs';

let web;
before(async () => {
  web = await openBrowser();
});
after(async () => {
  await web?.close();
});

test('the bridge tests pass in the page', async () => {
  assert.ok(existsSync(join(pageDir, 'tests/bridge/test_bridge_web.js')), 'the browser build made the bridge tests');
  const page = await web.browser.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(`${web.base}tests/bridge/index.html`);
  await page.waitForFunction(() => window.testExit !== undefined, null, { timeout: 120000 });
  const code = await page.evaluate(() => window.testExit);
  const output = lines.join('\n');
  assert.match(output, /\[ {2}PASSED {2}\] \d+ tests?\./, output);
  assert.equal(code, 0, output);
  assert.ok(/WebTransport\./.test(output) && /Polling\./.test(output), 'both suites ran');
});
