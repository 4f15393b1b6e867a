// Launches Debian's headless Chromium for the browser tests and figures: a fresh profile
// each time, WebGL through SwiftShader (no GPU here), and nothing that reaches the network
// on Chromium's own account (updates, sync, field trials, QUIC).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

// CORVANTA_CHROMIUM names the browser; otherwise the first chromium on PATH.
export function chromiumPath() {
  if (process.env.CORVANTA_CHROMIUM) return process.env.CORVANTA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this name
    }
  }
  throw new Error('Chromium not found: install Debian\'s chromium or set CORVANTA_CHROMIUM');
}

const QUIET_FLAGS = [
  '--enable-unsafe-swiftshader',
  '--use-angle=swiftshader',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-extensions',
  '--disable-domain-reliability',
  '--disable-breakpad',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-quic',
  '--metrics-recording-only',
  '--no-pings',
];

// lang: the browser's language list (e.g. 'zh-CN'); extraArgs: more switches.
export async function launchChromium({ lang = 'en-US', extraArgs = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'corvanta-chromium-'));
  const args = [...QUIET_FLAGS, `--lang=${lang}`, `--accept-lang=${lang}`, ...extraArgs];
  // Chromium's sandbox refuses to start as root; anywhere else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: profile,
    args,
    env: { ...process.env, LANGUAGE: lang.replace('-', '_'), LANG: `${lang.replace('-', '_')}.UTF-8` },
    protocolTimeout: 60_000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// A phone screen: 390 x 844 CSS pixels at pixel ratio 3, touch, mobile.
export const PHONE = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/124.0.0.0 Mobile Safari/537.36',
};

export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  return page;
}

// Ends a browser context made for one case: its pages first (a page still drawing frames
// can hold the context's disposal up for a long time on a small, busy machine), then the
// context. Teardown never fails a case that passed: a disposal that takes longer than
// `timeout` is reported and left to the browser's own end.
export async function closeContext(context, timeout = 20_000) {
  let timer;
  const late = new Promise((ok) => { timer = setTimeout(() => ok('late'), timeout); });
  const close = (async () => {
    for (const page of await context.pages()) await page.close({ runBeforeUnload: false }).catch(() => {});
    await context.close();
  })().catch((e) => `failed: ${e.message}`);
  const outcome = await Promise.race([close, late]);
  clearTimeout(timer);
  if (outcome) console.log(`# a browser context was not closed (${outcome}); the browser ends it when it closes`);
}
