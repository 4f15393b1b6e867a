// The game's screens walked by taps on its own controls, found by their images in the
// page's screen report (window.corvanta.screen(): controls and texts in CSS pixels).
import { waitUntil } from './game.mjs';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The five screens of the touch rules: phones from the smallest, a tablet, a phone on its side.
export const SCREENS = [
  { name: '360x640', width: 360, height: 640, deviceScaleFactor: 3 },
  { name: '390x844', width: 390, height: 844, deviceScaleFactor: 3 },
  { name: '412x915', width: 412, height: 915, deviceScaleFactor: 2.625 },
  { name: '768x1024', width: 768, height: 1024, deviceScaleFactor: 2 },
  { name: '844x390', width: 844, height: 390, deviceScaleFactor: 3 },
];

export const PHONE_AGENT =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/124.0.0.0 Mobile Safari/537.36';

export function emulation({ width, height, deviceScaleFactor }) {
  return { viewport: { width, height, deviceScaleFactor, isMobile: true, hasTouch: true }, userAgent: PHONE_AGENT };
}

// The stored progress of a player who has cleared stage 1 (the value and its check, as
// the game's progress store writes them), so that Play opens the stage select.
export function progressWithStageOneCleared() {
  const check = Math.imul(1 * 40503 + 12345, 104729 + 2 * 0);
  return JSON.stringify({ format: 1, values: { datd500: 1, dath500: check } });
}

// The report, or null before the game has started.
export const screenOf = (page) =>
  page.evaluate(() => (window.corvanta && window.corvanta.screen ? window.corvanta.screen() : null));

const centre = (r) => ({ x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 });

// The control drawn with `image` (the n-th of them, in the report's order), or null.
export function control(screen, image, n = 0) {
  return screen.controls.filter((c) => c.image === image)[n] || null;
}

// Waits until the screen has held still for a moment (no control moved) and has `image`.
export async function settledWith(page, image, { timeout = 20_000 } = {}) {
  let last = '';
  return waitUntil(`a still screen with ${image}`, async () => {
    const screen = await screenOf(page);
    if (!screen) return null;
    // Centres only: a spinning button's bounding box never holds still.
    const now = JSON.stringify(screen.controls.map((c) => [c.image, Math.round(centre(c.drawn).x), Math.round(centre(c.drawn).y)]));
    const still = now === last && (!image || control(screen, image));
    last = now;
    return still && screen;
  }, { timeout, every: 250 });
}

// Taps the centre of a control (plus an offset in CSS pixels).
export async function tapControl(page, c, dx = 0, dy = 0) {
  const p = centre(c.drawn);
  await page.touchscreen.tap(p.x + dx, p.y + dy);
}

// Taps the control with `image` until the screen shows `next` (the title ignores taps
// during its intro); taps again only while the screen still has the controls it had, so
// that a second tap never lands on the next screen.
export async function tapUntil(page, image, next, tries = 10) {
  const images = (screen) => (screen ? screen.controls.map((c) => c.image).sort().join() : '');
  const before = images(await screenOf(page));
  for (let i = 0; i < tries; i++) {
    const screen = await screenOf(page);
    const c = screen && control(screen, image);
    if (c && (i === 0 || images(screen) === before)) await tapControl(page, c);
    try {
      return await settledWith(page, next, { timeout: 3000 });
    } catch {
      await sleep(300);
    }
  }
  throw new Error(`tapping ${image} never showed ${next}`);
}

// The problems of one screen against the rules: touch areas of at least `minimum` CSS
// pixels each way, none cut smaller by a neighbour; a tap `reach` CSS pixels from a
// control's centre, in eight directions, still goes to it and to no neighbour (the rule the game keeps: a drawn control keeps its
// own taps, else the nearest centre among the touch areas wins); text of `minText` px.
export function problems(screen, { minimum = 48, reach = 22, minText = 12 } = {}) {
  const out = [];
  const inside = (r, p) => p.x >= r[0] && p.x <= r[0] + r[2] && p.y >= r[1] && p.y <= r[1] + r[3];
  const name = (c) => `${c.image}${c.label ? ` "${c.label}"` : ''} at ${c.drawn.map(Math.round).join(',')}`;
  const target = (p) => {
    const drawn = screen.controls.find((c) => inside(c.drawn, p));
    if (drawn) return drawn;
    let best = null;
    let bestDistance = Infinity;
    for (const c of screen.controls) {
      if (!inside(c.touch, p)) continue;
      const m = centre(c.touch);
      const d = (m.x - p.x) ** 2 + (m.y - p.y) ** 2;
      if (d < bestDistance) { best = c; bestDistance = d; }
    }
    return best;
  };
  // Taps `reach` px off in eight directions, and just inside the minimum's half along the
  // axes (so that no neighbour's nearer centre cuts the area below the minimum).
  const edge = minimum / 2 - 0.5;
  const probes = [...Array(8).keys()].map((k) => [reach, k * 45]).concat([0, 90, 180, 270].map((d) => [edge, d]));
  for (const c of screen.controls) {
    const [, , w, h] = c.touch;
    if (w < minimum - 0.01 || h < minimum - 0.01) out.push(`${name(c)}: touch area ${w.toFixed(1)} x ${h.toFixed(1)}`);
    const m = centre(c.drawn);
    for (const [distance, degrees] of probes) {
      const a = (degrees * Math.PI) / 180;
      const p = { x: m.x + distance * Math.cos(a), y: m.y + distance * Math.sin(a) };
      const got = target(p);
      if (got !== c) out.push(`${name(c)}: a tap ${distance} px off at ${degrees} degrees goes to ${got ? name(got) : 'nothing'}`);
    }
  }
  for (const t of screen.texts) {
    if (t.size < minText - 0.01) out.push(`text "${t.text}" is ${t.size.toFixed(1)} px`);
  }
  return out;
}
