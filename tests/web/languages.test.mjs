// Chinese and Japanese phones: the game speaks the browser's language, and its texts reach
// the screen as the desktop draws them with the system's CJK faces (real glyphs, not
// missing-glyph boxes): the white text of the phone's title is compared with the desktop's
// title in each language, and must be closest to its own.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium, phonePage } from './support/chromium.mjs';
import { desktopRender } from './support/desktop.mjs';
import { Game } from './support/game.mjs';
import { downscale, maskRows, overlap, readPng, rowsWhereMasksDiffer, whiteMask } from './support/images.mjs';
import { startSite } from './support/site.mjs';

let site;
const desktop = {};
let band;  // the rows where the titles of the languages differ: their texts

before(async () => {
  site = await startSite();
  for (const lang of ['en', 'zh', 'ja'])
    desktop[lang] = whiteMask(readPng(await desktopRender({ scene: 'title', frames: 150, lang })));
  band = rowsWhereMasksDiffer(390, desktop.zh, desktop.ja);
});
after(async () => { await site?.stop(); });

const cases = [
  { browser: 'zh-CN', lang: 'zh', code: 1 },
  { browser: 'ja-JP', lang: 'ja', code: 9 },
];

for (const c of cases) {
  test(`a ${c.browser} browser gets the title's texts in ${c.lang}, drawn as the desktop draws them`, async (t) => {
    const browser = await launchChromium({ lang: c.browser });
    t.after(() => browser.close());
    const game = new Game(await phonePage(browser));
    await game.goto(site.url);
    await game.waitForLog(`CURRENT LANG: ${c.code}`);
    assert.match(await game.page.evaluate(() => document.documentElement.lang), new RegExp(`^${c.lang}`),
      'the page does not give its text the language (the faces pick their regional shapes by it)');
    await new Promise((ok) => setTimeout(ok, 2500));  // the title's intro is over

    const phone = whiteMask(downscale(await game.screenshot(), 390, 844));
    const score = {};
    for (const [lang, mask] of Object.entries(desktop))
      score[lang] = overlap(maskRows(phone, 390, band), maskRows(mask, 390, band));
    t.diagnostic(`overlap of the texts with the desktop's: ${JSON.stringify(score)}`);
    for (const other of Object.keys(desktop).filter((l) => l !== c.lang))
      assert.ok(score[c.lang] >= score[other] + 0.03,
        `the phone's texts are not closer to the desktop's ${c.lang} title than to its ${other} one: ${JSON.stringify(score)}`);
  });
}
