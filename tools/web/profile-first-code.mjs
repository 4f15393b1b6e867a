// Finds the code the game runs before its title can open, and writes it to
// web/first-code.txt: the functions the site keeps in its first module (split-code.mjs).
// Run it again when the browser test "the first screens run no code of the rest" says so.
//
//   ./play.sh --web --no-serve                                   (the site and its build)
//   cmake --build build-web --target corvanta_profile_site       (the instrumented site)
//   (cd tests/web && npm ci)                                     (the browser driver)
//   node tools/web/profile-first-code.mjs
//
// Starts the instrumented site in headless Chromium a few ways (a new player on a phone, a
// returning one in Japanese, a wide window in Chinese with the colour symbols, straight
// into the daily puzzle), each time holding the rest of the images back until the splash
// has played to its end and the player has touched the screen. When they come, the page
// writes which functions have run; wasm-split merges those profiles and keeps every
// function any start ran.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {PHONE as PHONE_SCREEN, closeContext, launchChromium} from '../../tests/web/support/chromium.mjs';
import {startSite} from '../../tests/web/support/site.mjs';
import {nameHash, namesKeptByProfile} from './split-code.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = path.join(ROOT, 'build-web/profile-site');
const MODULE = path.join(ROOT, 'build-web/corvanta.wasm.orig');
const OUT = path.join(ROOT, 'web/first-code.txt');
const WASM_SPLIT = process.env.WASM_SPLIT || 'wasm-split';

const PHONE = PHONE_SCREEN.viewport;
const WIDE = {width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false};
const STARTS = [
  {what: 'a new player on a phone', viewport: PHONE, query: ''},
  {what: 'the same player back, in Japanese', viewport: PHONE, query: '?lang=ja', again: true},
  {what: 'a wide window, in Chinese, with the colour symbols', viewport: WIDE, query: '?lang=zh&symbols=1'},
  {what: 'straight into the daily puzzle', viewport: PHONE, query: '?daily'},
];

// In the page: the rest of the images are held back until the profiler lets them go; just
// before they come in, the page keeps the profile of every function run so far
// (wasm-split's __write_profile).
function holdRestAndProfile() {
  const realFetch = window.fetch;
  let release;
  const released = new Promise((ok) => { release = ok; });
  window.corvantaReleaseRest = () => release();
  window.fetch = function (input, init) {
    const url = String((input && input.url) || input);
    const answer = realFetch.call(this, input, init);
    if (!/\/rest\.[0-9a-f]+\.pack$/.test(new URL(url, location.href).pathname)) return answer;
    return Promise.all([answer, released]).then(([response]) => {
      const code = window.Module.asm;
      const memory = Object.values(code).find((v) => v instanceof WebAssembly.Memory);
      const size = code.__write_profile(0, 0);
      const at = window.Module._malloc(size);
      code.__write_profile(at, size);
      window.corvantaProfile = Array.from(new Uint8Array(memory.buffer, at, size));
      return response;
    });
  };
}

// One start: the splash plays to its end and waits, meanwhile the player taps and presses
// a key (which the front end keeps from the game until the rest has come) and the screen
// changes its size (a phone's address bar going away).
async function profileOf(context, url, start) {
  const page = await context.newPage();
  await page.setViewport(start.viewport);
  await page.evaluateOnNewDocument(holdRestAndProfile);
  await page.goto(url + start.query);
  await page.waitForFunction(() => window.corvanta && window.corvanta.firstFrameDrawn, {timeout: 60_000});
  await new Promise((ok) => setTimeout(ok, 1600));
  const {width, height} = start.viewport;
  if (start.viewport.hasTouch) await page.touchscreen.tap(width / 2, height / 2);
  else await page.mouse.click(width / 2, height / 2);
  await page.keyboard.press('ArrowDown');
  await page.setViewport({...start.viewport, height: height - 56});
  await new Promise((ok) => setTimeout(ok, 300));
  await page.evaluate(() => window.corvantaReleaseRest());
  await page.waitForFunction(() => window.corvantaProfile, {timeout: 60_000});
  const bytes = Buffer.from(await page.evaluate(() => window.corvantaProfile));
  await page.close();
  return bytes;
}

if (!fs.existsSync(path.join(SITE, 'index.html')) || !fs.existsSync(MODULE)) {
  console.error('profile-first-code: build the site first: ./play.sh --web --no-serve, then ' +
                'cmake --build build-web --target corvanta_profile_site');
  process.exit(1);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'corvanta-profile-'));
const site = await startSite({root: SITE});
const browser = await launchChromium();
const profiles = [];
try {
  let context = null;
  for (const start of STARTS) {
    if (!start.again || !context) {
      if (context) await closeContext(context);
      context = await browser.createBrowserContext();
    }
    const file = path.join(work, `start-${profiles.length}.data`);
    fs.writeFileSync(file, await profileOf(context, site.url, start));
    profiles.push(file);
    console.log(`profile-first-code: ${start.what}: profiled`);
  }
  if (context) await closeContext(context);
} finally {
  await browser.close();
  await site.stop();
}
const merged = path.join(work, 'merged.data');
execFileSync(WASM_SPLIT, ['--merge-profiles', ...profiles, '-o', merged]);
const kept = namesKeptByProfile(WASM_SPLIT, MODULE, merged);
const hashes = [...new Set(kept.map(nameHash))].sort();
fs.writeFileSync(OUT, '# The functions the first module keeps: the first 16 hex digits of the SHA-256 of each\n' +
                      '# name as wasm-split spells it. Written by tools/web/profile-first-code.mjs.\n' +
                      hashes.join('\n') + '\n');
fs.rmSync(work, {recursive: true, force: true});
console.log(`profile-first-code: ${hashes.length} functions first; written to ${path.relative(ROOT, OUT)}`);
