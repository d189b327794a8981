// The page's host shell through the game, in headless Chromium under phone emulation: each host
// operation as the player reaches it (the video-ad boost, the alert, remote values, the share,
// web links, notifications), then the installed page starting offline into its save, a save
// exported and imported again, and an import refused when the browser's storage cannot keep it
// (unreadable from the start, or failing to take the copy after the import). The tutorial is played once; every case starts from that
// save, imported into a save name of its own, with the game's clock and seed fixed.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  PHONE, dump, hide, openBrowser, show, shownNodes, state, storedSave, tapNode, waitForState,
} from './harness.mjs';
import { closeTutorialPage, enterHome, finishTutorial, playToFirstTutorialPage } from './play.mjs';

const START = 1767225600;  // 2026-01-01 00:00:00 UTC
let web;
let saved;     // the save file's bytes after the tutorial
let savedState;

before(async () => {
  web = await openBrowser();
  const context = await web.browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(`${web.base}?${new URLSearchParams({ seed: 7, 'start-time': START, data: 'tutorial', ad: 'none' })}`);
  await page.evaluate(() => window.pomuta.ready);
  await playToFirstTutorialPage(page);
  await finishTutorial(page);
  await hide(page);
  savedState = await state(page);
  saved = await page.evaluate(() => Array.from(window.pomuta.exportSave()));
  await context.close();
});
after(async () => {
  await web?.close();
});

function url(query) {
  return `${web.base}?${new URLSearchParams({ seed: 7, 'start-time': START, ...query })}`;
}

/// A fresh profile whose save `data` is the one after the tutorial; the page is in the home scene.
async function fromSave(query, { context, home = true } = {}) {
  context ??= await web.browser.newContext(PHONE);
  const page = await context.newPage();
  page.on('pageerror', (e) => console.warn(`page error: ${e.message}`));
  await page.goto(url(query));
  await page.evaluate(() => window.pomuta.ready);
  await page.evaluate((bytes) => window.pomuta.importSave(new Uint8Array(bytes), { reload: false }), saved);
  await page.goto(url(query));
  await page.evaluate(() => window.pomuta.ready);
  if (home) await enterHome(page);
  return { context, page };
}

async function hostEvents(page, kind) {
  return (await page.evaluate(() => window.pomuta.host.events)).filter((e) => e.kind === kind);
}

async function openTab(page, tab) {
  await tapNode(page, tab);
  await page.waitForTimeout(800);
}

// The powerup tab's video button, then the boost dialog's OK that asks for the video.
async function askForTheVideo(page) {
  await openTab(page, 'powerup_tab.png');
  await tapNode(page, 'share_button.png');
  await page.waitForTimeout(800);
  await tapNode(page, 'dialog_ok_button.png', 0, 10000);
}

describe('the host shell in the page', () => {
  const adCases = [
    { ad: 'ready', boost: true },
    { ad: 'fail', boost: false },
    { ad: 'none', boost: false },
  ];
  for (const c of adCases) {
    test(`video ad ${c.ad}: ${c.boost ? 'the overlay counts down, then the boost runs' : 'the host\'s alert, no boost'}`, async () => {
      const { context, page } = await fromSave({ data: `ad-${c.ad}`, ad: c.ad });
      const before = await state(page);
      await askForTheVideo(page);
      if (c.boost) {
        await page.waitForSelector('#ad-overlay', { timeout: 5000 });
        await page.waitForSelector('#ad-overlay', { state: 'detached', timeout: 10000 });
        const after = await waitForState(page, (s) => s.lastShareDate > before.lastShareDate, 'the boost started');
        assert.ok(after.lastShareDate >= START, 'the boost starts at the game\'s now');
        assert.deepEqual((await hostEvents(page, 'ad')).filter((e) => e.what !== 'interstitial').map((e) => e.result), ['playing', 'rewarded']);
        assert.equal(await page.$('#host-alert'), null);
      } else {
        const alert = await page.waitForSelector('#host-alert', { timeout: 5000 });
        assert.match(await alert.textContent(), /動画再生に失敗しました/);
        assert.equal(await page.$('#ad-overlay'), null, 'no video was played');
        await page.click('#host-alert button');
        await page.waitForSelector('#host-alert', { state: 'detached' });
        assert.deepEqual((await hostEvents(page, 'alert')).map((e) => e.what), ['show', 'answer']);
        await page.waitForTimeout(500);
        assert.equal((await state(page)).lastShareDate, before.lastShareDate, 'no boost');
        assert.equal(shownNodes(await dump(page), 'dialog_ok_button.png').length, 0, 'the boost dialog went');
      }
      await context.close();
    });
  }

  test('remote values: tuning.json and tune.KEY override the defaults, bad values give them back', async () => {
    const cases = [
      { query: {}, recommend: false },
      { query: { 'tune.eal': 'true' }, recommend: true },
      { query: { 'tune.eal': 'yes please' }, recommend: false },
    ];
    for (const [i, c] of cases.entries()) {
      const { context, page } = await fromSave({ data: `tune-${i}`, ...c.query });
      await openTab(page, 'powerup_tab.png');
      assert.equal(shownNodes(await dump(page), 'recommend_button.png').length > 0, c.recommend, JSON.stringify(c.query));
      await context.close();
    }
  });

  test('share: the text with the remote tail goes to Web Share; a cancelled share is no success', async () => {
    for (const outcome of ['success', 'cancel']) {
      const context = await web.browser.newContext(PHONE);
      // Headless Chromium on Linux has no share sheet: the page gets one that answers as a player would.
      await context.addInitScript((answer) => {
        window.shared = [];
        navigator.share = async (data) => {
          window.shared.push({ text: data.text, url: data.url ?? '', files: (data.files ?? []).map((f) => f.name) });
          if (answer === 'cancel') throw new DOMException('Share canceled', 'AbortError');
        };
        navigator.canShare = (data) => Array.isArray(data.files);
      }, outcome);
      const { page } = await fromSave({ data: `share-${outcome}`, 'tune.tail': '\n#ぽむたテスト' }, { context });
      await openTab(page, 'status_tab.png');
      await tapNode(page, 'twitter_button.png');
      const posts = await (async () => {
        for (let i = 0; i < 50; i += 1) {
          const p = (await hostEvents(page, 'post')).filter((e) => e.what === 'share');
          if (p.length > 0) return p;
          await page.waitForTimeout(100);
        }
        return [];
      })();
      assert.equal(posts.length, 1);
      assert.equal(posts[0].result, outcome);
      const shared = await page.evaluate(() => window.shared);
      assert.equal(shared.length, 1);
      assert.ok(shared[0].text.endsWith('\n#ぽむたテスト'), `the remote tail ends the text: ${shared[0].text}`);
      assert.match(shared[0].text, /\d/, 'the hero count is in the text');
      assert.equal(shared[0].files.length, 1, 'the share image went as a file');
      // Success alone is counted by the game (its analytics event "share").
      await page.waitForTimeout(500);
      const events = await page.evaluate(() => window.pomuta.host.analytics.read());
      assert.equal(events.some((e) => e.name === 'share'), outcome === 'success');
      await context.close();
    }
  });

  test('web links: only absolute http and https addresses open, in a tab with no opener', async () => {
    const cases = [
      { link: 'https://example.invalid/apps', opens: true },
      { link: 'http://example.invalid/apps', opens: true },
      { link: 'javascript:alert(1)', opens: false },
      { link: 'file:///etc/passwd', opens: false },
      { link: '/relative/page', opens: false },
    ];
    for (const [i, c] of cases.entries()) {
      const { context, page } = await fromSave({ data: `link-${i}`, 'tune.eal': 'true', 'tune.applylink': c.link });
      await context.route('**/*', (route) => (new URL(route.request().url()).hostname === 'example.invalid'
        ? route.fulfill({ body: 'apps' }) : route.continue()));
      const opened = [];
      context.on('page', (p) => opened.push(p));
      await openTab(page, 'powerup_tab.png');
      await tapNode(page, 'recommend_button.png');
      await page.waitForTimeout(1000);
      const web = await hostEvents(page, 'web');
      if (c.opens) {
        assert.deepEqual(web.map((e) => [e.what, e.url]), [['open', c.link]]);
        assert.equal(opened.length, 1);
        assert.equal(await opened[0].evaluate(() => window.opener), null, 'noopener');
      } else {
        // The game opens its built-in address instead of a bad one; the host opens nothing bad.
        assert.ok(web.every((e) => e.url !== c.link || e.what === 'refused'), JSON.stringify(web));
        for (const p of opened) assert.ok(/^https?:/.test(p.url()), p.url());
      }
      await context.close();
    }
  });

  test('notifications: granted, leaving schedules and returning cancels; denied, nothing and no harm', async () => {
    for (const permission of ['granted', 'denied']) {
      const context = await web.browser.newContext(PHONE);
      const { page } = await fromSave({ data: `notify-${permission}` }, { context });
      await page.evaluate(() => window.pomuta.offlineReady);
      // The permission as the player's answer would set it, for this profile only.
      const cdp = await context.newCDPSession(page);
      const { targetInfo } = await cdp.send('Target.getTargetInfo');
      await cdp.send('Browser.setPermission', {
        origin: new URL(web.base).origin, permission: { name: 'notifications' }, setting: permission,
        browserContextId: targetInfo.browserContextId,
      });
      assert.equal(await page.evaluate(() => Notification.permission), permission);
      await hide(page);
      const pending = await page.evaluate(() => window.pomuta.host.notifications.pending());
      const scheduled = (await hostEvents(page, 'notification')).filter((e) => e.what === 'schedule');
      assert.ok(scheduled.length > 0, 'the game forecast its time away');
      if (permission === 'granted') {
        assert.equal(pending.length, scheduled.length);
        assert.ok(pending.every((n) => n.text.length > 0 && n.dueAt > Date.now()));
        // One due now is shown by the service worker.
        await page.evaluate(() => window.pomuta.host.notifications.schedule(0, 'テスト通知'));
        await page.waitForTimeout(500);
        const shown = await page.evaluate(async () => (await navigator.serviceWorker.ready.then((r) => r.getNotifications())).map((n) => n.body));
        assert.deepEqual(shown, ['テスト通知']);
        await show(page);
        await page.waitForTimeout(300);
        assert.deepEqual(await page.evaluate(() => window.pomuta.host.notifications.pending()), []);
      } else {
        assert.equal(pending.length, 0);
        assert.ok(scheduled.every((e) => /no permission/.test(e.result)));
        await show(page);
      }
      assert.equal(await page.evaluate(() => window.pomuta.inBackground), false, 'the game plays on');
      await context.close();
    }
  });

  test('offline: after one visit the page starts with no network into the saved game', async () => {
    const { context, page } = await fromSave({ data: 'offline' });
    await page.evaluate(() => window.pomuta.offlineReady);
    await tapNode(page, 'generator_sized_1.png');
    await hide(page);
    await page.evaluate(() => window.pomuta.persisted());
    const before = await state(page);
    await context.setOffline(true);
    await page.reload();
    await page.evaluate(() => window.pomuta.ready);
    const back = await state(page);
    assert.equal(back.totalHeroNumByTap, before.totalHeroNumByTap);
    assert.equal(back.tutorialState, 4);
    assert.deepEqual(back.stageInfos, before.stageInfos);
    await enterHome(page);
    await tapNode(page, 'generator_sized_1.png');
    assert.equal((await state(page)).totalHeroNumByTap, before.totalHeroNumByTap + 1, 'it plays offline');
    await context.close();
  });

  test('save export then import gives the same state, the current save kept aside', async () => {
    const { context, page } = await fromSave({ data: 'transfer' }, { home: false });
    const exported = await state(page);
    assert.equal(exported.totalHeroNumByTap, savedState.totalHeroNumByTap);
    const bytes = await page.evaluate(() => Array.from(window.pomuta.exportSave()));
    // Play on and save, then bring the exported save back.
    await enterHome(page);
    await tapNode(page, 'generator_sized_1.png');
    await hide(page);
    await page.evaluate(() => window.pomuta.persisted());
    await show(page);
    assert.equal((await state(page)).totalHeroNumByTap, exported.totalHeroNumByTap + 1);
    const kept = await page.evaluate((b) => window.pomuta.importSave(new Uint8Array(b), { reload: false }), bytes);
    assert.match(kept, /^save\.sqlite3\.before-import-/);
    await page.reload();
    await page.evaluate(() => window.pomuta.ready);
    assert.deepEqual(await state(page), exported);
    // Not a save: refused, nothing replaced.
    const refused = await page.evaluate(() => window.pomuta.importSave(new TextEncoder().encode('not a save'), { reload: false })
      .then(() => 'imported', (e) => e.message));
    assert.notEqual(refused, 'imported');
    await context.close();
  });
});

describe('an imported save the browser storage cannot keep', () => {
  const importing = (page, options) => page.evaluate(([bytes, o]) => window.pomuta.importSave(new Uint8Array(bytes), o)
    .then((kept) => ({ kept }), (e) => ({ refused: e.message })), [saved, options]);

  test('storage unreadable from the start: the import is refused before the game is touched, and it plays on', async () => {
    const context = await web.browser.newContext(PHONE);
    // IDBFS opens its database inside a try and hands what is thrown to the read's callback.
    await context.addInitScript(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('no storage in this profile', 'InvalidStateError'); };
    });
    const page = await context.newPage();
    page.on('pageerror', (e) => console.warn(`page error: ${e.message}`));
    await page.goto(url({ data: 'import-unreadable', host: 'none' }));
    await page.evaluate(() => window.pomuta.ready);
    assert.equal(await page.evaluate(() => window.pomuta.saving), false);
    assert.equal(await page.textContent('#save-notice'), 'セーブは無効です(ブラウザの保存領域を読めません)。\n遊べますが、進行は残りません。');
    assert.equal(await page.evaluate(() => window.pomuta.persisted()), false, 'nothing can reach the storage');

    assert.deepEqual(await importing(page, { reload: false }),
      { refused: 'ブラウザの保存領域を読めないため、読み込んだセーブを残せません。' });
    // The same file through the page's menu, as the player picks it.
    await page.setInputFiles('#save-menu input', { name: 'pomuta.sqlite3', mimeType: 'application/vnd.sqlite3', buffer: Buffer.from(saved) });
    const told = await page.waitForFunction(() => {
      const text = document.getElementById('message').textContent;
      return text.startsWith('読み込めませんでした') && text;
    }, null, { timeout: 10000 });
    assert.equal(await told.jsonValue(), '読み込めませんでした: ブラウザの保存領域を読めないため、読み込んだセーブを残せません。');
    // The game still runs its own save: a new game, and a tap counts.
    const after = await state(page);
    assert.equal(after.tutorialState, 0);
    assert.equal(after.totalHeroNumByTap, 0);
    await enterHome(page);
    await closeTutorialPage(page);
    await tapNode(page, 'generator_sized_1.png');
    assert.equal((await state(page)).totalHeroNumByTap, 1);
    await context.close();
  });

  test('the copy after an import fails: refused, no reload, the stored save as it was and started again', async () => {
    const { context, page } = await fromSave({ data: 'import-unwritten', host: 'none' }, { home: false });
    assert.equal(await page.evaluate(() => window.pomuta.persisted()), true);
    const stored = await storedSave(page, 'import-unwritten');
    assert.ok(stored.some((r) => r.path.endsWith('/save.sqlite3') && r.size > 0), JSON.stringify(stored));
    // Every copy starts with a transaction that IDBFS makes inside a try, so what it throws
    // reaches the copy's callback.
    await page.evaluate(() => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (...args) {
        if (window.failStorage) throw new DOMException('the storage is full', 'QuotaExceededError');
        return transaction.apply(this, args);
      };
      window.failStorage = true;
      window.notReloaded = true;
    });

    assert.deepEqual(await importing(page, {}), {
      refused: 'ブラウザの保存領域に書き込めず、読み込んだセーブを残せませんでした。\nページを再読み込みすると、前のセーブから始まります。',
    });
    // A reload would be due 1.5 s after the answer, so a later timer of 2 s fires after it.
    assert.equal(await page.evaluate(() => new Promise((done) => setTimeout(() => done(window.notReloaded), 2000))), true);
    assert.equal(await page.evaluate(() => window.pomuta.persisted()), false);
    assert.equal(await page.isVisible('#save-notice'), true, 'the player is told that saves fail');
    await page.evaluate(() => { window.failStorage = false; });
    assert.deepEqual(await storedSave(page, 'import-unwritten'), stored, 'the storage holds the save from before');

    await page.reload();
    await page.evaluate(() => window.pomuta.ready);
    const back = await state(page);
    assert.equal(back.tutorialState, savedState.tutorialState);
    assert.equal(back.totalHeroNumByTap, savedState.totalHeroNumByTap);
    await context.close();
  });
});
