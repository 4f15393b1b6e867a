// The game by keys and by gamepad in the browser: a new player's stage 1 with the
// keyboard alone, then stage 2 with a gamepad (the Gamepad API, faked by the page).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium, phonePage } from './support/chromium.mjs';
import { Game, waitUntil } from './support/game.mjs';
import { startSite } from './support/site.mjs';

let site;
let browser;
let game;
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Gamepad buttons of the standard mapping.
const A = 0;
const B = 1;
const UP = 12;
const DOWN = 13;
const LEFT = 14;
const RIGHT = 15;

before(async () => {
  site = await startSite();
  browser = await launchChromium();
  const page = await phonePage(browser);
  // One standard gamepad whose buttons the test presses.
  await page.evaluateOnNewDocument(() => {
    const pad = {
      id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      axes: [0, 0, 0, 0],
    };
    window.__pad = pad;
    navigator.getGamepads = () => [pad];
  });
  game = new Game(page);
  await game.goto(site.url);
});

after(async () => {
  await browser?.close();
  await site?.stop();
});

// The game reads the gamepad once a frame: a few frames drawn.
async function frames(count) {
  const start = (await game.state()).frames;
  await waitUntil(`${count} frames`, async () => (await game.state()).frames >= start + count, { every: 20 });
}

// A button down for a few frames, then up for a few.
async function button(index) {
  const set = (down) => game.page.evaluate((i, d) => {
    window.__pad.buttons[i].pressed = d;
    window.__pad.buttons[i].value = d ? 1 : 0;
  }, index, down);
  await set(true);
  await frames(3);
  await set(false);
  await frames(3);
}

async function key(name) {
  await game.page.keyboard.press(name);
  await sleep(120);
}

test('a new player plays stage 1 by the keyboard alone: Return on the title, then hold and push', async () => {
  await game.waitForLog('CURRENT LANG');
  // Return presses Play, the title's main button, once its intro is over.
  for (let i = 0; i < 20 && !game.logged('currently playing stage 1'); i++) {
    await key('Enter');
    await sleep(400);
  }
  await game.waitForLog('currently playing stage 1');
  const frames = (await game.state()).frames;
  await waitUntil('the board at rest', async () => (await game.state()).frames > frames + 90, { timeout: 40_000 });
  await sleep(500);
  // The cursor starts on the one piece: hold it, two cells right, onto its target.
  for (const k of ['Enter', 'ArrowRight', 'ArrowRight']) await key(k);
  await game.waitForLog('currently playing stage 2', 15_000);
});

test('a gamepad plays stage 2: the d-pad moves, A holds and lets go', async () => {
  const frames = (await game.state()).frames;
  await waitUntil('the board at rest', async () => (await game.state()).frames > frames + 90, { timeout: 40_000 });
  await sleep(500);
  // Targets 1 1 2 2 over an empty row; pieces 1 . 1 2 over . 2 . .
  // The cursor starts on the first piece: over to the second 1, left with it, down to
  // the lower 2, right and up with it.
  for (const b of [RIGHT, RIGHT, A, LEFT, A, DOWN, A, RIGHT, UP]) await button(b);
  await game.waitForLog('currently playing stage 3', 15_000);
  const saved = await game.page.evaluate(() => window.corvanta.readStore());
  assert.ok(saved, 'nothing saved after two stages');
});

test('B is Back: the stage goes to the stage select, and Escape from there to the title', async () => {
  const frames = (await game.state()).frames;
  await waitUntil('the board at rest', async () => (await game.state()).frames > frames + 90, { timeout: 40_000 });
  await sleep(500);
  const before = game.lines.length;
  await button(B);
  await sleep(1500);
  await key('Escape');
  await sleep(1500);
  // On the title Return starts the stage select again (a player who has cleared stages).
  await key('Enter');
  await sleep(1500);
  const errors = game.lines.slice(before).filter((l) => /pageerror/.test(l));
  assert.deepEqual(errors, []);
  assert.ok(!game.lines.slice(before).some((l) => l.includes('currently playing stage')),
    'Back from a stage started another stage');
});
