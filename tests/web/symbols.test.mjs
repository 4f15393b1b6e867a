// ?symbols=1 on the address turns the colour symbols on as the settings switch would: kept
// in the browser's storage (a later visit without it still has them) and drawn on the
// board, where stage 1's red piece and its target carry the dark ink of their symbol.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium } from './support/chromium.mjs';
import { Game, PLAY, waitUntil } from './support/game.mjs';
import { startSite } from './support/site.mjs';

let site;
let browser;

before(async () => {
  site = await startSite();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.stop();
});

const isRed = ([r, g, b]) => r > 230 && g > 50 && g < 120 && b > 50 && b < 120;
// The symbols' dark ink (38, 38, 46), a little blue: the swipe hint's grey rim is not.
const isInk = ([r, g, b]) => r < 56 && g < 56 && b < 66 && b - r >= 5 && Math.abs(r - g) < 6;

// The box around every red pixel (the piece and its target) and the ink pixels inside it,
// in device pixels; null while nothing red is on screen.
async function redBoxInk(game) {
  const img = await game.screenshot();
  const at = (x, y) => {
    const i = (y * img.width + x) * 4;
    return [img.data[i], img.data[i + 1], img.data[i + 2]];
  };
  let x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
  for (let y = 0; y < img.height; y += 2)
    for (let x = 0; x < img.width; x += 2)
      if (isRed(at(x, y))) {
        x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
      }
  if (x1 < 0) return null;
  let ink = 0;
  for (let y = y0; y <= y1; y++)
    for (let x = x0; x <= x1; x++) if (isInk(at(x, y))) ink++;
  return { x0, y0, x1, y1, ink };
}

// Stage 1 from the title, once its board has come to rest: the ink around the red cells.
// The title's red buttons are gone by then: the red of stage 1 is one row of the board.
async function stageOneInk(game) {
  // A stage 1 left in progress on the visit before comes back by itself.
  await waitUntil('the title or stage 1 brought back',
    () => game.logged('CURRENT LANG') || game.logged('currently playing stage 1'));
  if (!game.logged('currently playing stage 1'))
    await game.pressUntil('stage 1', ...PLAY, () => game.logged('currently playing stage 1'));
  const height = await game.page.evaluate(() => innerHeight * devicePixelRatio);
  let last = null;
  let still = 0;
  return waitUntil('the board of stage 1 at rest', async () => {
    const box = await redBoxInk(game);
    const same = box && last && box.x0 === last.x0 && box.y0 === last.y0 && box.x1 === last.x1 && box.y1 === last.y1;
    still = same && box.y1 - box.y0 < height / 8 ? still + 1 : 0;
    last = box;
    return still >= 2 && box;
  }, { timeout: 40_000, every: 300 });
}

async function storedSymbols(game) {
  const text = await game.page.evaluate(() => window.corvanta.readStore());
  return text ? JSON.parse(text).values['symbols.dat'] : undefined;
}

test('?symbols=1 turns the symbols on and keeps them; without it a new player sees colours alone', async (t) => {
  const game = await Game.open(browser, site.url);
  const plain = await stageOneInk(game);
  assert.equal(plain.ink, 0, 'symbols on the board of a player who never asked for them');
  assert.ok(!(await storedSymbols(game)), 'the symbols are on without being asked for');

  await game.goto(`${site.url}?symbols=1`);
  assert.equal(await storedSymbols(game), 1, 'the switch is not kept on');
  const marked = await stageOneInk(game);
  const ratio = await game.page.evaluate(() => devicePixelRatio);
  t.diagnostic(`ink pixels around the red cells: ${plain.ink} without the symbols, ${marked.ink} with`);
  // The piece's symbol alone covers some 10 x 10 CSS pixels even on a wrong cell.
  assert.ok(marked.ink > 40 * ratio * ratio, `too little of the symbols' ink on stage 1: ${marked.ink} pixels`);

  await game.goto(site.url);
  assert.equal(await storedSymbols(game), 1, 'a visit without ?symbols=1 lost the switch');
});
