// ?daily=YYYY-MM-DD on the address starts straight into that date's daily puzzle; ?daily
// alone, or a date that is no date (said so on the console), starts today's.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeContext, launchChromium, PHONE } from './support/chromium.mjs';
import { Game } from './support/game.mjs';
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

// The page at `query` in a browser context of its own (no puzzle of an earlier visit).
async function openAt(t, query) {
  const context = await browser.createBrowserContext();
  t.after(() => closeContext(context));
  const page = await context.newPage();
  await page.emulate(PHONE);
  const game = new Game(page);
  await game.goto(`${site.url}${query}`);
  return game;
}

// The page's local date as the game writes it.
const localDate = (game) =>
  game.page.evaluate(() => {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
  });

for (const c of [
  { query: '?daily=2026-12-31&mute=1', date: '2026-12-31', complaint: null },
  { query: '?daily&mute=1', date: 'today', complaint: null },
  { query: '?daily=2026-02-30&mute=1', date: 'today', complaint: 'daily=2026-02-30 is not a date' },
  { query: '?daily=soon&mute=1', date: 'today', complaint: 'daily=soon is not a date' },
]) {
  test(`${c.query} plays the daily puzzle of ${c.date}`, async (t) => {
    const game = await openAt(t, c.query);
    await game.waitForLog(/direct start: the daily puzzle of \d{4}-\d{2}-\d{2}/);
    const date = c.date === 'today' ? await localDate(game) : c.date;
    assert.ok(game.logged(`the daily puzzle of ${date}`), game.since().join('\n'));
    await game.waitForLog('currently playing stage -1');
    assert.equal(game.logged('is not a date'), c.complaint !== null);
    if (c.complaint) assert.ok(game.logged(c.complaint), game.since().join('\n'));
    assert.ok(!game.logged('pageerror'), game.since().join('\n'));
  });
}
