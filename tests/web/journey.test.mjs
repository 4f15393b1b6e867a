// A new player's first minute on a phone, then the same phone coming back, online and off.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium } from './support/chromium.mjs';
import { downscale, difference, readPng } from './support/images.mjs';
import { desktopRender } from './support/desktop.mjs';
import { Game, PLAY, leaveTitleWith, solveStageOne, waitUntil } from './support/game.mjs';
import { startSite } from './support/site.mjs';

let site;
let browser;
let game;

before(async () => {
  site = await startSite();
  browser = await launchChromium();
  game = await Game.open(browser, site.url);
});

after(async () => {
  await browser?.close();
  await site?.stop();
});

test('a new player taps Play and solves stage 1 with two swipes; stage 2 starts', async () => {
  await game.waitForLog('CURRENT LANG');
  await game.pressUntil('stage 1', ...PLAY, () => game.logged('currently playing stage 1'));
  await solveStageOne(game);
  // Saved at once, as one value: stage 1 cleared.
  const saved = await game.page.evaluate(() => window.corvanta.readStore());
  assert.ok(saved, 'nothing in the browser storage after clearing stage 1');
  assert.match(saved, /datd500/, 'the save does not hold stage 1');
});

test('after a reload stage 2 comes back where it was; back leads to the title, where Play opens the stage select', async () => {
  await game.reload();
  await game.waitForLog('currently playing stage 2');
  const titles = game.since().filter((l) => l.includes('CURRENT LANG')).length;
  await new Promise((ok) => setTimeout(ok, 1500));  // the board at rest
  await game.pressBack();
  await waitUntil('the title after back', () => game.since().filter((l) => l.includes('CURRENT LANG')).length > titles);
  const start = game.lines.length;
  await leaveTitleWith(game, ...PLAY);
  await waitUntil('the stage select', async () => looksLikeStageSelect(await game.screenshot()));
  const lines = game.lines.slice(start);
  assert.ok(!lines.some((l) => l.includes('currently playing stage')), `a stage started: ${lines.join('\n')}`);
});

test('with the network off a reload still starts the game from the service worker', async () => {
  await waitUntil('the service worker in control', () =>
    game.page.evaluate(() => !!navigator.serviceWorker && !!navigator.serviceWorker.controller));
  await site.stop();
  await game.page.setOfflineMode(true);
  try {
    await game.reload();
    await game.waitForLog('CURRENT LANG');
    const errors = game.since().filter((l) => /pageerror|cannot fetch/.test(l));
    assert.deepEqual(errors, []);
    // And it plays: Play still opens the stage select.
    await leaveTitleWith(game, ...PLAY);
    await waitUntil('the stage select', async () => looksLikeStageSelect(await game.screenshot()));
  } finally {
    await game.page.setOfflineMode(false);
  }
});

// The stage select as the desktop draws it at this size, against the phone's screen: the
// two agree far better than the title (a different screen) would.
let stageSelect;
async function looksLikeStageSelect(shot) {
  stageSelect ||= downscale(readPng(await desktopRender({ scene: 'stageselect', frames: 180 })), 39, 84);
  const d = difference(downscale(shot, 39, 84), stageSelect, 40);
  return d.overShare < 0.1;
}
