// What phones expect of a game: a haptic tick on a move and a solve (off with the sound
// switch), the browser bar in the run's background colour, and music off that stops the
// stream rather than playing it at volume 0.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium } from './support/chromium.mjs';
import { Game, PLAY, solveStageOne, waitUntil } from './support/game.mjs';
import { emulation, progressWithStageOneCleared, settledWith, tapUntil } from './support/screens.mjs';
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

// A phone page whose stored progress holds `values` (plain settings such as sound.dat).
async function openWith(values = null) {
  const page = await browser.newPage();
  await page.emulate(emulation({ width: 390, height: 844, deviceScaleFactor: 3 }));
  if (values) {
    await page.evaluateOnNewDocument((stored) => localStorage.setItem('corvanta.progress', stored),
      JSON.stringify({ format: 1, values }));
  }
  const game = new Game(page);
  game.requests = [];
  page.on('request', (r) => game.requests.push(r.url()));
  await game.goto(site.url);
  return game;
}

const vibrations = (game) => game.page.evaluate(() => window.corvanta.vibrations || []);

test('a move and the solve of stage 1 tick; with the sound off nothing does', { timeout: 120_000 }, async () => {
  for (const soundOn of [1, 0]) {
    const game = await openWith(soundOn ? null : { 'sound.dat': 0 });
    try {
      await game.waitForLog('CURRENT LANG');
      await game.pressUntil('stage 1', ...PLAY, () => game.logged('currently playing stage 1'));
      await solveStageOne(game);
      const ticks = await vibrations(game);
      if (soundOn) {
        // The first swipe's landing, then the solve, firmer.
        assert.equal(ticks.length, 2, `ticks: ${ticks}`);
        assert.ok(ticks[1] > ticks[0] && ticks[1] <= 50, `ticks: ${ticks}`);
      } else {
        assert.deepEqual(ticks, []);
      }
    } finally {
      await game.page.close();
    }
  }
});

test('the browser bar takes the run\'s background colour', { timeout: 60_000 }, async () => {
  const game = await openWith(JSON.parse(progressWithStageOneCleared()).values);
  try {
    await settledWith(game.page, 'btn-play.png', { timeout: 40_000 });
    const theme = await game.page.$eval('meta[name="theme-color"]', (m) => m.content);
    assert.match(theme, /^#[0-9a-f]{6}$/);
    // The stage select's background is the plain run colour: its corner pixel is the bar's.
    await tapUntil(game.page, 'btn-play.png', 'border-3.png');
    const [corner] = await game.coloursAt([[-500, -900]]);
    const bar = [1, 3, 5].map((i) => parseInt(theme.slice(i, i + 2), 16));
    assert.ok(corner.every((v, i) => Math.abs(v - bar[i]) <= 3), `background ${corner}, bar ${bar}`);
  } finally {
    await game.page.close();
  }
});

const music = (game) => game.page.evaluate(() => ({
  state: window.corvanta.musicState(), streaming: window.corvanta.musicStreaming(),
}));

test('music off stops the stream and music on brings it back; off from the start it never loads', { timeout: 120_000 }, async () => {
  let game = await openWith(JSON.parse(progressWithStageOneCleared()).values);
  try {
    await settledWith(game.page, 'btn-play.png', { timeout: 40_000 });
    // Sound starts with the first touch: the fan's button is one.
    await tapUntil(game.page, 'btn-settings.png', 'btn-music-1.png');
    await waitUntil('the music playing', async () => (await music(game)).state === 'playing');
    await tapUntil(game.page, 'btn-music-1.png', 'btn-music-0.png');
    assert.deepEqual(await music(game), { state: 'paused', streaming: false });
    await tapUntil(game.page, 'btn-music-0.png', 'btn-music-1.png');
    await waitUntil('the music playing again', async () => {
      const m = await music(game);
      return m.state === 'playing' && m.streaming;
    });
  } finally {
    await game.page.close();
  }

  game = await openWith({ 'music.dat': 0 });
  try {
    await settledWith(game.page, 'btn-play.png', { timeout: 40_000 });
    await tapUntil(game.page, 'btn-settings.png', 'btn-music-0.png');
    await new Promise((ok) => setTimeout(ok, 1500));
    assert.equal((await music(game)).streaming, false);
    assert.deepEqual(game.requests.filter((u) => u.includes('sfx-bgm')), []);
  } finally {
    await game.page.close();
  }
});
