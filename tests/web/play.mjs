// Playing the game in the page as a new player does, shared by the browser tests: the title,
// the tutorial's pages and what each asks for, up to the first save.
import { dump, shownNodes, state, tapNode, waitForState } from './harness.mjs';

// The title's tap, then its fade of three seconds into the home scene (which takes no touch
// while it fades in).
export async function enterHome(page) {
  await tapNode(page, 'title.png');
  await page.waitForTimeout(4500);
}

// A tutorial page's OK, tapped again if the page still shows (a busy machine may still be in
// the fade that takes no touch), then the moment the page takes to slide away.
export async function closeTutorialPage(page) {
  for (let i = 0; i < 10; i += 1) {
    await tapNode(page, 'dialog_ok_button.png', 0, 15000);
    await page.waitForTimeout(1000);
    if (shownNodes(await dump(page), 'dialog_ok_button.png').length === 0) return;
  }
  throw new Error('the tutorial page does not close');
}

// Taps the OK shown until the game state satisfies `holds`: a tap that lands while its page or
// dialog still slides in is not taken, and a busy machine stays in that slide longer.
export async function tapOkUntil(page, holds, what, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const s = await state(page);
    if (holds(s)) return s;
    if (Date.now() > deadline) throw new Error(`not reached within ${timeoutMs} ms: ${what}`);
    if (shownNodes(await dump(page), 'dialog_ok_button.png').length > 0) await tapNode(page, 'dialog_ok_button.png', 0, 15000);
    await waitForState(page, holds, what, 3000).catch(() => {});
  }
}

// Title, then tutorial page 0 and its fifteen taps on the generator, as a new player does.
export async function playToFirstTutorialPage(page) {
  await enterHome(page);
  await closeTutorialPage(page);
  for (let i = 0; i < 15; i += 1) await tapNode(page, 'generator_sized_1.png');
  // The next page slides in a moment after its condition holds.
  await page.waitForTimeout(1000);
}

// The rest of the tutorial as the first-run script plays it: page 1 and five more heroes, stage
// 0's first item bought (the purchase that calls the first enemy), page 2 when its blow lands,
// the enemy tapped away, page 3, and the reward dialog that ends the tutorial. The game saves
// only from then on.
export async function finishTutorial(page) {
  await closeTutorialPage(page);
  for (let i = 0; i < 5; i += 1) await tapNode(page, 'generator_sized_1.png');
  // Stage 0 is the lowest strip of the field: its dialog, then its buy button.
  await tapNode(page, 'open_dialog_button.png', 9);
  await page.waitForTimeout(1000);
  await tapNode(page, 'dialog_buy_button.png', 0, 5000);
  await waitForState(page, (s) => s.stageInfos[0].itemCount === 1, 'the stage item bought by touch');
  // The game's clock follows the page's frames, which a busy machine slows: wait for what the
  // game did, not for wall time.
  await waitForState(page, (s) => s.tutorialState === 2, 'page 2, brought by the enemy\'s blow', 60000);
  await closeTutorialPage(page);
  for (let i = 0; i < 60; i += 1) {
    if ((await state(page)).appearingEnemyType === -1) break;
    await tapNode(page, 'enemy_1_stand.png', 0, 15000, { still: false });
    await page.waitForTimeout(500);
  }
  await waitForState(page, (s) => s.tutorialState === 3, 'page 3, after the enemy went', 60000);
  // Page 3's OK ends the tutorial and opens the reward dialog, whose OK looks the same: each is
  // tapped until what it does is seen, never once more.
  await tapOkUntil(page, (s) => s.tutorialState === 4, 'the tutorial ended');
  // The reward dialog: its close adds the heroes and saves.
  await page.waitForTimeout(1000);
  await closeTutorialPage(page);
  return state(page);
}
