// Two tabs of the page in one browser profile (one storage): a second tab on the same save waits,
// touching nothing, until the first one closes, then starts from the first tab's save; tabs on
// different saves play side by side; a browser without Web Locks still plays and says that it
// cannot keep tabs apart. The game's clock starts at a fixed moment and its random numbers at a
// fixed seed.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { PHONE, hide, openBrowser, openGame, state, storedSave, tapNode } from './harness.mjs';
import { closeTutorialPage, enterHome, finishTutorial, playToFirstTutorialPage } from './play.mjs';

const START = 1767225600;  // 2026-01-01 00:00:00 UTC
const OTHER_TAB = 'ぽむたは別のタブで開いています。\nそのタブを閉じると、ここで続きから始まります。';
let web;

before(async () => {
  web = await openBrowser();
});
after(async () => {
  await web?.close();
});

const query = (data, extra = {}) => ({ seed: 7, 'start-time': START, data, host: 'none', ...extra });

/// Whether the page's `ready` has settled (resolved or rejected) by the next task.
async function readySettled(page) {
  return page.evaluate(async () => {
    let settled = false;
    window.pomuta.ready.then(() => { settled = true; }, () => { settled = true; });
    await new Promise((done) => setTimeout(done, 0));
    return settled;
  });
}

describe('two tabs of the page', () => {
  test('a second tab on the same save waits for the first to close, then starts from its save', async () => {
    const context = await web.browser.newContext(PHONE);
    const first = await openGame(context, web.base, query('tabs'));
    assert.equal(await first.evaluate(() => window.pomuta.waitingForOtherTab), false);
    await playToFirstTutorialPage(first);
    await finishTutorial(first);
    await hide(first);
    await first.evaluate(() => window.pomuta.persisted());
    assert.ok(await first.evaluate(() => window.pomuta.persistCount) > 0, 'the first tab saved');
    const played = await state(first);
    assert.equal(played.tutorialState, 4);
    const stored = await storedSave(first, 'tabs');
    assert.ok(stored.some((r) => r.path.endsWith('/save.sqlite3') && r.size > 0), JSON.stringify(stored));

    const second = await openGame(context, web.base, query('tabs', { 'start-time': START + 60 }), { wait: false });
    await second.waitForFunction(() => window.pomuta?.waitingForOtherTab === true, null, { timeout: 10000 });
    assert.equal(await second.textContent('#message'), OTHER_TAB);
    assert.equal(await second.isVisible('#message'), true);
    // The first tab plays on meanwhile; the waiting one has not even loaded the game.
    await first.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    assert.equal(await readySettled(second), false, 'ready stays pending while the other tab plays');
    const fetched = await second.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
    assert.ok(!fetched.some((name) => /pomuta\.(js|wasm|data)$/.test(name)), fetched.join(' '));
    assert.deepEqual(await storedSave(second, 'tabs'), stored, 'the waiting tab wrote nothing');

    await first.close();
    await second.evaluate(() => window.pomuta.ready);
    assert.equal(await second.evaluate(() => window.pomuta.waitingForOtherTab), false);
    assert.equal(await second.isVisible('#message'), false, 'the waiting message is gone');
    const resumed = await state(second);
    assert.equal(resumed.totalHeroNumByTap, played.totalHeroNumByTap, 'the first tab\'s taps are there');
    assert.equal(resumed.tutorialState, played.tutorialState);
    assert.equal(resumed.debutDate, played.debutDate);

    // A reload lets go of the tab's own lock and takes it again.
    await second.reload();
    await second.evaluate(() => window.pomuta.ready);
    assert.equal((await state(second)).totalHeroNumByTap, played.totalHeroNumByTap);
    await context.close();
  });

  test('tabs on different saves play side by side', async () => {
    const context = await web.browser.newContext(PHONE);
    const a = await openGame(context, web.base, query('side-a'));
    const b = await openGame(context, web.base, query('side-b'));
    for (const page of [a, b]) assert.equal(await page.evaluate(() => window.pomuta.waitingForOtherTab), false);
    await playToFirstTutorialPage(a);
    assert.equal((await state(b)).totalHeroNumByTap, 0, 'the other save is its own');
    await enterHome(b);
    await closeTutorialPage(b);
    for (let i = 0; i < 3; i += 1) await tapNode(b, 'generator_sized_1.png');
    assert.equal((await state(b)).totalHeroNumByTap, 3);
    assert.equal((await state(a)).totalHeroNumByTap, 15, 'each tab plays its own save');
    await context.close();
  });

  test('without Web Locks the game still starts, and the player is told once', async () => {
    const context = await web.browser.newContext(PHONE);
    await context.addInitScript(() => { delete Navigator.prototype.locks; });
    const page = await context.newPage();
    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    await page.goto(`${web.base}?${new URLSearchParams(query('nolocks'))}`);
    const told = await page.evaluate(async () => {
      await window.pomuta.ready;
      const message = document.getElementById('message');
      return { text: message.textContent, shown: !message.hidden, waiting: window.pomuta.waitingForOtherTab };
    });
    assert.deepEqual(told, {
      text: 'このブラウザでは、同じセーブを二つのタブで開くのを止められません。\nぽむたは一つのタブで遊んでください。',
      shown: true,
      waiting: false,
    });
    assert.equal(warnings.filter((w) => /Web Locks/.test(w)).length, 1, warnings.join('\n'));
    assert.equal(typeof (await state(page)).tutorialState, 'number', 'the game plays');
    await context.close();
  });
});
