// The game in a phone page: its console lines, the state the page shows on
// window.corvanta, and a finger working in the game's design units.
import { decodePng, difference, downscale } from './images.mjs';
import { phonePage } from './chromium.mjs';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

export async function waitUntil(what, check, { timeout = 20_000, every = 100 } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last) return last;
    await sleep(every);
  }
  throw new Error(`timed out waiting for ${what}`);
}

export class Game {
  constructor(page) {
    this.page = page;
    this.lines = [];   // every console line and page error, in order
    page.on('console', (m) => this.lines.push(m.text()));
    page.on('pageerror', (e) => this.lines.push(`pageerror: ${e.message}`));
  }

  static async open(browser, url, { waitForReady = true } = {}) {
    const game = new Game(await phonePage(browser));
    await game.goto(url, { waitForReady });
    return game;
  }

  async goto(url, { waitForReady = true } = {}) {
    this.mark = this.lines.length;
    await this.page.goto(url, { waitUntil: 'load' });
    if (waitForReady) await this.waitForFirstFrame();
  }

  async reload({ waitForReady = true } = {}) {
    this.mark = this.lines.length;
    await this.page.reload({ waitUntil: 'load' });
    if (waitForReady) await this.waitForFirstFrame();
  }

  // window.corvanta, as plain values.
  state() {
    return this.page.evaluate(() => {
      const c = window.corvanta || {};
      const out = {};
      for (const [k, v] of Object.entries(c)) if (typeof v !== 'function') out[k] = v;
      return out;
    });
  }

  waitForFirstFrame(timeout = 30_000) {
    return waitUntil('the first frame', async () => (await this.state()).firstFrameDrawn, { timeout });
  }

  // Console lines since the last load (or all of them).
  since(all = false) {
    return all ? this.lines : this.lines.slice(this.mark || 0);
  }

  logged(pattern, all = false) {
    return this.since(all).some((l) => (typeof pattern === 'string' ? l.includes(pattern) : pattern.test(l)));
  }

  waitForLog(pattern, timeout = 20_000) {
    return waitUntil(`the console line ${pattern}`, () => this.logged(pattern), { timeout });
  }

  // Design units to CSS pixels: the design is 1920 units high, its width follows the
  // screen; (dx, dy) from the screen's centre, y up.
  async point(dx, dy) {
    const { width, height } = await this.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    const s = height / 1920;
    return { x: width / 2 + dx * s, y: height / 2 - dy * s };
  }

  async tap(dx, dy) {
    const p = await this.point(dx, dy);
    await this.page.touchscreen.tap(p.x, p.y);
  }

  // One finger from (dx1, dy) to (dx2, dy) in a few moves.
  async swipe(dx1, dy, dx2) {
    const a = await this.point(dx1, dy);
    const b = await this.point(dx2, dy);
    const t = this.page.touchscreen;
    await t.touchStart(a.x, a.y);
    for (let i = 1; i <= 4; i++) {
      await t.touchMove(a.x + ((b.x - a.x) * i) / 4, a.y);
      await sleep(16);
    }
    await t.touchEnd();
  }

  async screenshot() {
    return decodePng(await this.page.screenshot({ type: 'png' }));
  }

  // The colours at design points, from one screenshot (in device pixels).
  async coloursAt(points) {
    const img = await this.screenshot();
    const ratio = img.width / (await this.page.evaluate(() => innerWidth));
    const out = [];
    for (const [dx, dy] of points) {
      const p = await this.point(dx, dy);
      const i = (Math.round(p.y * ratio) * img.width + Math.round(p.x * ratio)) * 4;
      out.push([img.data[i], img.data[i + 1], img.data[i + 2]]);
    }
    return out;
  }

  // The stage's red piece (255, 81, 80) covers this design point: three of the four points
  // 35 units off it diagonally are red (the hint arrow may cross its middle).
  async redAt(dx, dy) {
    const d = 35;
    const colours = await this.coloursAt([[dx - d, dy - d], [dx + d, dy - d], [dx - d, dy + d], [dx + d, dy + d]]);
    const red = ([r, g, b]) => r > 230 && g > 50 && g < 120 && b > 50 && b < 120;
    return colours.filter(red).length >= 3;
  }

  // Play answers once the title's intro is over: pressed until the expected result comes.
  async pressUntil(what, dx, dy, done, tries = 20) {
    for (let i = 0; i < tries; i++) {
      await this.tap(dx, dy);
      try {
        return await waitUntil(what, done, { timeout: 1000 });
      } catch {
        // not yet
      }
    }
    throw new Error(`pressing (${dx}, ${dy}) never gave ${what}`);
  }
}

// Taps a button of the title once its intro is over (1.15 s, busy until then), again only
// while the title is still on screen (a second tap would land on the next screen);
// resolves once the screen has changed.
export async function leaveTitleWith(game, dx, dy, tries = 5) {
  const small = async () => downscale(await game.screenshot(), 39, 84);
  await game.waitForLog('CURRENT LANG');
  await sleep(2000);
  for (let i = 0; i < tries; i++) {
    const title = await small();
    await game.tap(dx, dy);
    try {
      return await waitUntil('another screen', async () =>
        difference(await small(), title, 40).overShare > 0.08, { timeout: 3000 });
    } catch {
      // the tap came too early: still the title
    }
  }
  throw new Error(`tapping (${dx}, ${dy}) never left the title`);
}

export const PLAY = [0, -432];   // the title's Play button
export const STAGE1_PIECE = [-162, 0];

// Stage 1 with two swipes, as a new player solves it; resolves when stage 2 starts.
export async function solveStageOne(game) {
  await waitUntil('the board of stage 1', () => game.redAt(...STAGE1_PIECE), { timeout: 15_000 });
  for (let i = 0; i < 20; i++) {
    await game.swipe(-162, 0, -62);
    try {
      await waitUntil('the piece in the middle', () => game.redAt(0, 0), { timeout: 1000 });
      break;
    } catch {
      // input opens once the board has slid in
    }
  }
  if (!(await game.redAt(0, 0))) throw new Error('the first swipe did not move the piece');
  await game.swipe(0, 0, 100);
  await game.waitForLog('currently playing stage 2', 15_000);
}
