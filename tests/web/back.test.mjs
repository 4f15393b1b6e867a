// The phone's back on five screens: every press closes one level (a fan, a box, the kit's
// screen, the name editor) or goes back one screen, and the page stays; only the title
// with nothing open leaves it. A new player each time, with the score service behind the
// site (the world board has the name bar).
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { PHONE, launchChromium } from './support/chromium.mjs';
import { Game, PLAY, leaveTitleWith, solveStageOne, waitUntil } from './support/game.mjs';
import { decodePng, difference, downscale } from './support/images.mjs';
import { startScores } from './support/scores.mjs';
import { startSite } from './support/site.mjs';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

const SCREENS = [
  { name: '360 x 640', width: 360, height: 640, deviceScaleFactor: 3 },
  { name: '390 x 844', width: 390, height: 844, deviceScaleFactor: 3 },
  { name: '412 x 915', width: 412, height: 915, deviceScaleFactor: 2.625 },
  { name: '768 x 1024 tablet', width: 768, height: 1024, deviceScaleFactor: 2 },
  { name: '844 x 390 landscape', width: 844, height: 390, deviceScaleFactor: 3 },
];

// Places in the game's design units from the screen's centre (y up). The title's buttons
// and fans stand at the same design places on every screen; W is the design width.
const EXTRA_MODES = [-132, -614];
const SETTINGS = [132, -614];
const ENDLESS = [-184, -463];       // the modes fan, open
const TIME_ATTACK = [-324, -532];
const CREDITS = [161, -274];        // the settings fan, open
const ACHIEVEMENTS = [331, -699];
const EASY_RANK = [184, 107];       // time-attack select: the easy row's leaderboard button
const skipButton = (W) => [-0.425 * W, 864];

let data;
let scores;
let site;
let browser;

before(async () => {
  data = mkdtempSync(join(tmpdir(), 'corvanta-back-scores-'));
  scores = await startScores({ data });
  site = await startSite({ scores: scores.url });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.stop();
  await scores?.stop();
  if (data) rmSync(data, { recursive: true, force: true });
});

// The game for a new player on `screen`, opened from a blank page (the page before it).
async function openGame(screen) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({
    viewport: { width: screen.width, height: screen.height, deviceScaleFactor: screen.deviceScaleFactor,
      isMobile: true, hasTouch: true },
    userAgent: PHONE.userAgent,
  });
  const game = new Game(page);
  await game.goto(`${site.url}?mute=1`);
  await page.evaluate(() => { window.__stillHere = true; });
  return { game, context };
}

// The page is the game's, the same document as when it was opened.
const stillHere = (game) => game.page.evaluate(() => window.__stillHere === true).catch(() => false);

const designWidth = (game) => game.page.evaluate(() => (innerWidth / innerHeight) * 1920);

// The screen at a tenth of its CSS size, the band of the title card (which bobs up and
// down for ever) blanked: the looks below compare what the levels change.
async function small(game) {
  const { width, height } = await game.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  const shot = decodePng(await game.page.screenshot({ type: 'png', clip: { x: 0, y: 0, width, height, scale: 0.25 } }));
  const img = downscale(shot, Math.round(width / 10), Math.round(height / 10));
  img.data.fill(0, Math.floor(0.12 * img.height) * img.width * 4, Math.ceil(0.5 * img.height) * img.width * 4);
  return img;
}

// The screen no longer changing (two looks 300 ms apart all but equal); its look.
async function atRest(game, what) {
  let last = null;
  return waitUntil(what, async () => {
    const now = await small(game);
    const still = last && difference(now, last, 20).overShare < 0.01;
    last = now;
    return still && now;
  }, { timeout: 20_000, every: 300 });
}

// The screen looks as `look` did (a button's idle turn aside).
const looksLike = (a, b) => difference(a, b, 40).overShare < 0.02;
const changed = (a, b) => difference(a, b, 40).overShare > 0.03;

async function waitForLook(game, what, test) {
  return waitUntil(what, async () => {
    const now = await small(game);
    return test(now) && now;
  }, { timeout: 20_000, every: 250 });
}

// Taps until the screen no longer looks as `before`; then waits for it to rest.
async function openLevel(game, what, place, before) {
  await game.pressUntil(what, ...place, async () => changed(await small(game), before), 10).catch(failed(game));
  return atRest(game, what);
}

// Keeps the screen of a failed step to be looked at, then fails.
const failed = (game) => async (e) => {
  const { width } = await game.page.evaluate(() => ({ width: innerWidth }));
  const file = join(tmpdir(), `corvanta-back-failed-${width}.png`);
  writeFileSync(file, await game.page.screenshot({ type: 'png' }));
  throw new Error(`${e.message} (the screen: ${file})`);
};

// The kit screen's Change button: the blue button in the upper half of the screen (the
// close button is the other, at the bottom), as design units from the centre.
async function changeButton(game) {
  const { width, height } = await game.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  const img = downscale(await game.screenshot(), width, height);
  let sx = 0;
  let sy = 0;
  let n = 0;
  for (let y = 0; y < height / 2; y++)
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      const [r, g, b] = [img.data[i], img.data[i + 1], img.data[i + 2]];
      if (Math.abs(r - 70) < 20 && Math.abs(g - 120) < 20 && Math.abs(b - 200) < 20) { sx += x; sy += y; n++; }
    }
  assert.ok(n > 50, 'no Change button on the leaderboard');
  const s = height / 1920;
  return [(sx / n - width / 2) / s, (height / 2 - sy / n) / s];
}

// One back press as the phone's back gesture makes it (a history traversal of the page),
// then the page is checked to be still the game.
async function back(game, what) {
  await game.page.goBack({ timeout: 5000 }).catch(() => {});
  await sleep(300);
  assert.ok(await stillHere(game), `back left the page (${what})`);
}

async function backTo(game, what, look) {
  await back(game, what);
  await waitForLook(game, what, (now) => looksLike(now, look)).catch(failed(game));
  return atRest(game, what);
}

const typingField = (game) => game.page.evaluate(() => {
  const field = document.getElementById('corvanta-text');
  return field && field.style.display !== 'none' && document.activeElement === field;
});

const titles = (game) => game.since(true).filter((l) => l.includes('CURRENT LANG')).length;

// Back from a screen the title opened leads to the title, built anew.
async function backToTitle(game, what, title) {
  const before = titles(game);
  await back(game, what);
  await waitUntil(`the title after ${what}`, () => titles(game) > before);
  await sleep(2000);  // its intro
  const look = await atRest(game, `the title after ${what}`);
  assert.ok(looksLike(look, title), `${what}: not the bare title`);
}

for (const screen of SCREENS) {
  test(`back on ${screen.name}: one level a press, and out only from the bare title`, async () => {
    const { game, context } = await openGame(screen);
    try {
      const W = await designWidth(game);
      await game.waitForLog('CURRENT LANG');
      await sleep(2500);
      const title = await atRest(game, 'the title');

      // Each fan closes, and the title is as it was.
      for (const [name, place] of [['the modes fan', EXTRA_MODES], ['the settings fan', SETTINGS]]) {
        await openLevel(game, name, place, title);
        await backTo(game, `${name} closed`, title);
      }

      // A box and a kit screen over the settings fan: first they go, then the fan.
      for (const [name, place] of [['the credits', CREDITS], ['the achievements', ACHIEVEMENTS]]) {
        const fan = await openLevel(game, 'the settings fan', SETTINGS, title);
        await openLevel(game, name, place, fan);
        await backTo(game, `${name} closed`, fan);
        await backTo(game, `the fan under ${name} closed`, title);
      }

      // A new player's stage 1, which has no Back button: back to the title.
      await leaveTitleWith(game, ...PLAY);
      await game.waitForLog('currently playing stage 1');
      await atRest(game, 'stage 1');
      await backToTitle(game, 'stage 1', title);

      // The skip question of an endless puzzle: back is its Cancel, the same board stays.
      await openLevel(game, 'the modes fan', EXTRA_MODES, title);
      const endlessFrom = game.lines.length;
      await game.pressUntil('an endless puzzle', ...ENDLESS,
        () => game.lines.slice(endlessFrom).some((l) => l.includes('currently playing stage -1')), 10);
      await sleep(1500);
      const board = await atRest(game, 'the endless board');
      await openLevel(game, 'the skip question', skipButton(W), board);
      await backTo(game, 'the skip question cancelled', board);
      await backToTitle(game, 'an endless puzzle', title);

      // A world leaderboard over time-attack select, its name editor open with the
      // keyboard: back cancels the editing, then closes the board, then leaves the select.
      const modes = await openLevel(game, 'the modes fan', EXTRA_MODES, title);
      const select = await openLevel(game, 'time-attack select', TIME_ATTACK, modes);
      await openLevel(game, 'the leaderboard', EASY_RANK, select);
      await sleep(1500);  // the world's answer, and the screen with the name bar
      await game.pressUntil('the name editor with the keyboard', ...(await changeButton(game)), () => typingField(game), 10)
        .catch(failed(game));
      const editor = await atRest(game, 'the name editor');
      await back(game, 'the name editor');
      await waitUntil('the editing cancelled', async () => !(await typingField(game)));
      const board2 = await waitForLook(game, 'the leaderboard again', (now) => changed(now, editor));
      assert.ok(changed(board2, select), 'the editor took the leaderboard with it');
      await backTo(game, 'the leaderboard closed', select);
      await backToTitle(game, 'time-attack select', title);

      // Stage select, once stage 1 is cleared: stage 2 goes back to it, it to the title.
      await leaveTitleWith(game, ...PLAY);
      await solveStageOne(game);
      await sleep(1500);
      const stage2 = await atRest(game, 'stage 2');
      await back(game, 'stage 2');
      const stageSelect = await waitForLook(game, 'stage select', (now) => changed(now, stage2) && changed(now, title));
      await atRest(game, 'stage select');
      assert.ok(stageSelect);
      await backToTitle(game, 'stage select', title);

      // The bare title: back leaves the page for the one before it.
      await game.page.goBack({ timeout: 10_000 }).catch(() => {});
      await waitUntil('the page before the game', () => game.page.url() === 'about:blank', { timeout: 10_000 });
      assert.ok(game.since(true).every((l) => !/pageerror/.test(l)), game.since(true).join('\n'));
    } finally {
      await context.close();
    }
  });
}
