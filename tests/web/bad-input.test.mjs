// What a phone's browser can do to the game's storage and files: a damaged or edited save,
// storage that is full or switched off, a packaged file that does not come. The game starts
// and plays through each, and says what happened on the console.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeContext, launchChromium, PHONE } from './support/chromium.mjs';
import { Game, PLAY, solveStageOne } from './support/game.mjs';
import { startSite } from './support/site.mjs';

const KEY = 'corvanta.progress';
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

// A game in a browser context of its own (its own storage), `setup(...args)` run before
// the page's scripts on every load. Closed when the test ends.
async function freshGame(t, setup, ...args) {
  const context = await browser.createBrowserContext();
  t.after(() => closeContext(context));
  const page = await context.newPage();
  await page.emulate(PHONE);
  if (setup) await page.evaluateOnNewDocument(setup, ...args);
  return new Game(page);
}

async function startStageOne(game) {
  await game.waitForLog('CURRENT LANG');
  await game.pressUntil('stage 1', ...PLAY, () => game.logged('currently playing stage 1'));
}

const readStore = (game) => game.page.evaluate(() => window.corvanta.readStore());

// Every key of the browser storage that starts with `prefix`, with its value.
const storedUnder = (game, prefix) =>
  game.page.evaluate((p) => {
    const out = {};
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (k.startsWith(p)) out[k] = localStorage.getItem(k);
    }
    return out;
  }, prefix);

// The object holding `key` anywhere in a parsed save, or null.
function holderOf(value, key) {
  if (!value || typeof value !== 'object') return null;
  if (Object.hasOwn(value, key)) return value;
  for (const v of Object.values(value)) {
    const found = holderOf(v, key);
    if (found) return found;
  }
  return null;
}

// Puts `text` under the store's key once, before the game's first load.
function seed(key, text) {
  if (!sessionStorage.getItem('corvanta-test-seeded')) {
    localStorage.setItem(key, text);
    sessionStorage.setItem('corvanta-test-seeded', '1');
  }
}

test('a damaged save is kept aside whole; the game starts fresh and saves again', async (t) => {
  const damaged = [
    ['cut short', '{"values": {"datd500": 1'],
    ['not JSON', 'not a save at all'],
    ['control characters', '\u0000\u0001\uFFFD'],
    ['JSON of another shape', '[1, 2, 3]'],
  ];
  for (const [name, text, todo] of damaged) {
    await t.test(name, { todo }, async (t) => {
      const game = await freshGame(t, seed, KEY, text);
      await game.goto(site.url);
      await startStageOne(game);
      const aside = Object.values(await storedUnder(game, `${KEY}.`));
      assert.deepEqual(aside, [text], 'the damaged save is not kept aside whole');
      assert.ok(game.logged(/^store: .*copied it to/), game.since().join('\n'));
      await solveStageOne(game);
      assert.ok(holderOf(JSON.parse(await readStore(game)), 'datd500'), 'stage 1 is not in the new save');
    });
  }
});

test('an edited check value does not count: the stage is not cleared after a reload', async (t) => {
  const game = await freshGame(t);
  await game.goto(site.url);
  await startStageOne(game);
  await solveStageOne(game);
  // The game is left first (it saves stage 2 in progress as it goes), then the value is
  // edited from another page of the site, where no game writes over it.
  await game.page.goto(`${site.url}about.html`, { waitUntil: 'load' });
  const save = JSON.parse(await game.page.evaluate((k) => localStorage.getItem(k), KEY));
  const holder = holderOf(save, 'dath500');
  assert.ok(holder, `no check value of stage 1 in ${JSON.stringify(save)}`);
  holder.dath500 += 1;
  await game.page.evaluate((k, v) => localStorage.setItem(k, v), KEY, JSON.stringify(save));
  await game.goto(site.url);
  // The puzzle in progress comes back; back leads to the title, where a new player's Play
  // gives stage 1 again, not the stage select.
  await game.waitForLog('currently playing stage 2');
  await new Promise((ok) => setTimeout(ok, 1500));
  await game.pressBack();
  await startStageOne(game);
});

test('storage that is full or switched off leaves the game playable and says so', async (t) => {
  const cases = [
    ['full', /^store: .*full/, () => {
      Storage.prototype.setItem = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    }],
    ['switched off', /^store: .*not available/, () => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('Access is denied for this document.', 'SecurityError'); },
      });
    }],
  ];
  for (const [name, line, setup] of cases) {
    await t.test(name, async (t) => {
      const game = await freshGame(t, setup);
      await game.goto(site.url);
      await startStageOne(game);
      await solveStageOne(game);
      assert.ok(game.logged(line), `no console line ${line}:\n${game.since().join('\n')}`);
      assert.ok(!game.logged('pageerror'), game.since().join('\n'));
    });
  }
});

test('a sound file that does not come: the game plays on without it and says so', async (t) => {
  const game = await freshGame(t);
  await game.page.setRequestInterception(true);
  const refused = [];
  game.page.on('request', (r) => {
    if (/\.(mp3|ogg|wav|m4a|opus)(\?|$)/.test(r.url())) {
      refused.push(r.url());
      r.respond({ status: 404, contentType: 'text/plain', body: 'not here' });
    } else {
      r.continue();
    }
  });
  await game.goto(site.url);
  await startStageOne(game);
  await solveStageOne(game);
  assert.ok(refused.length > 0, 'the game asked for no sound file');
  assert.ok(game.logged(/^audio: cannot/), game.since().join('\n'));
  assert.ok(!game.logged('pageerror'), game.since().join('\n'));
});
