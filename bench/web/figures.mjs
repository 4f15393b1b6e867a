// The browser figures, side by side in one run, under the mobile profile browsers' own
// audits use (CPU slowed 4x, 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up) in
// headless Chromium on a phone screen:
//   - bytes sent (compressed) before the first frame, and in all;
//   - the moments a person meets: something of the game visible (the first screencast frame
//     showing the splash's logo), the first frame, Play taking a touch, cold and warm (from
//     the service worker), against a plain WebGL page that fetches and draws the first
//     frame's images (the comparison from the medians of three more cold starts of each);
//   - the bytes of a whole first visit, counted on the wire by a relay in front of the
//     server: the page, the service worker's copy of the build and the music;
//   - frame times at the heavy moments (title intro, stage clear, stage select entrance),
//     against plain WebGL drawing quads;
//   - wasm heap and page memory along a journey.
// Run from the repository root after ./play.sh --web --no-serve (and a desktop build for
// the reference page's images):  node bench/web/figures.mjs
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { cpus, tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium, phonePage } from '../../tests/web/support/chromium.mjs';
import { Game, PLAY, leaveTitleWith, solveStageOne, waitUntil } from '../../tests/web/support/game.mjs';
import { ROOT, startSite } from '../../tests/web/support/site.mjs';
import { countingRelay } from '../../tests/web/support/byte-counter.mjs';
import { firstVisible, recordScreencast } from '../../tests/web/support/first-paint.mjs';
import { decodePng, downscale, encodePng } from '../../tests/web/support/images.mjs';
import { writeFileSync } from 'node:fs';

const RESOURCES = process.env.CORVANTA_RESOURCES || join(ROOT, 'build/resources');
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The title on screen: its line logged after the last stage began (since the load).
const titleShown = (game) => {
  const lines = game.since();
  const title = lines.findLastIndex((l) => l.includes('CURRENT LANG'));
  return title >= 0 && title > lines.findLastIndex((l) => l.includes('currently playing stage'));
};

// The mobile profile on a page; returns a counter of the bytes the network delivered.
async function mobileProfile(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: false });
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8),
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const bytes = { total: 0, fromWorker: 0, files: [] };
  const fromWorker = new Set();
  cdp.on('Network.responseReceived', (e) => {
    if (e.response.fromServiceWorker) fromWorker.add(e.requestId);
  });
  cdp.on('Network.loadingFinished', (e) => {
    if (fromWorker.has(e.requestId)) { bytes.fromWorker++; return; }
    bytes.total += e.encodedDataLength;
  });
  return { cdp, bytes };
}

// Notes, in the page's own clock, when the front end sets its first-frame and ready flags,
// and when the title first answers a tap (its "leaving" line).
function watchFlags() {
  const page = (window.corvanta = {});
  const at = (window.__flagsAt = {});
  const log = console.log.bind(console);
  console.log = (...args) => {
    if (!('leaving' in at) && String(args[0]).includes('Title: leaving')) at.leaving = performance.now();
    log(...args);
  };
  for (const flag of ['firstFrameDrawn', 'ready']) {
    let value = false;
    Object.defineProperty(page, flag, {
      get: () => value,
      set: (v) => {
        if (v && !value && !(flag in at)) at[flag] = performance.now();
        value = v;
      },
      configurable: true,
      enumerable: true,
    });
  }
}

// Frame intervals (ms) of the page over `ms`, from its animation frames.
async function frameTimes(page, ms) {
  return page.evaluate((ms) => new Promise((ok) => {
    const times = [];
    const start = performance.now();
    let last = start;
    const tick = (t) => {
      times.push(t - last);
      last = t;
      if (t - start < ms) requestAnimationFrame(tick);
      else ok(times.slice(1));
    };
    requestAnimationFrame(tick);
  }), ms);
}

const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))] : NaN;
};
const frameFigure = (xs) => ({ frames: xs.length, median: pct(xs, 50), p95: pct(xs, 95) });
const kb = (b) => `${(b / 1024).toFixed(0)} KB`;
const s = (ms) => `${(ms / 1000).toFixed(2)} s`;

// Taps Play every 100 ms from the first frame on until stage 1 starts (a new player's Play);
// the moment (page clock) of the tap the title answered: the last one sent before its
// "leaving" line (the stage itself starts only after the title's exit).
async function playTakesTouch(game) {
  const taps = [];
  for (let i = 0; i < 400; i++) {
    taps.push(await game.page.evaluate(() => performance.now()));
    await game.tap(...PLAY);
    await sleep(100);
    if (game.logged('currently playing stage 1')) {
      const leaving = await game.page.evaluate(() => window.__flagsAt.leaving);
      // (the tap before stage 1 was seen: how this was measured before the title's line)
      lastTapBeforeStage.push(taps[taps.length - 1]);
      return taps.filter((t) => t <= leaving).pop();
    }
  }
  return NaN;
}
const lastTapBeforeStage = [];

// The start of a cold visit as one strip of frames, every 0.25 s up to 2 s (docs/); white
// where the browser had painted nothing of the page yet.
function writeStrip(frames, file) {
  const w = 130, h = 281, moments = [250, 500, 750, 1000, 1250, 1500, 1750, 2000];
  const strip = { width: w * moments.length, height: h, data: Buffer.alloc(w * moments.length * h * 4, 255) };
  moments.forEach((t, k) => {
    const before = frames.filter((f) => f.at <= t).pop();
    if (!before) return;
    const small = downscale(decodePng(before.png), w, h);
    for (let y = 0; y < h; y++) small.data.copy(strip.data, (y * strip.width + k * w) * 4, y * w * 4, (y + 1) * w * 4);
  });
  writeFileSync(file, encodePng(strip));
}

async function memory(game) {
  const m = await game.page.metrics();
  const wasm = await game.page.evaluate(() => (window.Module && Module.HEAPU8 ? Module.HEAPU8.length : 0));
  return { wasmHeap: wasm, jsHeapUsed: m.JSHeapUsedSize };
}

// Cold first frames, each in a browser of its own under the mobile profile: the plain
// page's and the game's in turn, so that both meet the machine as it is; their medians
// make the comparison (one cold start of either moves by a tenth of a second or more).
const COLD_STARTS = 3;
async function coldFirstFrames(plainUrl, gameUrl) {
  const plain = { url: plainUrl, times: [], firstFrame: () => window.plainFirstFrame };
  const game = { url: gameUrl, times: [], watch: true, firstFrame: () => window.__flagsAt.firstFrameDrawn };
  for (let i = 0; i < COLD_STARTS; i++) {
    for (const start of [plain, game]) {
      const browser = await launchChromium();
      const page = await phonePage(browser);
      if (start.watch) await page.evaluateOnNewDocument(watchFlags);
      await mobileProfile(page);
      await page.goto(start.url, { waitUntil: 'load' });
      start.times.push(await (await page.waitForFunction(start.firstFrame, { timeout: 120_000 })).jsonValue());
      await browser.close();
    }
  }
  return { plain: pct(plain.times, 50), game: pct(game.times, 50), plainAll: plain.times, gameAll: game.times };
}

async function main() {
  const site = await startSite({ lifetime: 900 });
  const reference = mkdtempSync(join(tmpdir(), 'corvanta-plain-'));
  copyFileSync(join(ROOT, 'bench/web/plain.html'), join(reference, 'index.html'));
  for (const n of ['gradient.png', 'whitepixel.png', 'bmr-logo.png']) copyFileSync(join(RESOURCES, n), join(reference, n));
  const plainSite = await startSite({ lifetime: 900, root: reference });
  const out = { machine: `${cpus()[0].model}, ${cpus().length} threads; ${await chromiumVersion()}, SwiftShader WebGL` };
  try {
    // The plain page, cold.
    {
      const browser = await launchChromium();
      const page = await phonePage(browser);
      const { bytes } = await mobileProfile(page);
      await page.goto(plainSite.url, { waitUntil: 'load' });
      const t = await (await page.waitForFunction(() => window.plainFirstFrame, { timeout: 60_000 })).jsonValue();
      out.plain = { firstFrame: t, bytes: bytes.total };
      await page.goto(`${plainSite.url}?quads=400`);
      await sleep(1000);
      out.plain.frames400 = frameFigure(await frameTimes(page, 3000));
      await browser.close();
    }
    out.coldStarts = await coldFirstFrames(plainSite.url, site.url);
    // The game: a new player's cold visit, then the journey, then a repeat visit. A relay
    // in front of the server counts every byte the visit costs.
    const relay = await countingRelay(site.port);
    const browser = await launchChromium();
    const page = await phonePage(browser);
    await page.evaluateOnNewDocument(watchFlags);
    const { cdp, bytes } = await mobileProfile(page);
    const game = new Game(page);
    let screencast = await recordScreencast(page, cdp);
    await game.goto(relay.url, { waitForReady: false });
    await waitUntil('the first frame', () => page.evaluate(() => window.__flagsAt.firstFrameDrawn), { timeout: 120_000 });
    const bytesAtFirstFrame = bytes.total;
    const flags = await page.evaluate(() => window.__flagsAt);
    const touchAt = await playTakesTouch(game);
    let frames = await screencast.stop();
    if (process.env.CORVANTA_UPDATE_DOCS) writeStrip(frames, join(ROOT, 'docs/cold-start.png'));
    await sleep(3000);
    flags.ready = (await page.evaluate(() => window.__flagsAt)).ready;
    out.cold = { visible: firstVisible(frames), firstFrame: flags.firstFrameDrawn, ready: flags.ready,
      titleTakesTouch: touchAt, bytesBeforeFirstFrame: bytesAtFirstFrame };
    out.memory = { title: undefined, stage1: await memory(game) };
    // Stage clear: the two swipes, then the frames of the clear.
    const clear = frameTimes(page, 2500);
    await solveStageOne(game).catch(() => {});
    out.clearFrames = frameFigure(await clear);
    out.memory.stage2 = await memory(game);
    out.bytesAll = bytes.total;
    // Back on the title, then the stage select's entrance. Stage 2 is left first (back to
    // the stage select, then the title), or the reload would bring its puzzle back.
    for (let i = 0; i < 6 && !(await titleShown(game)); i++) {
      await page.evaluate(() => window.corvanta.backRequest());
      await sleep(1500);
    }
    await game.reload();
    await game.waitForLog('CURRENT LANG', 60_000);
    out.titleFrames = frameFigure(await frameTimes(page, 2000));
    out.memory.title = await memory(game);
    await leaveTitleWith(game, ...PLAY);
    out.selectFrames = frameFigure(await frameTimes(page, 2000));
    out.memory.stageSelect = await memory(game);
    // The whole first visit: once the service worker holds the build (the music with it).
    await waitUntil('the service worker', () => page.evaluate(() => !!navigator.serviceWorker.controller), { timeout: 120_000 });
    out.bytesWholeVisit = relay.bytes();
    // A repeat visit: the service worker serves the build.
    const before = bytes.total;
    await game.goto(relay.url, { waitForReady: false });
    await waitUntil('the first frame', () => page.evaluate(() => window.__flagsAt.firstFrameDrawn), { timeout: 60_000 });
    out.repeat = { firstFrame: await page.evaluate(() => window.__flagsAt.firstFrameDrawn), bytes: bytes.total - before };
    // A warm start of a new player: the build from the service worker, the storage empty.
    await page.evaluate(() => localStorage.clear());
    screencast = await recordScreencast(page, cdp);
    await game.goto(relay.url, { waitForReady: false });
    await waitUntil('the first frame', () => page.evaluate(() => window.__flagsAt.firstFrameDrawn), { timeout: 60_000 });
    out.warm = { firstFrame: await page.evaluate(() => window.__flagsAt.firstFrameDrawn), titleTakesTouch: await playTakesTouch(game) };
    frames = await screencast.stop();
    out.warm.visible = firstVisible(frames);
    await browser.close();
    await relay.close();
  } finally {
    await site.stop();
    await plainSite.stop();
    rmSync(reference, { recursive: true, force: true });
  }
  report(out);
}

async function chromiumVersion() {
  const b = await launchChromium();
  const v = await b.version();
  await b.close();
  return v;
}

function report(o) {
  const c = o.cold;
  const w = o.warm;
  const rows = [
    ['Something of the game visible (the splash\'s logo on screen)', s(c.visible), '<= 1.0 s', c.visible <= 1000],
    ['Bytes before the first frame (compressed)', kb(c.bytesBeforeFirstFrame), '<= 400 KB', c.bytesBeforeFirstFrame <= 400 * 1024],
    ['Bytes in all (cold visit and a first journey, page only)', kb(o.bytesAll), '', null],
    ['Bytes of a whole first visit (page, service worker, music; on the wire)', kb(o.bytesWholeVisit), '<= 600 KB', o.bytesWholeVisit <= 600 * 1024],
    ['First frame', s(c.firstFrame), '<= 1.8 s', c.firstFrame <= 1800],
    ['First frame of the plain WebGL page', s(o.plain.firstFrame), '', null],
    [`First frame, median of ${COLD_STARTS} more cold starts (${o.coldStarts.gameAll.map(s).join(', ')})`,
     s(o.coldStarts.game), '', null],
    [`Plain page's first frame, median of ${COLD_STARTS} cold starts in turn with those (${o.coldStarts.plainAll.map(s).join(', ')})`,
     s(o.coldStarts.plain), '', null],
    ['First frame against the plain page (the medians)', `${(o.coldStarts.game / o.coldStarts.plain).toFixed(2)} x`,
     '<= 1.3 x', o.coldStarts.game / o.coldStarts.plain <= 1.3],
    ['All images in (ready)', s(c.ready), '', null],
    ['Play takes a touch, cold', s(c.titleTakesTouch), '<= 4.5 s', c.titleTakesTouch <= 4500],
    ['Repeat visit, first frame (service worker)', s(o.repeat.firstFrame), '<= 0.5 s', o.repeat.firstFrame <= 500],
    ['Repeat visit, bytes from the network', kb(o.repeat.bytes), '', null],
    ['Warm start, something visible', s(w.visible), '', null],
    ['Warm start, Play takes a touch', s(w.titleTakesTouch), '<= 2.85 s', w.titleTakesTouch <= 2850],
    ['(the last tap before stage 1 was seen: cold, warm)', lastTapBeforeStage.map(s).join(', '), '', null],
  ];
  const frames = [
    ['Title intro', o.titleFrames], ['Stage clear', o.clearFrames], ['Stage select entrance', o.selectFrames],
    ['Plain WebGL, 400 quads', o.plain.frames400],
  ];
  console.log(`Machine: ${o.machine}`);
  console.log('\n| Figure | Measured | Goal | Met |\n|---|---|---|---|');
  for (const [name, value, goal, met] of rows) console.log(`| ${name} | ${value} | ${goal} | ${met === null ? '' : met ? 'yes' : 'no'} |`);
  console.log('\n| Frame times | Frames | Median | 95th percentile |\n|---|---|---|---|');
  for (const [name, f] of frames) console.log(`| ${name} | ${f.frames} | ${f.median.toFixed(1)} ms | ${f.p95.toFixed(1)} ms |`);
  console.log('\n| Memory | wasm heap | JS heap used |\n|---|---|---|');
  for (const [name, m] of Object.entries(o.memory)) console.log(`| ${name} | ${kb(m.wasmHeap)} | ${kb(m.jsHeapUsed)} |`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
