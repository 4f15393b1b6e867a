// Every control of every screen takes a finger: touch areas of at least 48 x 48 CSS
// pixels, a tap 22 px off a control's centre still hits it and no neighbour, text of at
// least 12 px; on the five screens of the phone rules. A phone on its side shows the
// turn card instead, and the game comes back when it stands again.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium } from './support/chromium.mjs';
import { Game, waitUntil } from './support/game.mjs';
import {
  SCREENS, control, emulation, problems, progressWithStageOneCleared, settledWith, tapControl, tapUntil,
} from './support/screens.mjs';
import { ROOT, startSite } from './support/site.mjs';
import { join } from 'node:path';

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

// A player who has cleared stage 1, so that Play opens the stage select.
// Each in a storage of its own: a puzzle left in progress by another test would come back.
async function openGame(screen) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate(emulation(screen));
  await page.evaluateOnNewDocument((progress) => {
    if (!localStorage.getItem('corvanta.progress')) localStorage.setItem('corvanta.progress', progress);
  }, progressWithStageOneCleared());
  const game = new Game(page);
  await game.goto(site.url);
  return game;
}

// CORVANTA_UPDATE_DOCS=1 writes the README's pictures of the smallest phone and the turn card.
async function picture(page, screenName, name) {
  if (process.env.CORVANTA_UPDATE_DOCS !== '1' || !['360x640', '844x390'].includes(screenName)) return;
  await new Promise((ok) => setTimeout(ok, 1500));  // the board and the title card come to rest
  await page.screenshot({ path: join(ROOT, 'docs', `phone-${screenName}-${name}.png`) });
}

function check(seen, where, screen, only = null) {
  const shown = only ? { ...screen, controls: screen.controls.filter((c) => only.includes(c.image)) } : screen;
  assert.ok(shown.controls.length > 0, `${where}: no controls found`);
  for (const p of problems(shown)) seen.push(`${where}: ${p}`);
}

const topOf = (c) => c.drawn[1];
const leftOf = (c) => c.drawn[0];

async function walk(game, screenName) {
  const { page } = game;
  const seen = [];
  await game.waitForLog('CURRENT LANG');
  let s = await settledWith(page, 'btn-play.png', { timeout: 40_000 });
  check(seen, 'title', s);
  await picture(page, screenName, 'title');
  s = await tapUntil(page, 'btn-extramodes.png', 'btn-endless.png');
  check(seen, 'title, modes fan', s);
  s = await tapUntil(page, 'btn-settings.png', 'btn-credit.png');
  check(seen, 'title, settings fan', s);
  // With a box open the screen behind waits for it: the box's buttons are the controls.
  s = await tapUntil(page, 'btn-credit.png', 'btn-ok.png');
  check(seen, 'credits box', s, ['btn-ok.png', 'btn-cancel.png']);
  await tapUntil(page, 'btn-ok.png', 'btn-credit.png');
  await tapUntil(page, 'btn-settings.png', 'btn-play.png');

  s = await tapUntil(page, 'btn-play.png', 'border-3.png');
  check(seen, 'stage select', s);
  await picture(page, screenName, 'stage-select');
  // Stages 1 and 2 are the top two tiles of the first column: a tap 22 px above the
  // centre of stage 2, towards stage 1, opens stage 2.
  const tiles = s.controls.filter((c) => c.image === 'border-3.png');
  const firstColumn = Math.min(...tiles.map(leftOf));
  const stageTwo = tiles.filter((c) => leftOf(c) === firstColumn).sort((a, b) => topOf(a) - topOf(b))[1];
  const mark = game.lines.length;
  await tapControl(page, stageTwo, 0, -22);
  await waitUntil('a stage', () => game.lines.slice(mark).some((l) => l.includes('currently playing stage')));
  assert.ok(game.lines.slice(mark).some((l) => l.includes('currently playing stage 2')),
    `another stage opened: ${game.lines.slice(mark).join(' | ')}`);
  s = await settledWith(page, 'btn-labelled-tile.png');
  check(seen, 'stage 2', s);
  await picture(page, screenName, 'stage');
  await tapUntil(page, 'btn-labelled-tile.png', 'border-3.png');
  await tapUntil(page, 'btn-labelled-tile.png', 'btn-play.png');

  await tapUntil(page, 'btn-extramodes.png', 'btn-move.png');
  s = await tapUntil(page, 'btn-move.png', 'btn-rank.png');
  check(seen, 'time-attack select', s);
  s = await tapUntil(page, 'border-3.png', 'btn-labelled-tile.png');
  check(seen, 'time-attack puzzle', await settledWith(page, 'btn-labelled-tile.png'));
  return seen;
}

for (const screen of SCREENS.filter((s) => s.width < s.height)) {
  test(`${screen.name}: every control takes a finger and every text reads`, { timeout: 240_000 }, async () => {
    const game = await openGame(screen);
    try {
      assert.deepEqual(await walk(game, screen.name), []);
    } finally {
      await game.page.browserContext().close();
    }
  });
}

const turnCard = (page) => page.evaluate(() => {
  const card = document.getElementById('turn');
  const style = getComputedStyle(card);
  const top = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
  return {
    shown: style.display !== 'none',
    covers: card.contains(top),
    fontSize: parseFloat(getComputedStyle(document.getElementById('turn-text')).fontSize),
    text: document.getElementById('turn-text').textContent,
  };
});

test('844x390: a phone on its side shows the turn card; stood up, the game plays', { timeout: 120_000 }, async () => {
  const landscape = SCREENS.find((s) => s.name === '844x390');
  const game = await openGame(landscape);
  try {
    const card = await turnCard(game.page);
    assert.ok(card.shown && card.covers, 'the turn card does not cover the game');
    assert.ok(card.fontSize >= 12, `the card's text is ${card.fontSize} px`);
    assert.match(card.text, /upright/);
    await picture(game.page, '844x390', 'turn');
    await game.page.setViewport({ ...emulation({ width: 390, height: 844, deviceScaleFactor: 3 }).viewport });
    assert.equal((await turnCard(game.page)).shown, false);
    const s = await settledWith(game.page, 'btn-play.png', { timeout: 40_000 });
    assert.deepEqual(problems(s), []);
    await tapUntil(game.page, 'btn-play.png', 'border-3.png');
  } finally {
    await game.page.browserContext().close();
  }
});

test('a tablet on its side and a desktop window show no card', async () => {
  const page = await browser.newPage();
  try {
    await page.emulate(emulation({ width: 1024, height: 768, deviceScaleFactor: 2 }));
    await page.goto(site.url, { waitUntil: 'load' });
    assert.equal((await turnCard(page)).shown, false, 'a 1024 x 768 tablet shows the card');
    await page.emulate({ viewport: { width: 844, height: 390, deviceScaleFactor: 1 }, userAgent: '' });
    await page.goto(site.url, { waitUntil: 'load' });
    assert.equal((await turnCard(page)).shown, false, 'a mouse-driven window shows the card');
  } finally {
    await page.close();
  }
});
