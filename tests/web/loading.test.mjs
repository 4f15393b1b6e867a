// A cold start on a slow network: the page shows the splash's logo before the game's code
// has come, a quiet loading mark once the splash's time is over while something is still
// missing, and the title as soon as the rest of the images and of the code are here. The
// first screens run only the first part of the code: none of them calls into the rest
// before it has come.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { closeContext, launchChromium, phonePage } from './support/chromium.mjs';
import { brightShare } from './support/first-paint.mjs';
import { Game, waitUntil } from './support/game.mjs';
import { readPng } from './support/images.mjs';
import { SCREENS, emulation } from './support/screens.mjs';
import { ROOT, startSite } from './support/site.mjs';
import { siteRelay } from './support/site-relay.mjs';

let site;
let relay;
let browser;

before(async () => {
  site = await startSite();
  relay = await siteRelay(site.port);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await relay?.close();
  await site?.stop();
});

const shown = (page, id) => page.evaluate((id) => {
  const e = document.getElementById(id);
  return !!e && getComputedStyle(e).display !== 'none';
}, id);

// Each case holds one file back: the game's code, the rest of the images, or the rest of
// the code.
const cases = [
  { held: /^\/corvanta\.[0-9a-f]+\.wasm$/, what: 'the game\'s code', firstFrameWhileHeld: false },
  { held: /^\/rest\.[0-9a-f]+\.pack$/, what: 'the rest of the images', firstFrameWhileHeld: true },
  { held: /^\/corvanta-rest\.[0-9a-f]+\.wasm$/, what: 'the rest of the code', firstFrameWhileHeld: true },
  // Straight into the daily puzzle the first frame is the empty screen that waits for them.
  { held: /^\/corvanta-rest\.[0-9a-f]+\.wasm$/, what: 'the rest of the code, straight into the daily puzzle',
    firstFrameWhileHeld: true, query: '?daily', opens: 'currently playing stage -1', noLogo: true },
];
// What the page logs when the game needs the rest of the code before it has come.
const EARLY_CALL = 'the game needed the rest of its code';

for (const c of cases) {
  test(`while ${c.what} has not come: the page's splash, then the loading mark; then the next screen`, async () => {
    // A context of its own: no service worker of another case serves the held file.
    const context = await browser.createBrowserContext();
    const game = new Game(await phonePage(context));
    const opens = c.opens || 'CURRENT LANG';
    relay.hold(c.held);
    try {
      await game.goto(relay.url + (c.query || ''), { waitForReady: false });
      // The logo is on screen at once, before the game has drawn anything.
      if (!c.noLogo) {
        await waitUntil('the logo', async () => brightShare(await game.page.screenshot({ type: 'png' })) > 0.005);
      }
      if (!c.firstFrameWhileHeld) assert.equal((await game.state()).firstFrameDrawn, false);
      // After the splash's 1.4 s the loading mark says that something is still coming.
      await waitUntil('the loading mark', () => shown(game.page, 'loading'), { timeout: 10_000 });
      if (c.firstFrameWhileHeld) {
        await game.waitForFirstFrame();
        assert.equal(await shown(game.page, 'splash'), false, 'the page\'s splash stays over the game');
      }
      await new Promise((ok) => setTimeout(ok, 1500));
      assert.ok(!game.logged(opens), `the next screen came before ${c.what}`);
      assert.ok(relay.heldCount() > 0, 'nothing was held back');
    } finally {
      relay.release();
    }
    await game.waitForLog(opens, 30_000);
    assert.ok(!game.logged(EARLY_CALL),
              'the first screens called into the rest of the code (run tools/web/profile-first-code.mjs):\n' +
              game.since().filter((l) => l.includes(EARLY_CALL)).join('\n'));
    assert.equal(await shown(game.page, 'loading'), false, 'the loading mark stays with the title');
    assert.equal(await shown(game.page, 'splash'), false);
    await closeContext(context);
  });
}

// The page's splash hands over to the game's at the game's first frame: its logo is the
// size the game draws the logo at (its image's height in design units, in CSS px on this
// screen), on every shape of screen, so that nothing jumps.
test('the page\'s splash logo is the size of the game\'s', async (t) => {
  const logoUnits = readPng(join(ROOT, 'build-release/resources/bmr-logo.png')).height;
  // A phone on its side shows the turn card over both.
  for (const screen of SCREENS.filter((s) => s.width < s.height)) {
    await t.test(screen.name, async () => {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.emulate(emulation(screen));
      const game = new Game(page);
      let drawnByPage;
      relay.hold(/^\/corvanta\.[0-9a-f]+\.wasm$/);
      try {
        await game.goto(relay.url, { waitForReady: false });
        drawnByPage = await page.evaluate(() => document.querySelector('#splash svg').getBoundingClientRect().height);
      } finally {
        relay.release();
      }
      await game.waitForLog('CURRENT LANG', 30_000);
      const { unit } = await page.evaluate(() => window.corvanta.screen());
      assert.ok(Math.abs(drawnByPage - logoUnits * unit) <= 1,
                `the page draws the logo ${drawnByPage.toFixed(1)} px tall, the game ${(logoUnits * unit).toFixed(1)} px`);
      await closeContext(context);
    });
  }
});

// Should the game call into the rest of the code before it has come (here the page's screen
// report, which no start runs), the page fetches it there and then, and the game goes on.
test('a call into the rest of the code before it has come loads it at once', async () => {
  const context = await browser.createBrowserContext();
  const game = new Game(await phonePage(context));
  relay.hold(/^\/corvanta-rest\.[0-9a-f]+\.wasm$/);
  let report;
  try {
    await game.goto(relay.url);
    assert.equal(game.logged(EARLY_CALL), false);
    // The page waits in the call until the held file comes.
    report = game.page.evaluate(() => window.corvanta.screen()).then((screen) => ({ screen, at: Date.now() }));
    await new Promise((ok) => setTimeout(ok, 1500));
  } finally {
    relay.release();
  }
  const releasedAt = Date.now();
  const { screen, at } = await report;
  assert.ok(screen && typeof screen === 'object', `no screen report: ${JSON.stringify(screen)}`);
  assert.ok(at >= releasedAt, 'the report came before the rest of the code');
  assert.ok(game.logged(EARLY_CALL), game.since().join('\n'));
  await game.waitForLog('CURRENT LANG', 30_000);
  await closeContext(context);
});
