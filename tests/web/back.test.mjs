// The phone's back on five screens (and once more in a browser without close watchers):
// every press closes one level (a fan, a box, the kit's screen, the name editor) or goes
// back one screen, and the page stays; only the title with nothing open leaves it. A new player each time, with the score service behind the
// site (the world board has the name bar).
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { closeContext, launchChromium, PHONE } from './support/chromium.mjs';
import { Game, solveStageOne, waitUntil } from './support/game.mjs';
import { decodePng, difference, downscale } from './support/images.mjs';
import { startScores } from './support/scores.mjs';
import { startSite } from './support/site.mjs';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

const SCREENS = [
  { name: '360 x 640', width: 360, height: 640, deviceScaleFactor: 3 },
  { name: '390 x 844', width: 390, height: 844, deviceScaleFactor: 3 },
  { name: '412 x 915', width: 412, height: 915, deviceScaleFactor: 2.625 },
  { name: '768 x 1024 tablet', width: 768, height: 1024, deviceScaleFactor: 2 },
  // Browsers without close watchers: the page's own history entry takes the presses.
  { name: '360 x 640 without close watchers', width: 360, height: 640, deviceScaleFactor: 3, history: true },
];
// A phone on its side shows the turn card over the game (tested on its own below).
const LANDSCAPE = { name: '844 x 390 landscape', width: 844, height: 390, deviceScaleFactor: 3 };
const UPRIGHT = { width: 390, height: 844, deviceScaleFactor: 3 };

// The controls pressed, by their image in the page's report of the screen on show
// (window.corvanta.screen()): where they stand follows the screen's shape and its touch areas.
const EXTRA_MODES = { image: 'btn-extramodes.png' };
const SETTINGS = { image: 'btn-settings.png' };
const ENDLESS = { image: 'btn-endless.png' };        // the modes fan, open
const TIME_ATTACK = { image: 'btn-move.png' };
const CREDITS = { image: 'btn-credit.png' };         // the settings fan, open
const ACHIEVEMENTS = { image: 'btn-trophy.png' };
const EASY_RANK = { image: 'btn-rank.png', top: true };  // time-attack select: the easy row's leaderboard button
const SKIP = { image: 'btn-skip.png' };
const CHANGE = { label: 'Change' };                  // the world leaderboard's name bar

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

const phoneViewport = (screen) => ({ width: screen.width, height: screen.height,
  deviceScaleFactor: screen.deviceScaleFactor, isMobile: true, hasTouch: true });

// The game for a new player on `screen`, opened from a blank page (the page before it).
async function openGame(screen) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: phoneViewport(screen), userAgent: PHONE.userAgent });
  if (screen.history) await page.evaluateOnNewDocument(() => { delete window.CloseWatcher; });
  const game = new Game(page);
  await game.goto(`${site.url}?mute=1`);
  await page.evaluate(() => { window.__stillHere = true; });
  return { game, context };
}

// The page is the game's, the same document as when it was opened.
const stillHere = (game) => game.page.evaluate(() => window.__stillHere === true).catch(() => false);

// The screen at a tenth of its CSS size, the band of the title card (which bobs up and
// down for ever) blanked: the looks below compare what the levels change. (Taken as the
// screen shows it: a shot of a clip that may reach beyond the screen resizes the page for
// a moment, and the game lays itself out again, which ends the editing of a name.)
async function small(game) {
  const { width, height } = await game.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  const shot = decodePng(await game.page.screenshot({ type: 'png', captureBeyondViewport: false,
    clip: { x: 0, y: 0, width, height, scale: 0.25 } }));
  const img = downscale(shot, Math.round(width / 10), Math.round(height / 10));
  img.data.fill(0, Math.floor(0.12 * img.height) * img.width * 4, Math.ceil(0.5 * img.height) * img.width * 4);
  return img;
}

// What the screen offers: its controls on show, by image and label.
const controlsOf = (game) => game.page.evaluate(() =>
  window.corvanta.screen().controls.map((c) => `${c.image}|${c.label}`).sort().join(',')).catch(() => '');

// The screen no longer changing (two looks 300 ms apart all but equal); its look, with
// the controls it offers then.
async function atRest(game, what) {
  let last = null;
  const look = await waitUntil(what, async () => {
    const now = await small(game);
    const still = last && difference(now, last, 20).overShare < 0.01;
    last = now;
    return still && now;
  }, { timeout: 20_000, every: 300 });
  look.controls = await controlsOf(game);
  return look;
}

// The screen looks as `look` did (a button's idle turn aside).
// (A box's dark panel over a dark background differs by little: a low threshold.)
const looksLike = (a, b) => difference(a, b, 24).overShare < 0.02;
const changed = (a, b) => difference(a, b, 24).overShare > 0.03;

async function waitForLook(game, what, test) {
  return waitUntil(what, async () => {
    const now = await small(game);
    return test(now) && now;
  }, { timeout: 20_000, every: 250 });
}

// The centre of a control's touch area in CSS px, or null while it is not on show.
async function controlCentre(game, { image, label, top }) {
  const controls = await game.page.evaluate(() => window.corvanta.screen().controls).catch(() => []);
  const found = controls.filter((c) => (!image || c.image === image) && (!label || c.label === label));
  if (top) found.sort((a, b) => a.touch[1] - b.touch[1]);
  const c = found[0];
  return c ? { x: c.touch[0] + c.touch[2] / 2, y: c.touch[1] + c.touch[3] / 2 } : null;
}

// Taps a control until `done` (it may not take taps yet, or not be on show yet).
async function pressControlUntil(game, what, control, done, tries = 10) {
  for (let i = 0; i < tries; i++) {
    const p = await controlCentre(game, control);
    if (p) await game.page.touchscreen.tap(p.x, p.y);
    try {
      return await waitUntil(what, done, { timeout: 1000 });
    } catch {
      // not yet
    }
  }
  throw new Error(`pressing ${JSON.stringify(control)} never gave ${what}`);
}

// Taps until the screen no longer looks as `before`; then waits for it to rest.
async function openLevel(game, what, control, before) {
  await pressControlUntil(game, what, control, async () => changed(await small(game), before)).catch(failed(game));
  return atRest(game, what);
}

// Keeps the screen of a failed step to be looked at, then fails.
const failed = (game) => async (e) => {
  const { width } = await game.page.evaluate(() => ({ width: innerWidth }));
  const file = join(tmpdir(), `corvanta-back-failed-${width}.png`);
  writeFileSync(file, await game.page.screenshot({ type: 'png' }));
  const log = game.lines.slice(-25).map((l) => `  | ${l}`).join('\n');
  const service = scores.log().split('\n').slice(-10).map((l) => `  | ${l}`).join('\n');
  throw new Error(`${e.message} (the screen: ${file}; the page's last lines:\n${log}\nthe service's:\n${service})`);
};

// One back press as the phone's back gesture makes it, then the page is checked to be
// still the game.
async function back(game, what) {
  await game.pressBack();
  await sleep(300);
  assert.ok(await stillHere(game), `back left the page (${what})`);
}

// Back to a level seen before: it looks as it did, or (should an idle animation stand
// elsewhere) it offers exactly the controls it offered then.
async function backTo(game, what, look) {
  await back(game, what);
  await waitUntil(what, async () => looksLike(await small(game), look) ||
    (look.controls && (await controlsOf(game)) === look.controls), { timeout: 20_000, every: 250 })
    .catch(failed(game));
  return atRest(game, what);
}

const typingField = (game) => game.page.evaluate(() => {
  const field = document.getElementById('corvanta-text');
  return field && field.style.display !== 'none' && document.activeElement === field;
});

// The name bar comes once the new player has signed in to the service (a slow machine, or
// a first attempt that must wait to be tried again, can take seconds); Change then opens
// the editor with the keyboard, which stays open once the screen is at rest.
async function openNameEditor(game) {
  await waitUntil('the name bar', async () => (await controlCentre(game, CHANGE)) !== null, { timeout: 45_000 })
    .catch(failed(game));
  await pressControlUntil(game, 'the name editor with the keyboard', CHANGE, () => typingField(game))
    .catch(failed(game));
  await atRest(game, 'the name editor');
  if (!(await typingField(game))) await failed(game)(new Error('the name editor closed by itself'));
}

const titles = (game) => game.since(true).filter((l) => l.includes('CURRENT LANG')).length;

// Back from a screen the title opened leads to the title, built anew (as it looked at
// first, unless a cleared stage gave the run a new background colour: `title` null).
async function backToTitle(game, what, title) {
  const before = titles(game);
  await back(game, what);
  await waitUntil(`the title after ${what}`, () => titles(game) > before);
  await sleep(2000);  // its intro
  const look = await atRest(game, `the title after ${what}`);
  if (title) assert.ok(looksLike(look, title), `${what}: not the bare title`);
}

// Play, pressed until stage 1 starts (the title takes presses once its intro is over).
async function pressPlay(game) {
  const from = game.lines.length;
  await pressControlUntil(game, 'stage 1', { image: 'btn-play.png' },
    () => game.lines.slice(from).some((l) => l.includes('currently playing stage 1')));
}

for (const screen of SCREENS) {
  test(`back on ${screen.name}: one level a press, and out only from the bare title`, async () => {
    const { game, context } = await openGame(screen);
    try {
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
      await pressPlay(game);
      await atRest(game, 'stage 1');
      await backToTitle(game, 'stage 1', title);

      // The skip question of an endless puzzle: back is its Cancel, the same board stays.
      await openLevel(game, 'the modes fan', EXTRA_MODES, title);
      const endlessFrom = game.lines.length;
      await pressControlUntil(game, 'an endless puzzle', ENDLESS,
        () => game.lines.slice(endlessFrom).some((l) => l.includes('currently playing stage -1')));
      await sleep(1500);
      const board = await atRest(game, 'the endless board');
      await openLevel(game, 'the skip question', SKIP, board);
      await backTo(game, 'the skip question cancelled', board);
      await backToTitle(game, 'an endless puzzle', title);

      // A world leaderboard over time-attack select, its name editor open with the
      // keyboard: back cancels the editing, then closes the board, then leaves the select.
      const modes = await openLevel(game, 'the modes fan', EXTRA_MODES, title);
      const select = await openLevel(game, 'time-attack select', TIME_ATTACK, modes);
      await openLevel(game, 'the leaderboard', EASY_RANK, select);
      await openNameEditor(game);
      await back(game, 'the name editor');
      await waitUntil('the editing cancelled', async () => !(await typingField(game)));
      // Still the leaderboard (the next press closes it, and the one after leaves the select).
      await sleep(1000);
      assert.ok(changed(await atRest(game, 'the leaderboard again'), select), 'the editor took the leaderboard with it');
      await backTo(game, 'the leaderboard closed', select);
      await backToTitle(game, 'time-attack select', title);

      // Stage select, once stage 1 is cleared: stage 2 goes back to it, it to the title.
      await pressPlay(game);
      await solveStageOne(game);
      await sleep(1500);
      const stage2 = await atRest(game, 'stage 2');
      await back(game, 'stage 2');
      const stageSelect = await waitForLook(game, 'stage select', (now) => changed(now, stage2) && changed(now, title));
      await atRest(game, 'stage select');
      assert.ok(stageSelect);
      await backToTitle(game, 'stage select', null);

      // The bare title: back leaves the page for the one before it.
      await game.pressBack();
      await waitUntil('the page before the game', () => game.page.url() === 'about:blank', { timeout: 10_000 });
      assert.ok(game.since(true).every((l) => !/pageerror/.test(l)), game.since(true).join('\n'));
    } finally {
      await closeContext(context);
    }
  });
}

const turnCardShown = (game) => game.page.evaluate(() => {
  const card = document.getElementById('turn');
  return !!card && getComputedStyle(card).display !== 'none';
});

// On its side the phone shows the turn card; the game under it still takes back presses,
// one level each, and only the bare title leaves the page.
test(`back on ${LANDSCAPE.name}: the turn card stands over the game, which still closes one level a press`, async () => {
  const { game, context } = await openGame(LANDSCAPE);
  try {
    await game.waitForLog('CURRENT LANG');
    await waitUntil('the turn card', () => turnCardShown(game));
    await game.page.setViewport(phoneViewport(UPRIGHT));
    await waitUntil('the turn card gone', async () => !(await turnCardShown(game)));
    await sleep(2500);
    const title = await atRest(game, 'the title upright');
    await openLevel(game, 'the settings fan', SETTINGS, title);

    await game.page.setViewport(phoneViewport(LANDSCAPE));
    await waitUntil('the turn card again', () => turnCardShown(game));
    await sleep(1500);
    await back(game, 'the settings fan under the turn card');

    await game.page.setViewport(phoneViewport(UPRIGHT));
    await waitUntil('the turn card gone again', async () => !(await turnCardShown(game)));
    await waitForLook(game, 'the bare title after the turn', (now) => looksLike(now, title)).catch(failed(game));

    await game.pressBack();
    await waitUntil('the page before the game', () => game.page.url() === 'about:blank', { timeout: 10_000 });
  } finally {
    await closeContext(context);
  }
});
