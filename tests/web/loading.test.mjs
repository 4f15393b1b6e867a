// A cold start on a slow network: the page shows the splash's logo before the game's code
// has come, a quiet loading mark once the splash's time is over while something is still
// missing, and the title as soon as the rest of the images are here.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeContext, launchChromium, phonePage } from './support/chromium.mjs';
import { brightShare } from './support/first-paint.mjs';
import { Game, waitUntil } from './support/game.mjs';
import { startSite } from './support/site.mjs';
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

// Each case holds one file back: the game's code, or the rest of the images.
const cases = [
  { held: /\.wasm$/, what: 'the game\'s code', firstFrameWhileHeld: false },
  { held: /^\/rest\.[0-9a-f]+\.pack$/, what: 'the rest of the images', firstFrameWhileHeld: true },
];

for (const c of cases) {
  test(`while ${c.what} has not come: the page's splash, then the loading mark; then the title`, async () => {
    // A context of its own: no service worker of another case serves the held file.
    const context = await browser.createBrowserContext();
    const game = new Game(await phonePage(context));
    relay.hold(c.held);
    try {
      await game.goto(relay.url, { waitForReady: false });
      // The logo is on screen at once, before the game has drawn anything.
      await waitUntil('the logo', async () => brightShare(await game.page.screenshot({ type: 'png' })) > 0.005);
      if (!c.firstFrameWhileHeld) assert.equal((await game.state()).firstFrameDrawn, false);
      // After the splash's 1.4 s the loading mark says that something is still coming.
      await waitUntil('the loading mark', () => shown(game.page, 'loading'), { timeout: 10_000 });
      if (c.firstFrameWhileHeld) {
        await game.waitForFirstFrame();
        assert.equal(await shown(game.page, 'splash'), false, 'the page\'s splash stays over the game');
      }
      await new Promise((ok) => setTimeout(ok, 1500));
      assert.ok(!game.logged('CURRENT LANG'), 'the title came before its images');
      assert.ok(relay.heldCount() > 0, 'nothing was held back');
    } finally {
      relay.release();
    }
    await game.waitForLog('CURRENT LANG', 30_000);
    assert.equal(await shown(game.page, 'loading'), false, 'the loading mark stays with the title');
    assert.equal(await shown(game.page, 'splash'), false);
    await closeContext(context);
  });
}
