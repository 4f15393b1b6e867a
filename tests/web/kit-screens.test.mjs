// The kit's screens on the smallest phone the game is made for (360 x 640 CSS px): a
// world leaderboard with shared ranks and the player's own row, and the achievements.
// The score service runs behind the site; the players on its board are made through its
// API, the phone's own player too (its token put in the browser's storage before the
// game starts, as a phone that has played before keeps it). The pictures are kept in
// CORVANTA_SHOTS (a temporary folder), or in docs/ with CORVANTA_UPDATE_DOCS=1.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { closeContext, launchChromium, PHONE } from './support/chromium.mjs';
import { Game, leaveTitleWith, waitUntil } from './support/game.mjs';
import { downscale, difference } from './support/images.mjs';
import { api, startScores } from './support/scores.mjs';
import { ROOT, startSite } from './support/site.mjs';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const SMALL_PHONE = { ...PHONE, viewport: { ...PHONE.viewport, width: 360, height: 640 } };

// Time attack easy's shortest solve (8 moves) and one two moves longer.
const SHORTEST = '143131121320223230222332';
const LONGER = '231240' + SHORTEST;

// Places on the screen, in design units from the centre (y up).
const EXTRA_MODES = [-132, -614];  // the title's grid button
const TIME_ATTACK = [-324, -532];  // its fan's stopwatch
const EASY_RANK = [184, 107];      // time-attack select: the easy row's leaderboard button
const SETTINGS = [132, -614];      // the title's cog
const TROPHY = [330, -698];        // its fan's trophy

const SHOTS = process.env.CORVANTA_UPDATE_DOCS === '1' ? join(ROOT, 'docs')
  : (process.env.CORVANTA_SHOTS || join(tmpdir(), 'corvanta-kit-screens'));
mkdirSync(SHOTS, { recursive: true });

let data;
let scores;
let site;
let browser;

before(async () => {
  data = mkdtempSync(join(tmpdir(), 'corvanta-kit-screens-'));
  scores = await startScores({ data });
  site = await startSite({ scores: scores.url });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.stop();
  await scores?.stop();
  if (data) rmSync(data, { recursive: true, force: true });
});

// A player of the service with a name and one result on the easy board.
async function player(name, moves, key) {
  const made = await api(scores.url, 'POST', '/v1/players', { body: name ? { name } : {} });
  assert.equal(made.status, 201, made.text);
  const sent = await api(scores.url, 'POST', '/v1/boards/taeasy/results', { token: made.json.token, body: { moves, key } });
  assert.equal(sent.status, 201, sent.text);
  return made.json.token;
}

// The screen no longer changing (two looks 300 ms apart all but equal).
async function atRest(game, what) {
  let last = null;
  await waitUntil(what, async () => {
    const now = downscale(await game.screenshot(), 36, 64);
    const still = last && difference(now, last, 20).overShare < 0.005;
    last = now;
    return still;
  }, { timeout: 15_000, every: 300 });
}

test('a world board and the achievements on a 360 x 640 phone', async (t) => {
  // Four players share the shortest count, two more the longer one.
  let n = 0;
  for (const name of ['Ann', 'Bo', '陈静', null]) await player(name, SHORTEST, `kit-shot-${++n}-aaaaaaaa`);
  for (const name of ['Kai', 'みか']) await player(name, LONGER, `kit-shot-${++n}-aaaaaaaa`);
  const mine = await player('Mika', SHORTEST, `kit-shot-${++n}-aaaaaaaa`);
  const at = Math.floor(Date.now() / 1000);
  const kit = {
    format: 1,
    achievements: [{ name: 'endless20', at }],
    scores: [{ board: 'taeasy', score: 8, at }, { board: 'taeasy', score: 10, at: at - 86400 },
      { board: 'taeasy', score: 10, at: at - 2 * 86400 }],
    texts: { token: mine },
  };

  const context = await browser.createBrowserContext();
  t.after(() => closeContext(context));
  const page = await context.newPage();
  await page.emulate(SMALL_PHONE);
  const asked = [];
  page.on('request', (r) => { if (new URL(r.url()).pathname.startsWith('/scores')) asked.push(new URL(r.url()).pathname); });
  await page.evaluateOnNewDocument((text) => {
    if (!localStorage.getItem('corvanta.kit')) localStorage.setItem('corvanta.kit', text);
  }, JSON.stringify(kit));
  const game = new Game(page);
  await game.goto(`${site.url}?mute=1&lang=en`);

  await leaveTitleWith(game, ...EXTRA_MODES);
  await sleep(500);
  await game.tap(...TIME_ATTACK);
  await sleep(1500);
  await atRest(game, 'time-attack select');
  const select = downscale(await game.screenshot(), 36, 64);
  await game.tap(...EASY_RANK);
  await waitUntil('the world board asked', () => asked.some((p) => p.startsWith('/scores/v1/boards/taeasy')));
  await sleep(1500);
  await atRest(game, 'the leaderboard screen');
  assert.ok(difference(downscale(await game.screenshot(), 36, 64), select, 40).overShare > 0.2, 'the board is open');
  assert.ok(!asked.includes('/scores/v1/players'), 'the kept token is used: no new player');
  writeFileSync(join(SHOTS, 'kit-leaderboard-phone.png'), await page.screenshot({ type: 'png' }));

  // Back closes the board, again leaves the select, and the title's cog opens the trophy.
  assert.equal(await page.evaluate(() => window.corvanta.backRequest()), true);
  await sleep(800);
  assert.equal(await page.evaluate(() => window.corvanta.backRequest()), true);
  await sleep(1500);
  await atRest(game, 'the title');
  const title = downscale(await game.screenshot(), 36, 64);
  await game.tap(...SETTINGS);
  await sleep(1200);
  await game.tap(...TROPHY);
  await sleep(800);
  await atRest(game, 'the achievements screen');
  assert.ok(difference(downscale(await game.screenshot(), 36, 64), title, 40).overShare > 0.2, 'the achievements are open');
  writeFileSync(join(SHOTS, 'kit-achievements-phone.png'), await page.screenshot({ type: 'png' }));
  assert.ok(game.lines.every((l) => !l.includes(mine)), 'the token is on the console');
});
