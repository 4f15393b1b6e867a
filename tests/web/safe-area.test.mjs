// Edge-to-edge screens: the page covers the whole screen (viewport-fit=cover) and the
// game keeps every control inside the safe area that the phone's notch and home bar
// leave. The insets are stood in for by the page's custom properties (web/README.md).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium } from './support/chromium.mjs';
import { Game, waitUntil } from './support/game.mjs';
import {
  control, emulation, progressWithStageOneCleared, screenOf, settledWith, tapControl, tapUntil,
} from './support/screens.mjs';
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

// The controls whose drawn area leaves the safe area.
function outside(screen) {
  const [top, right, bottom, left] = screen.safeArea;
  const [width, height] = screen.view;
  return screen.controls
    .filter(({ drawn: [x, y, w, h] }) => x < left - 0.5 || y < top - 0.5 || x + w > width - right + 0.5 ||
      y + h > height - bottom + 0.5)
    .map((c) => `${c.image} at ${c.drawn.map(Math.round).join(',')}`);
}

// The retry button spins now and then, and its bounding box with it: the check waits for
// a moment of the screen at rest, and says what stood outside at the last look.
async function allInside(page, where) {
  let last = [];
  await waitUntil(`every control inside the safe area (${where})`, async () => {
    last = outside(await screenOf(page));
    return last.length === 0;
  }, { timeout: 5000 }).catch(() => assert.deepEqual(last, [], where));
}

const setInsets = (page, insets) => page.evaluate((values) => {
  for (const [side, px] of Object.entries(values)) {
    document.documentElement.style.setProperty(`--corvanta-safe-${side}`, `${px}px`);
  }
  window.corvanta.relayout();
}, insets);

test('the viewport covers the whole screen', async () => {
  const page = await browser.newPage();
  try {
    await page.goto(site.url, { waitUntil: 'load' });
    const viewport = await page.$eval('meta[name=viewport]', (m) => m.content);
    assert.match(viewport, /viewport-fit=cover/);
  } finally {
    await page.close();
  }
});

test('a notch and a home bar that come with a turn move the corner buttons inside the safe area', { timeout: 120_000 }, async () => {
  const page = await browser.newPage();
  await page.emulate(emulation({ width: 390, height: 844, deviceScaleFactor: 3 }));
  await page.evaluateOnNewDocument((progress) => {
    localStorage.setItem('corvanta.progress', progress);
  }, progressWithStageOneCleared());
  const game = new Game(page);
  try {
    await game.goto(site.url);
    await settledWith(page, 'btn-play.png', { timeout: 40_000 });
    let s = await tapUntil(page, 'btn-play.png', 'border-3.png');
    // Without insets the Back button stands in what a notch would cover.
    assert.deepEqual(s.safeArea, [0, 0, 0, 0]);
    assert.ok(control(s, 'btn-labelled-tile.png').drawn[1] < 47, 'Back is not near the top edge: the test shows nothing');

    await setInsets(page, { top: 47, right: 0, bottom: 34, left: 0 });
    s = await settledWith(page, 'btn-labelled-tile.png');
    assert.deepEqual(s.safeArea, [47, 0, 34, 0]);
    await allInside(page, 'stage select');

    const stageTwo = s.controls.filter((c) => c.image === 'border-3.png').sort((a, b) => a.drawn[0] - b.drawn[0] || a.drawn[1] - b.drawn[1])[1];
    await tapControl(page, stageTwo);
    await game.waitForLog('currently playing stage 2');
    s = await settledWith(page, 'btn-retry.png');
    await allInside(page, 'stage 2');

    // Sideways insets (a notch on the left) move the left corner's button too.
    await setInsets(page, { top: 0, right: 0, bottom: 0, left: 40 });
    s = await settledWith(page, 'btn-retry.png');
    assert.deepEqual(s.safeArea, [0, 0, 0, 40]);
    await allInside(page, 'stage 2 with a notch on the left');
  } finally {
    await page.close();
  }
});
