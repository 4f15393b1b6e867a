// World scores from a phone: the real score service behind the site's server; a visit
// with nothing to send asks it nothing; a player solves time attack easy with touches, is
// signed in by that first result and finds the solve on the world board; then the service goes down, a better solve waits in the browser's storage, and
// once the service is back it arrives, once. Last, the player names themselves on the
// leaderboard screen with the phone's keyboard and an input method.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { closeContext, launchChromium, PHONE } from './support/chromium.mjs';
import { Game, leaveTitleWith, waitUntil } from './support/game.mjs';
import { downscale, difference } from './support/images.mjs';
import { api, startScores } from './support/scores.mjs';
import { startSite } from './support/site.mjs';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Time attack easy (ta0.dat): its shortest solve, and one two moves longer (a piece out to
// the empty cell beside it and back first).
const SHORTEST = '143131121320223230222332';
const LONGER = '231240' + SHORTEST;

// Places on the phone's screen, in the game's design units from the centre (y up).
const EXTRA_MODES = [-132, -614];      // the title's grid button
const TIME_ATTACK = [-324, -532];      // its fan's stopwatch
const EASY = [-185, 107];              // time-attack select: the easy row's tile ...
const EASY_RANK = [184, 107];          // ... and its leaderboard button (yellow)
const BOX_OK = [82, -162];             // the small message box's OK
const CLOSE = [0, -789];               // the kit's screen: its close button
const CHANGE_NAME = [245, 651];        // ... its name bar's Change button
const NAME_FIELD = [0, 641];           // ... the name editor's field

// Where the screenshots of the leaderboard go, to be looked at.
const SHOTS = process.env.CORVANTA_SHOTS || join(tmpdir(), 'corvanta-world-scores');
mkdirSync(SHOTS, { recursive: true });

let data;
let scores;
let site;
let browser;
let game;

before(async () => {
  data = mkdtempSync(join(tmpdir(), 'corvanta-scores-data-'));
  scores = await startScores({ data });
  site = await startSite({ scores: scores.url });
  browser = await launchChromium();
  game = await Game.open(browser, `${site.url}?mute=1`);
});

after(async () => {
  await browser?.close();
  await site?.stop();
  await scores?.stop();
  if (data) rmSync(data, { recursive: true, force: true });
});

const kitRecord = async () => JSON.parse((await game.page.evaluate(() => window.corvanta.readKit())) || '{}');
const token = async () => (await kitRecord()).texts?.token || '';
async function waiting() {
  const text = (await kitRecord()).texts?.outbox;
  return text ? JSON.parse(text).items : [];
}
const base = () => site.url.replace(/\/$/, '');
const board = async () => api(base(), 'GET', '/scores/v1/boards/taeasy?top=10', { token: await token() });
// The service's log lines of accepted time-attack results.
const resultLines = () => scores.log().split('\n').filter((l) => /POST \/v1\/boards\/taeasy\/results/.test(l));

async function swipeCell(row, col, direction) {
  const x = -405 + 162 * col;
  const y = 405 - 162 * row;
  const [dx, dy] = [[-100, 0], [100, 0], [0, 100], [0, -100]][direction];
  const a = await game.point(x, y);
  const b = await game.point(x + dx, y + dy);
  const t = game.page.touchscreen;
  await t.touchStart(a.x, a.y);
  for (let i = 1; i <= 4; i++) {
    await t.touchMove(a.x + ((b.x - a.x) * i) / 4, a.y + ((b.y - a.y) * i) / 4);
    await sleep(16);
  }
  await t.touchEnd();
}

// Time-attack select is on screen, at rest: the easy row's leaderboard button is there, not
// covered by the kit's screen.
async function onTimeAttackSelect() {
  const [[r, g, b]] = await game.coloursAt([[EASY_RANK[0], EASY_RANK[1] + 28]]);  // above its white bars
  return r > 220 && g > 160 && b < 110;
}

// A message box's OK on show, in the page's report of the screen.
const resultBoxOpen = () => game.page.evaluate(() =>
  window.corvanta.screen().controls.some((c) => c.image === 'btn-ok.png')).catch(() => false);

// The screen no longer changing (two looks 300 ms apart all but equal).
async function atRest(what) {
  let last = null;
  await waitUntil(what, async () => {
    const now = downscale(await game.screenshot(), 39, 84);
    const still = last && difference(now, last, 20).overShare < 0.005;
    last = now;
    return still;
  }, { timeout: 15_000, every: 300 });
}

// From the title through its grid button's fan to time-attack select.
async function openTimeAttackSelect() {
  await leaveTitleWith(game, ...EXTRA_MODES);
  await sleep(500);
  await game.tap(...TIME_ATTACK);
  await waitUntil('time-attack select', onTimeAttackSelect, { timeout: 10_000 });
  await atRest('time-attack select');
}

// From the title (or from time-attack select when `fromSelect`) into time attack easy,
// the moves played by touch, then OK on the result: back on time-attack select.
async function playEasy(moves, { fromSelect = false } = {}) {
  const start = game.lines.length;
  if (!fromSelect) await openTimeAttackSelect();
  await game.pressUntil('time attack easy', ...EASY, () =>
    game.lines.slice(start).some((l) => l.includes('currently playing stage 0')));
  await atRest('the board of time attack easy at rest');
  for (let i = 0; i < moves.length; i += 3) {
    await swipeCell(Number(moves[i]), Number(moves[i + 1]), Number(moves[i + 2]));
    await sleep(350);
  }
  await waitUntil('the solve counted', () =>
    game.lines.slice(start).some((l) => l.includes(`onScoreSubmitted: score: ${moves.length / 3}`)), { timeout: 10_000 });
  // OK is pressed until the box has gone, not until the select is seen again: a press
  // repeated while the select comes in would land on the hard row's leaderboard button.
  await waitUntil('the result box', resultBoxOpen, { timeout: 10_000 });
  await game.pressUntil('the result box closed', ...BOX_OK, async () => !(await resultBoxOpen()), 10);
  await waitUntil('time-attack select again', onTimeAttackSelect, { timeout: 10_000 });
  await atRest('time-attack select');
}

// Opens the easy board's leaderboard screen, waits for the world's answer to be drawn and
// keeps a screenshot of it; closes it again.
async function leaderboardShot(name) {
  await game.pressUntil('the leaderboard screen', ...EASY_RANK, async () => !(await onTimeAttackSelect()), 10);
  await sleep(1500);  // the world's answer over the loopback, and the screen rebuilt
  await atRest('the leaderboard screen');
  const file = join(SHOTS, `${name}.png`);
  writeFileSync(file, await game.page.screenshot({ type: 'png' }));
  console.log(`leaderboard screenshot: ${file}`);
  await game.pressUntil('the leaderboard screen closed', ...CLOSE, onTimeAttackSelect, 10);
}

test('a start with nothing to send asks the service nothing: no player is made for a visit', async (t) => {
  const context = await browser.createBrowserContext();
  t.after(() => closeContext(context));
  const page = await context.newPage();
  await page.emulate(PHONE);
  const asked = [];
  page.on('request', (r) => { if (new URL(r.url()).pathname.startsWith('/scores')) asked.push(r.url()); });
  const visit = new Game(page);
  await visit.goto(`${site.url}?mute=1`);
  await visit.waitForLog('CURRENT LANG');
  await sleep(3000);  // past the splash, where the game signs in on the device
  assert.deepEqual(asked, []);
  assert.equal(JSON.parse((await page.evaluate(() => window.corvanta.readKit())) || '{}').texts?.token, undefined);
});

test('the service worker leaves /scores to the network: an address below it is the service\'s answer', async () => {
  await waitUntil('the service worker in control', () =>
    game.page.evaluate(() => !!navigator.serviceWorker && !!navigator.serviceWorker.controller));
  const other = await browser.newPage();  // same origin, so the same worker
  try {
    const r = await other.goto(`${site.url}scores/v1/health`, { waitUntil: 'load' });
    assert.equal(r.status(), 200);
    const health = JSON.parse(await other.evaluate(() => document.body.innerText));
    assert.equal(health.ok, true);
    assert.ok(Number.isInteger(health.schema), JSON.stringify(health));  // the service's own answer
  } finally {
    await other.close();
  }
});

test('with ?scores=off the game asks no service and says so', async (t) => {
  const context = await browser.createBrowserContext();
  t.after(() => closeContext(context));
  const page = await context.newPage();
  await page.emulate(PHONE);
  const asked = [];
  page.on('request', (r) => { if (new URL(r.url()).pathname.startsWith('/scores')) asked.push(r.url()); });
  const local = new Game(page);
  await local.goto(`${site.url}?mute=1&scores=off`);
  await local.waitForLog('CURRENT LANG');
  await sleep(2000);  // the splash's sign-in has been asked for
  assert.ok(local.logged('scores are kept on this device only'), local.since().join('\n'));
  assert.deepEqual(asked, []);
  assert.equal(JSON.parse((await page.evaluate(() => window.corvanta.readKit())) || '{}').texts?.token, undefined);
});

test('a time-attack solve played by touch is on the world board, ranked, and on the leaderboard screen', async () => {
  // Another player, with a name, is there first with the shortest solve.
  const ann = await api(scores.url, 'POST', '/v1/players', { body: { name: 'Ann 安娜' } });
  assert.equal(ann.status, 201);
  const annResult = await api(scores.url, 'POST', '/v1/boards/taeasy/results',
    { token: ann.json.token, body: { moves: SHORTEST, key: 'ann-first-solve-0001' } });
  assert.equal(annResult.status, 201, annResult.text);
  // The service writes a request's log line once it has answered: Ann's may come later.
  await waitUntil('Ann\'s result on the service\'s log', () => resultLines().length === 1, { timeout: 5000 });
  const earlier = resultLines().length;

  await playEasy(LONGER);
  const answer = await waitUntil('the solve on the world board', async () => {
    const b = await board();
    return b.status === 200 && b.json.me && b.json;
  }, { timeout: 20_000 });
  assert.equal(answer.players, 2);
  const { id: phonePlayer, ...me } = answer.me;
  assert.deepEqual(me, { rank: 2, name: null, score: 10, tied: 0 });
  // The first result signed the phone in: its token is kept and the service knows it.
  const kept = await token();
  assert.match(kept, /^[0-9a-f]{64}$/);
  assert.equal((await api(base(), 'GET', '/scores/v1/players/me', { token: kept })).status, 200);
  assert.ok(game.since(true).every((l) => !l.includes(kept)), 'the token is on the console');
  assert.equal(answer.top[1].id, phonePlayer, 'the own entry is the second row');
  assert.deepEqual(answer.top.map((e) => [e.rank, e.name, e.score]), [[1, 'Ann 安娜', 8], [2, null, 10]]);
  assert.deepEqual(await waiting(), [], 'the result is still waiting after it arrived');
  await waitUntil('the solve on the service\'s log', () => resultLines().length > earlier, { timeout: 5000 });
  assert.equal(resultLines().length - earlier, 1, resultLines().join('\n'));

  await leaderboardShot('world-en');
  assert.ok(scores.log().includes('GET /v1/boards/taeasy'), 'the leaderboard screen did not ask the service');
});

test('with the service down a better solve waits in the browser; back up, it arrives once', async () => {
  await scores.stop();
  const down = await api(base(), 'GET', '/scores/v1/health');
  assert.equal(down.status, 502);
  assert.equal(down.json.error, 'unavailable');

  await playEasy(SHORTEST, { fromSelect: true });
  const kept = await waitUntil('the solve waiting in the browser\'s storage', async () => {
    const items = await waiting();
    return items.length === 1 && items;
  }, { timeout: 10_000 });
  assert.equal(kept[0].kind, 'result');
  assert.equal(kept[0].board, 'taeasy');
  assert.equal(kept[0].moves, SHORTEST);
  // The phone closes the page and opens it again while the service is still down: the solve
  // is still waiting, under the same key.
  await game.reload();
  await game.waitForLog('CURRENT LANG');
  assert.deepEqual(await waiting(), kept);

  scores = await startScores({ data, port: scores.port });
  await waitUntil('the waiting solve sent', async () => (await waiting()).length === 0, { timeout: 90_000, every: 500 });
  const answer = (await board()).json;
  const { id, ...me } = answer.me;
  assert.equal(typeof id, 'number');
  assert.deepEqual(me, { rank: 1, name: null, score: 8, tied: 1 }, 'an equal count shares the first rank');
  assert.equal(answer.players, 2);
  // Once: one request for it reached the service, and no other follows.
  await sleep(3000);
  assert.equal(resultLines().length, 1, resultLines().join('\n'));

  await openTimeAttackSelect();
  await leaderboardShot('world-en-after');
});

test('the leaderboard screen in Chinese', async () => {
  await game.goto(`${site.url}?mute=1&lang=zh`);
  await openTimeAttackSelect();
  await leaderboardShot('world-zh');
  assert.ok(game.since().every((l) => !/pageerror/.test(l)), game.since().join('\n'));
});

// The page's field for typing, as the front end lays it over the game's: whether it is
// there and has the focus (the phone's keyboard is up), and what it holds.
const typingField = () => game.page.evaluate(() => {
  const field = document.getElementById('corvanta-text');
  return field && field.style.display !== 'none' && document.activeElement === field ? { value: field.value } : null;
});
const myName = async () => (await api(base(), 'GET', '/scores/v1/players/me', { token: await token() })).json.name;

test('the player names themselves on the leaderboard: a refused name says the rule, a Japanese one is kept', async () => {
  await game.goto(`${site.url}?mute=1&lang=ja`);
  await openTimeAttackSelect();
  await game.pressUntil('the leaderboard screen', ...EASY_RANK, async () => !(await onTimeAttackSelect()), 10);
  await sleep(1500);  // the world's answer, and the screen with the name bar
  await game.pressUntil('the page\'s field under the keyboard', ...CHANGE_NAME, typingField, 10);

  // Not a letter: the service refuses it; the name stays none and the field keeps the text.
  await game.page.keyboard.type('Mika!');
  await game.page.keyboard.press('Enter');
  await waitUntil('the refusal on the service\'s log', () => /PUT \/v1\/players\/me\/name 400/.test(scores.log()),
    { timeout: 10_000 });
  assert.equal(await myName(), null);

  // Typed again in the same field: an input method composes "みか" and commits "ミカ".
  await game.pressUntil('the field typing again', ...NAME_FIELD, typingField, 10);
  assert.deepEqual(await typingField(), { value: 'Mika!' });
  for (let i = 0; i < 5; i++) await game.page.keyboard.press('Backspace');
  const cdp = await game.page.createCDPSession();
  await cdp.send('Input.imeSetComposition', { text: 'みか', selectionStart: 2, selectionEnd: 2 });
  writeFileSync(join(SHOTS, 'world-name-composing.png'), await game.page.screenshot({ type: 'png' }));
  await cdp.send('Input.insertText', { text: 'ミカ' });
  await cdp.detach();
  assert.deepEqual(await typingField(), { value: 'ミカ' });
  await game.page.keyboard.press('Enter');
  assert.equal(await typingField(), null, 'the keyboard is still up');
  await waitUntil('the name on the service', async () => (await myName()) === 'ミカ', { timeout: 10_000 });
  const b = (await board()).json;
  assert.equal(b.me.name, 'ミカ');
  // The service keeps the name before its answer reaches the browser, which then keeps it too.
  await waitUntil('the name kept in the browser', async () =>
    JSON.parse((await kitRecord()).texts?.player || '{}').name === 'ミカ', { timeout: 10_000 });

  await sleep(1500);  // the board asked again, the screen drawn anew
  await atRest('the leaderboard screen with the name');
  const file = join(SHOTS, 'world-name-ja.png');
  writeFileSync(file, await game.page.screenshot({ type: 'png' }));
  console.log(`leaderboard screenshot: ${file}`);
  assert.ok(game.since().every((l) => !/pageerror/.test(l)), game.since().join('\n'));
});
