// The page's life on a phone: sent to the background and back, and the phone turned.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium } from './support/chromium.mjs';
import { Game, PLAY, waitUntil } from './support/game.mjs';
import { startSite } from './support/site.mjs';

let site;
let browser;
let game;
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

before(async () => {
  site = await startSite();
  browser = await launchChromium();
  const { phonePage } = await import('./support/chromium.mjs');
  const page = await phonePage(browser);
  // Every audio context the page makes, so the test can read its state.
  await page.evaluateOnNewDocument(() => {
    const Real = window.AudioContext;
    window.__audioContexts = [];
    if (Real) {
      window.AudioContext = class extends Real {
        constructor(...args) {
          super(...args);
          window.__audioContexts.push(this);
        }
      };
    }
  });
  game = new Game(page);
  await game.goto(site.url);
});

after(async () => {
  await browser?.close();
  await site?.stop();
});

const audioStates = () => game.page.evaluate(() => window.__audioContexts.map((c) => c.state));
const frames = async () => (await game.state()).frames;

test('a hidden page draws no frames and its audio is suspended; both come back', async () => {
  await game.waitForLog('CURRENT LANG');
  await game.tap(0, 600);  // a first touch unlocks the sound
  await waitUntil('running audio', async () => (await audioStates()).includes('running'));

  const other = await browser.newPage();
  await other.bringToFront();
  await waitUntil('the page hidden', () => game.page.evaluate(() => document.hidden));
  await waitUntil('suspended audio', async () => (await audioStates()).every((s) => s !== 'running'));
  const hiddenAt = await frames();
  await sleep(1500);
  assert.equal(await frames(), hiddenAt, 'frames were drawn while hidden');

  await game.page.bringToFront();
  await other.close();
  await waitUntil('frames again', async () => (await frames()) > hiddenAt + 10);
  await waitUntil('running audio again', async () => (await audioStates()).includes('running'));
});

test('turning the phone lays the game out again on the whole new screen', async () => {
  await game.pressUntil('stage 1', ...PLAY, () => game.logged('currently playing stage 1'));
  await waitUntil('the board of stage 1', () => game.redPiece());

  for (const [width, height] of [[844, 390], [390, 844], [768, 1024]]) {
    await game.page.setViewport({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
      isLandscape: width > height });
    // The canvas follows the screen at the page's pixel ratio.
    await waitUntil(`a ${width}x${height} canvas`, () => game.page.evaluate((w, h) => {
      const c = document.querySelector('canvas');
      const r = window.corvanta.pixelRatio || 1;
      return Math.abs(c.width - w * r) <= 1 && Math.abs(c.height - h * r) <= 1;
    }, width, height));
    if (width > height) {
      // A phone on its side shows the turn card over the game, which is laid out for the
      // new screen behind it all the same.
      const covered = await game.page.evaluate(() =>
        document.getElementById('turn').contains(document.elementFromPoint(innerWidth / 2, innerHeight / 2)));
      assert.ok(covered, 'no turn card on the phone held sideways');
      await waitUntil(`the game laid out for ${width}x${height}`, async () => {
        const [w, h] = (await game.page.evaluate(() => window.corvanta.screen())).view;
        return Math.abs(w - width) < 1 && Math.abs(h - height) < 1;
      });
      continue;
    }
    // Laid out again: the stage's piece stands left of the middle of the new screen, at its
    // half height (the board in the middle row is centred).
    await waitUntil(`the board in the middle of ${width}x${height}`, async () => {
      const p = await game.redPiece();
      return p && p.width === width && p.x < width / 2 && p.x > width / 4 && Math.abs(p.y - height / 2) < height * 0.05;
    }, { timeout: 8000 });
    const shot = await game.screenshot();
    assert.equal(shot.width, width * 3);
    assert.equal(shot.height, height * 3);
  }
  assert.ok(!game.logged('pageerror'), game.since(true).join('\n'));
});
