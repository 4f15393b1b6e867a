// Chinese and Japanese phones: the game speaks the browser's language, and its texts reach
// the screen as real glyphs of that language's faces (Chinese shapes for Chinese, Japanese
// for Japanese), not as missing-glyph boxes.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium, phonePage } from './support/chromium.mjs';
import { Game } from './support/game.mjs';
import { startSite } from './support/site.mjs';

let site;
before(async () => { site = await startSite(); });
after(async () => { await site?.stop(); });

// Records every text the page draws on a 2D canvas, with its font and language.
function recordTexts() {
  window.__texts = [];
  const real = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
    window.__texts.push({ text: String(text), font: this.font, lang: this.lang || this.canvas.lang || '' });
    return real.call(this, text, ...rest);
  };
}

// In the page: for each character, whether it draws as a real glyph (not the missing-glyph
// box, not blank), and whether the game's font and language draw it as that font does in
// the expected language (faces choose their regional shapes by the text's language).
function probe(chars, font, gameLang, ownLang, otherLang) {
  const size = 48;
  const canvasIn = (lang) => {
    const c = document.createElement('canvas');
    c.width = 64;
    c.height = 64;
    c.setAttribute('lang', lang);
    document.body.appendChild(c);
    const g = c.getContext('2d', { willReadFrequently: true });
    if ('lang' in g) g.lang = lang;
    return g;
  };
  const contexts = { game: canvasIn(gameLang), own: canvasIn(ownLang), other: canvasIn(otherLang) };
  const fontAt = font.replace(/\d+(\.\d+)?px/, `${size}px`);
  const draw = (which, ch) => {
    const g = contexts[which];
    g.clearRect(0, 0, 64, 64);
    g.font = fontAt;
    g.fillStyle = '#000';
    g.textBaseline = 'alphabetic';
    g.fillText(ch, 4, 50);
    return g.getImageData(0, 0, 64, 64).data.join(',');
  };
  const missing = draw('own', '\uE000');  // a private-use character no face has
  const blank = draw('own', ' ');
  const out = chars.map((ch) => {
    const drawn = draw('game', ch);
    const own = draw('own', ch);
    return { ch, real: drawn !== missing && drawn !== blank, own: drawn === own, telling: own !== draw('other', ch) };
  });
  for (const g of Object.values(contexts)) g.canvas.remove();
  return out;
}

const cases = [
  { lang: 'zh-CN', code: 1, name: 'Chinese', other: 'ja' },
  { lang: 'ja-JP', code: 9, name: 'Japanese', other: 'zh-CN' },
];

for (const c of cases) {
  test(`a ${c.lang} browser gets its texts in real glyphs of ${c.name} shapes`, async (t) => {
    const browser = await launchChromium({ lang: c.lang });
    t.after(() => browser.close());
    const page = await phonePage(browser);
    await page.evaluateOnNewDocument(recordTexts);
    const game = new Game(page);
    await game.goto(site.url);
    await game.waitForLog(`CURRENT LANG: ${c.code}`);
    await new Promise((ok) => setTimeout(ok, 1500));  // the title's texts drawn

    const texts = await page.evaluate(() => window.__texts);
    const cjk = texts.filter((x) => /[\u3040-\u30ff\u3400-\u9fff]/.test(x.text));
    assert.ok(cjk.length > 0, `no Chinese or Japanese text drawn: ${JSON.stringify(texts.slice(0, 10))}`);
    let telling = 0;  // characters whose shapes differ between the two languages
    const pageLang = await page.evaluate(() => document.documentElement.lang);
    for (const x of cjk) {
      const lang = x.lang || pageLang;
      assert.match(lang, new RegExp(`^${c.lang.slice(0, 2)}`), `"${x.text}" drawn in the language "${lang}"`);
      const chars = [...new Set([...x.text].filter((ch) => /[\u3040-\u30ff\u3400-\u9fff]/.test(ch)))];
      for (const r of await page.evaluate(probe, chars, x.font, lang, c.lang, c.other)) {
        assert.ok(r.real, `"${r.ch}" of "${x.text}" draws as a missing glyph in ${x.font}`);
        assert.ok(r.own, `"${r.ch}" of "${x.text}" is not drawn in ${c.name} shapes (font ${x.font})`);
        if (r.telling) telling++;
      }
    }
    assert.ok(telling > 0, 'none of the texts has a character that tells the two languages apart');
    t.diagnostic(`${cjk.length} texts; ${telling} characters shaped differently in the other language`);
  });
}
