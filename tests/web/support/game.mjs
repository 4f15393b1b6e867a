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

  // The phone's back gesture. Where the browser has close watchers it is a close request,
  // made here as a computer makes one: Escape, kept from the game's own key handlers
  // (which take Escape as a key of their own); elsewhere a step back in the history.
  async pressBack() {
    const watchers = await this.page.evaluate(() => typeof window.CloseWatcher === 'function').catch(() => false);
    if (!watchers) {
      await this.page.goBack({ timeout: 5000 }).catch(() => {});
      return;
    }
    await this.page.evaluate(() => {
      window.__closeRequestOnly = (e) => { if (e.key === 'Escape') e.stopImmediatePropagation(); };
      window.addEventListener('keydown', window.__closeRequestOnly, true);
    });
    await this.page.keyboard.press('Escape');
    await this.page.evaluate(() => window.removeEventListener('keydown', window.__closeRequestOnly, true))
      .catch(() => {});  // the press left the page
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

  // The filled red piece on screen, wherever the layout put it: the centre (CSS pixels) of
  // the red area that is solid over 9 x 9 CSS pixels (the target's red outline is not), or
  // null.
  async redPiece() {
    const { width, height } = await this.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    const img = downscale(await this.screenshot(), width, height);
    const red = new Uint8Array(width * height);
    for (let p = 0; p < red.length; p++) red[p] = isRed([img.data[p * 4], img.data[p * 4 + 1], img.data[p * 4 + 2]]) ? 1 : 0;
    const r = 4;
    let sx = 0;
    let sy = 0;
    let n = 0;
    for (let y = r; y < height - r; y += 2)
      for (let x = r; x < width - r; x += 2) {
        let solid = red[y * width + x] === 1;
        for (let yy = y - r; solid && yy <= y + r; yy += 2)
          for (let xx = x - r; solid && xx <= x + r; xx += 2) solid = red[yy * width + xx] === 1;
        if (solid) { sx += x; sy += y; n++; }
      }
    return n >= 4 ? { x: sx / n, y: sy / n, width, height } : null;
  }

  // One finger from (x, y) `dx` CSS pixels to the side, in a few moves.
  async swipeAt(x, y, dx) {
    const t = this.page.touchscreen;
    await t.touchStart(x, y);
    for (let i = 1; i <= 4; i++) {
      await t.touchMove(x + (dx * i) / 4, y);
      await sleep(16);
    }
    await t.touchEnd();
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

const isRed = ([r, g, b]) => r > 230 && g > 50 && g < 120 && b > 50 && b < 120;

// Stage 1 with two swipes to the right, as a new player solves it; resolves when stage 2
// starts. The piece is found on screen, so the board's size and place do not matter.
export async function solveStageOne(game) {
  // The board slides in: the piece is taken where it comes to rest.
  // A loaded machine may take many seconds to draw the slide; the message says what was seen.
  let last = null;
  const start = await waitUntil('the board of stage 1 at rest', async () => {
    const p = await game.redPiece();
    const still = p && last && Math.abs(p.x - last.x) < 2 && Math.abs(p.y - last.y) < 2;
    last = p;
    return still && p;
  }, { timeout: 40_000, every: 200 }).catch((e) => {
    const seen = last ? `the red piece last at ${Math.round(last.x)},${Math.round(last.y)}` : 'no red piece on screen';
    throw new Error(`${e.message} (${seen}); last lines: ${game.lines.slice(-5).join(' | ')}`);
  });
  let moved = null;
  for (let i = 0; i < 20 && !moved; i++) {
    await game.swipeAt(start.x, start.y, 40);
    try {
      // input opens once the board has slid in
      moved = await waitUntil('the piece one place on', async () => {
        const p = await game.redPiece();
        return p && p.x > start.x + 20 && p;
      }, { timeout: 1500 });
    } catch {
      // not yet
    }
  }
  if (!moved) throw new Error('the first swipe did not move the piece');
  await sleep(400);
  const now = (await game.redPiece()) || moved;
  await game.swipeAt(now.x, now.y, 40);
  await game.waitForLog('currently playing stage 2', 15_000);
}
