// The site's own pages (privacy, about) open as themselves, not as the game, in every state
// of the service worker: none yet, installing, active (online and offline), and with a new
// build's worker waiting behind the active one. The game's own address stays the game.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { closeContext, launchChromium, phonePage } from './support/chromium.mjs';
import { waitUntil } from './support/game.mjs';
import { SITE, startSite } from './support/site.mjs';
import { siteRelay } from './support/site-relay.mjs';

const PAGES = ['privacy.html', 'about.html'];
const titleOf = (file) => /<title>([^<]*)<\/title>/.exec(readFileSync(join(SITE, file), 'utf8'))[1];

let site;
let relay;
let browser;
let game;  // the game's tab, which keeps the worker's build in use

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

// Opens each page in a tab of its own (as the game's buttons do) and checks that it is that
// page: its own title, no game in it, no tab lock notice.
async function pagesOpenAsThemselves(state, where = browser) {
  for (const file of PAGES) {
    const tab = await phonePage(where);
    try {
      const answer = await tab.goto(relay.url + file, { waitUntil: 'load' });
      assert.ok(answer && answer.ok(), `${state}: ${file} did not open (${answer && answer.status()})`);
      const seen = await tab.evaluate(() => ({ title: document.title, game: !!document.getElementById('canvas') }));
      assert.deepEqual(seen, { title: titleOf(file), game: false }, `${state}: ${file} opened as something else`);
    } finally {
      await tab.close();
    }
  }
}

const workerState = () => game.evaluate(async () => {
  const r = await navigator.serviceWorker.getRegistration();
  return { installing: !!(r && r.installing), waiting: !!(r && r.waiting), active: !!(r && r.active),
    controlled: !!navigator.serviceWorker.controller };
});

test('the pages open as themselves before any service worker', async () => {
  await pagesOpenAsThemselves('no worker');
});

test('the pages open as themselves while the worker installs', async () => {
  // The worker's install waits for the music (one file: one of the browser's few
  // connections to the site stays busy).
  relay.hold(/bgm[^/]*\.mp3$/);
  game = await phonePage(browser);
  await game.goto(relay.url, { waitUntil: 'load' });
  await waitUntil('a worker installing', async () => (await workerState()).installing, { timeout: 60_000 });
  await pagesOpenAsThemselves('installing');
  relay.release();
});

test('the pages open as themselves from the active worker, online and offline', async () => {
  await waitUntil('the worker in control', async () => (await workerState()).controlled, { timeout: 60_000 });
  await pagesOpenAsThemselves('active');
  relay.setOffline(true);
  try {
    await pagesOpenAsThemselves('active, offline');
    // The game's own address is still the game.
    const tab = await phonePage(browser);
    await tab.goto(relay.url + '?lang=en', { waitUntil: 'load' });
    assert.ok(await tab.evaluate(() => !!document.getElementById('canvas')), 'the game\'s address is not the game offline');
    await tab.close();
  } finally {
    relay.setOffline(false);
  }
});

test('the pages open as themselves with a new build\'s worker waiting', async () => {
  // A context of its own, its worker in control; then a new build: another worker script
  // (its cache gets another name). The game's tab keeps the old one active, so the new one
  // waits.
  const context = await browser.createBrowserContext();
  game = await phonePage(context);
  await game.goto(relay.url, { waitUntil: 'load' });
  await waitUntil('the worker in control', async () => (await workerState()).controlled, { timeout: 60_000 });
  const current = readFileSync(join(SITE, 'sw.js'), 'utf8');
  const worker = current.replace(/const BUILD = "([^"]*)"/, 'const BUILD = "$1-next"');
  assert.notEqual(worker, current, 'the worker names no build');
  relay.replace('/sw.js', worker);
  await game.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  await waitUntil('the new worker waiting', async () => (await workerState()).waiting, { timeout: 60_000 });
  await pagesOpenAsThemselves('update waiting', context);
  relay.setOffline(true);
  try {
    await pagesOpenAsThemselves('update waiting, offline', context);
  } finally {
    relay.setOffline(false);
    await closeContext(context);
  }
});
