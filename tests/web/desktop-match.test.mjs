// The phone draws what the desktop draws: frames of the title and of stage 1, with the
// page's clock stepped 1/60 s a frame, against the desktop's offscreen frames of the same
// number at the phone's size (390 x 844). The tolerance is for text antialiasing: the
// canvas and the desktop's rasteriser smooth glyph edges differently.
//   CORVANTA_UPDATE_DOCS=1  also writes docs/phone-title.png and docs/phone-stage.png
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, phonePage } from './support/chromium.mjs';
import { holdAt, installFrameClock, mark, release } from './support/clock.mjs';
import { desktopRender } from './support/desktop.mjs';
import { Game, PLAY } from './support/game.mjs';
import { difference, downscale, encodePng, pixel, readPng } from './support/images.mjs';
import { ROOT, startSite } from './support/site.mjs';

const OUT = join(ROOT, 'build-web/test-output');
const MEAN = 5;        // mean channel difference, of 255 (text edges, and a frame's drift)
const SHARE = 0.04;    // pixels more than 48 apart in a channel

let site;
let browser;
let game;

before(async () => {
  mkdirSync(OUT, { recursive: true });
  site = await startSite();
  browser = await launchChromium();
  const page = await phonePage(browser);
  await page.evaluateOnNewDocument(installFrameClock);
  game = new Game(page);
  await game.goto(site.url);
});

after(async () => {
  await browser?.close();
  await site?.stop();
});

// The game picks its background colour at random (one of four) on each start, and the
// phone seeds from its clock. The desktop is run with fixed seeds until one picks the
// phone's colour; the seed found for a colour is kept for the later frames.
const seedForColour = new Map();
async function desktopLike(phone, desktop) {
  const corner = pixel(phone, 2, 2);
  const near = (img) => pixel(img, 2, 2).every((c, i) => Math.abs(c - corner[i]) <= 6);
  const known = [...seedForColour].find(([colour]) => colour.every((c, i) => Math.abs(c - corner[i]) <= 6));
  const seeds = known ? [known[1]] : [...Array(64).keys()];
  for (const seed of seeds) {
    const img = readPng(await desktopRender({ ...desktop, seed }));
    if (near(img)) {
      seedForColour.set(pixel(img, 2, 2), seed);
      return img;
    }
  }
  throw new Error(`no seed made the desktop draw the phone's background ${corner}`);
}

// Holds the phone at `frame` frames after the mark, compares it with the desktop's frames
// `offsets` later than that number and keeps the closest (the console line that marks the
// start comes a frame early or late of the scene's first); writes the phone's frame and the
// difference.
async function compare(name, markKey, frames, desktop, offsets = [0]) {
  const start = await mark(game.page, markKey);
  assert.ok(start !== undefined, `no console line "${markKey}"`);
  await holdAt(game.page, start + frames);
  const full = await game.screenshot();
  const phone = downscale(full, 390, 844);
  await release(game.page);
  let best;
  for (const o of offsets) {
    const d = difference(phone, await desktopLike(phone, { ...desktop, frames: frames + o }), 48);
    if (!best || d.mean < best.mean) best = { ...d, offset: o };
  }
  writeFileSync(join(OUT, `${name}-phone.png`), encodePng(phone));
  writeFileSync(join(OUT, `${name}-difference.png`), encodePng(best.map));
  return { ...best, full };
}

test('the title matches the desktop frame for frame', async (t) => {
  await game.waitForLog('CURRENT LANG');
  for (const frames of [30, 120]) {
    const d = await compare(`title-${frames}`, 'CURRENT LANG', frames, { scene: 'title' }, [-1, 0, 1]);
    t.diagnostic(`title frame ${frames} (${d.offset}): mean ${d.mean.toFixed(2)}, ${(d.overShare * 100).toFixed(2)} % apart`);
    assert.ok(d.mean < MEAN && d.overShare < SHARE,
      `title frame ${frames}: mean ${d.mean.toFixed(2)}, ${(d.overShare * 100).toFixed(2)} % of pixels apart`);
    if (frames === 120 && process.env.CORVANTA_UPDATE_DOCS) writeDoc('phone-title.png', d.full);
  }
});

test('stage 1 matches the desktop frame for frame', async (t) => {
  await game.pressUntil('stage 1', ...PLAY, () => game.logged('currently playing stage 1'));
  // Play leads in through the title's exit (the desktop starts the stage directly): the
  // stage's frames are matched within a few.
  for (const frames of [30, 60]) {
    const d = await compare(`stage-${frames}`, 'currently playing stage 1', frames, { mode: 'stage', stage: 1 },
      [0, 1, 2, 3, 4]);
    t.diagnostic(`stage frame ${frames} (+${d.offset}): mean ${d.mean.toFixed(2)}, ${(d.overShare * 100).toFixed(2)} % apart`);
    assert.ok(d.mean < MEAN && d.overShare < SHARE,
      `stage frame ${frames}: mean ${d.mean.toFixed(2)}, ${(d.overShare * 100).toFixed(2)} % of pixels apart`);
    if (frames === 60 && process.env.CORVANTA_UPDATE_DOCS) writeDoc('phone-stage.png', d.full);
  }
});

// A README picture: the phone's screen at half its device pixels.
function writeDoc(name, full) {
  writeFileSync(join(ROOT, 'docs', name), encodePng(downscale(full, full.width / 2, full.height / 2)));
}
