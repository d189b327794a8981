// The game in a real headless Chromium under phone emulation: played by touch, saved when the
// page is hidden, restored on reload, whole after tabs killed in the middle of a save, and drawn
// with its header at the top of the screen. Each test has a fresh browser profile; the game's
// clock starts at a fixed moment (start-time) and its random numbers at a fixed seed.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  PHONE, dump, gotoGame, hide, openBrowser, openGame, shownNodes, state, tapNode, waitForState,
} from './harness.mjs';
import { closeTutorialPage, enterHome, finishTutorial, playToFirstTutorialPage } from './play.mjs';

const START = 1767225600;  // 2026-01-01 00:00:00 UTC
let web;

before(async () => {
  web = await openBrowser();
});
after(async () => {
  await web?.close();
});

async function phone() {
  return web.browser.newContext(PHONE);
}

describe('the game in the page', () => {
  test('plays by touch, saves when hidden and comes back from the save after a reload', async () => {
    const context = await phone();
    const page = await openGame(context, web.base, { seed: 7, 'start-time': START, data: 'play', host: 'none' });
    const first = await state(page);
    assert.equal(first.tutorialState, 0);
    assert.equal(first.currentHeroNum, 0);

    await playToFirstTutorialPage(page);
    const tapped = await state(page);
    assert.equal(tapped.totalHeroNumByTap, 15, 'each tap of one finger is one touch');
    assert.equal(tapped.tutorialState, 1);
    await finishTutorial(page);

    // Stage 0's second item, from the heroes the tutorial left.
    await tapNode(page, 'open_dialog_button.png', 9);
    await page.waitForTimeout(1000);
    await tapNode(page, 'dialog_buy_button.png', 0, 5000);
    await page.waitForTimeout(500);
    assert.equal((await state(page)).stageInfos[0].itemCount, 2);

    await hide(page);
    assert.equal(await page.evaluate(() => window.pomuta.inBackground), true);
    await page.evaluate(() => window.pomuta.persisted());
    assert.equal(await page.evaluate(() => window.pomuta.saving), true);
    assert.ok(await page.evaluate(() => window.pomuta.persistCount) > 0, 'the save reached the browser storage');
    const saved = await state(page);

    // A later visit: the clock has moved on, the save is read from the browser's storage.
    await gotoGame(page, web.base, { seed: 7, 'start-time': START + 600, data: 'play', host: 'none' });
    const back = await state(page);
    assert.equal(back.tutorialState, 4);
    assert.equal(back.stageInfos[0].itemCount, 2);
    assert.equal(back.totalHeroNumByTap, saved.totalHeroNumByTap);
    assert.equal(back.debutDate, saved.debutDate);
    assert.ok(back.totalHeroNum >= saved.totalHeroNum, 'the time away produced, it did not take');

    // Another save name starts afresh: saves of one name never leak into another.
    await gotoGame(page, web.base, { seed: 7, 'start-time': START, data: 'other', host: 'none' });
    assert.equal((await state(page)).totalHeroNumByTap, 0);
    await context.close();
  });

  test('the same seed and start time give the same states', async () => {
    const runs = [];
    for (const data of ['same-a', 'same-b']) {
      const context = await phone();
      const page = await openGame(context, web.base, { seed: 11, 'start-time': START, data, host: 'none' });
      const first = await state(page);
      await playToFirstTutorialPage(page);
      const tapped = await state(page);
      runs.push({ first, tapped });
      await context.close();
    }
    assert.deepEqual(runs[1].first, runs[0].first);
    // The wall clock runs on in a page: compare what taps and rules made, not the time fields.
    const played = ({ currentHeroNum, totalHeroNumByTap, tutorialState, stageInfos, generatorNum }) =>
      ({ currentHeroNum, totalHeroNumByTap, tutorialState, stageInfos, generatorNum });
    assert.deepEqual(played(runs[1].tapped), played(runs[0].tapped));
  });

  test('a tab killed in the middle of saving leaves the last whole save, every time', async () => {
    const context = await phone();
    const setup = await context.newPage();
    await gotoGame(setup, web.base, { seed: 3, 'start-time': START, data: 'killed', host: 'none' });
    await playToFirstTutorialPage(setup);
    const ended = await finishTutorial(setup);
    await hide(setup);
    await setup.evaluate(() => window.pomuta.persisted());
    await setup.close();
    console.log('killed: tutorial done');

    // Milliseconds between the save and the kill: before, during and after the copy into the
    // browser's storage.
    const delays = [0, 1, 2, 4, 8, 16, 32, 64];
    const summary = (s) => ({ totalHeroNumByTap: s.totalHeroNumByTap, totalTapGeneratorCount: s.totalTapGeneratorCount });
    let whole = [summary(ended)];
    for (const [i, delay] of delays.entries()) {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await gotoGame(page, web.base, { seed: 3, 'start-time': START + 100 * (i + 1), data: 'killed', host: 'none' });
      const loaded = summary(await state(page));
      assert.ok(whole.some((s) => JSON.stringify(s) === JSON.stringify(loaded)),
        `reload ${i}: ${JSON.stringify(loaded)} is none of the whole saves ${JSON.stringify(whole)}`);
      // Only what this load read counts from now on: an older save must not come back.
      whole = [loaded];
      console.log(`killed: reload ${i} read ${JSON.stringify(loaded)}`);

      await enterHome(page);
      for (let t = 0; t <= i % 3; t += 1) await tapNode(page, 'generator_sized_1.png');
      await hide(page);
      whole.push(summary(await state(page)));
      if (delay > 0) await new Promise((done) => setTimeout(done, delay));
      // The renderer dies at once, as when the system kills a tab; it answers nothing more.
      cdp.send('Page.crash').catch(() => {});
      await page.waitForEvent('crash', { timeout: 10000 });
      await page.close().catch(() => {});
    }
    await context.close();
  });

  test('the browser\'s back gesture and Escape are the back key: each closes an open dialog', async () => {
    const context = await phone();
    const page = await openGame(context, web.base, { seed: 9, 'start-time': START, data: 'back', host: 'none' });
    await playToFirstTutorialPage(page);
    await closeTutorialPage(page);
    const buyShown = async () => shownNodes(await dump(page), 'dialog_buy_button.png').length > 0;
    for (const [how, press] of [
      ['back gesture', () => page.evaluate(() => history.back())],
      ['Escape', () => page.keyboard.press('Escape')],
    ]) {
      await tapNode(page, 'open_dialog_button.png', 9);
      await page.waitForTimeout(1000);
      assert.equal(await buyShown(), true, `the stage dialog is open before the ${how}`);
      await press();
      await page.waitForTimeout(1000);
      assert.equal(await buyShown(), false, `the ${how} closed the dialog`);
    }
    assert.match(page.url(), /data=back/, 'the page itself stayed');
    await context.close();
  });

  test('a bad query is refused with a message on the page, and no game starts', async () => {
    const cases = [
      { query: { data: '../other' }, says: /save name/ },
      { query: { data: 'bad', seed: 'abc' }, says: /seed/ },
      { query: { data: 'bad', host: 'phone' }, says: /host/ },
    ];
    const context = await phone();
    const page = await context.newPage();
    for (const { query, says } of cases) {
      await gotoGame(page, web.base, query, { wait: false });
      const outcome = await page.evaluate(() => window.pomuta.ready.then(() => 'started', (e) => e.message));
      assert.match(outcome, says, JSON.stringify(query));
      assert.match(await page.textContent('#message'), says);
      assert.equal(await page.isVisible('#message'), true);
    }
    await context.close();
  });

  test('the home screen is drawn, with the header across the top of the screen', async () => {
    const context = await phone();
    const page = await openGame(context, web.base, { seed: 5, 'start-time': START, data: 'shot', host: 'none' });
    await enterHome(page);
    await tapNode(page, 'dialog_ok_button.png', 0, 15000);
    await page.waitForTimeout(1500);

    const [header] = shownNodes(await dump(page), 'header.png');
    assert.ok(header, 'the header is shown');
    const [hx, hy, hw, hh] = header.box;
    assert.deepEqual([hx, hw, hy + hh], [0, 640, 1136], 'the header spans the width at the top');

    const picture = await page.screenshot({ path: process.env.POMUTA_WEB_SHOT || undefined });
    const look = await page.evaluate(async ({ png, headerHeight }) => {
      const load = (url) => new Promise((done, failed) => {
        const image = new Image();
        image.onload = () => done(image);
        image.onerror = failed;
        image.src = url;
      });
      const shot = await load(`data:image/png;base64,${png}`);
      const board = document.createElement('canvas');
      board.width = shot.width;
      board.height = shot.height;
      const g = board.getContext('2d');
      g.drawImage(shot, 0, 0);
      const r = document.getElementById('canvas').getBoundingClientRect();
      const scale = shot.width / window.innerWidth;
      const box = { x: r.left * scale, y: r.top * scale, w: r.width * scale, h: r.height * scale };
      const colours = new Set();
      const all = g.getImageData(box.x, box.y, box.w, box.h).data;
      for (let i = 0; i < all.length; i += 4 * 97) colours.add((all[i] << 16) | (all[i + 1] << 8) | all[i + 2]);
      // The header's band: its rows at the top of the drawn screen, against the picture itself.
      const band = Math.floor((headerHeight / 1136) * box.h);
      const mean = (data) => {
        let s = [0, 0, 0];
        for (let i = 0; i < data.length; i += 4) s = [s[0] + data[i], s[1] + data[i + 1], s[2] + data[i + 2]];
        return s.map((v) => v / (data.length / 4));
      };
      const top = mean(g.getImageData(box.x, box.y, box.w, band).data);
      const bytes = window.pomuta.asset('header.png');
      let asset = null;
      if (bytes) {
        const image = await load(URL.createObjectURL(new Blob([bytes], { type: 'image/png' })));
        const c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        c.getContext('2d').drawImage(image, 0, 0);
        asset = mean(c.getContext('2d').getImageData(0, 0, image.width, image.height).data);
      }
      return { colours: colours.size, top, asset, width: shot.width, box };
    }, { png: picture.toString('base64'), headerHeight: hh });

    assert.equal(look.width, PHONE.viewport.width * PHONE.deviceScaleFactor, 'drawn at the device pixel ratio');
    assert.ok(look.colours > 40, `the screen is not blank (${look.colours} colours)`);
    assert.ok(look.asset, 'the header picture is in the page\'s files');
    const distance = Math.hypot(...look.top.map((v, k) => v - look.asset[k]));
    assert.ok(distance < 40, `the top band looks like header.png (colour distance ${distance.toFixed(1)})`);
    await context.close();
  });
});
