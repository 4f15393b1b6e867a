// A phone discards a page it has sent to the background: the puzzle being played comes
// back when the game is opened again, straight after the splash, with the title behind it.
// It is kept at each move already, before the page is hidden.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeContext, launchChromium, PHONE } from './support/chromium.mjs';
import { Game, PLAY, leaveTitleWith, waitUntil } from './support/game.mjs';
import { startSite } from './support/site.mjs';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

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

async function openGame(context) {
  const page = await context.newPage();
  await page.emulate(PHONE);
  const game = new Game(page);
  await game.goto(`${site.url}?mute=1`);
  return game;
}

// The red piece of stage 1, once the board has come to rest.
async function pieceAtRest(game, what) {
  let last = null;
  return waitUntil(what, async () => {
    const p = await game.redPiece();
    const still = p && last && Math.abs(p.x - last.x) < 2 && Math.abs(p.y - last.y) < 2;
    last = p;
    return still && p;
  }, { timeout: 40_000, every: 250 });
}

test('a page discarded in the background mid-puzzle opens on the same board, and back leads to the title', async () => {
  const context = await browser.createBrowserContext();
  try {
    const game = await openGame(context);
    await leaveTitleWith(game, ...PLAY);
    await game.waitForLog('currently playing stage 1');
    const start = await pieceAtRest(game, 'stage 1 at rest');
    let moved = null;
    for (let i = 0; i < 20 && !moved; i++) {
      await game.swipeAt(start.x, start.y, 40);
      moved = await waitUntil('the piece one place on', async () => {
        const p = await game.redPiece();
        return p && p.x > start.x + 20 && p;
      }, { timeout: 1500 }).catch(() => null);
    }
    assert.ok(moved, 'the swipe did not move the piece');
    const before = await pieceAtRest(game, 'the piece after its move');
    // Kept at the move already, while the page is still in front: a browser that crashes
    // now brings it back too.
    const kept = JSON.parse(await game.page.evaluate(() => window.corvanta.readStore()));
    assert.equal(kept.values.datp0, 1, 'the move did not keep the puzzle');

    // Hidden (another tab in front), frozen, then discarded: the page is closed.
    const other = await context.newPage();
    await other.bringToFront();
    await waitUntil('the page hidden', () => game.page.evaluate(() => document.hidden));
    const stored = JSON.parse(await game.page.evaluate(() => window.corvanta.readStore()));
    assert.equal(stored.values.datp0, 1, 'no puzzle saved when the page was hidden');
    const cdp = await game.page.createCDPSession();
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    await game.page.close();

    // Opened again: the splash, then stage 1 as it was left.
    await other.emulate(PHONE);
    const again = new Game(other);
    await again.goto(`${site.url}?mute=1`);
    await again.waitForLog('the puzzle in progress is back');
    await again.waitForLog('currently playing stage 1');
    assert.ok(!again.logged('CURRENT LANG'), 'the title came first');
    const after = await pieceAtRest(again, 'the board taken up');
    assert.ok(Math.abs(after.x - before.x) < 4 && Math.abs(after.y - before.y) < 4,
      `the piece is at ${after.x},${after.y}, not ${before.x},${before.y}`);

    // Back: to the title, and the puzzle is left for good.
    await sleep(500);
    await again.pressBack();
    await again.waitForLog('CURRENT LANG');
    assert.equal(await again.page.evaluate(() => location.pathname), '/');
    const left = JSON.parse(await again.page.evaluate(() => window.corvanta.readStore()));
    assert.equal(left.values.datp0, 0);
    await again.reload();
    await again.waitForLog('CURRENT LANG');
    assert.ok(!again.logged('the puzzle in progress is back'));
    assert.ok(again.since(true).every((l) => !/pageerror/.test(l)), again.since(true).join('\n'));
  } finally {
    await closeContext(context);
  }
});
