// The desktop build's offscreen render of a screen, at the phone's size in CSS pixels.
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { ROOT } from './site.mjs';

const run = promisify(execFile);
export const DESKTOP = process.env.CORVANTA_DESKTOP || join(ROOT, 'build/corvanta');
const cache = new Map();
// The renders of this test process, removed when it ends.
const renders = mkdtempSync(join(tmpdir(), 'corvanta-desktop-renders-'));
process.on('exit', () => rmSync(renders, { recursive: true, force: true }));

// { scene } or { mode, stage }, run for `frames` frames of 1/60 s; resolves to a PNG path.
// `seed` fixes the random generator (the game draws its background colour from it);
// without one the run seeds from the clock.
export async function desktopRender({ scene, mode, stage, frames = 1, lang = 'en', size = '390x844', seed }) {
  const key = JSON.stringify({ scene, mode, stage, frames, lang, size, seed });
  if (cache.has(key)) return cache.get(key);
  if (!existsSync(DESKTOP)) throw new Error(`no desktop build at ${DESKTOP} (cmake --build build)`);
  const dir = mkdtempSync(join(tmpdir(), 'corvanta-desktop-'));
  const out = join(renders, `render-${cache.size}.png`);
  const args = ['--offscreen', '--mute', '--window', size, '--lang', lang, '--frames', String(frames),
    '--data-dir', dir, '--screenshot', out];
  if (scene) args.push('--scene', scene);
  if (mode) args.push('--mode', mode, '--stage', String(stage || 1));
  if (seed !== undefined) args.push('--seed', String(seed));
  try {
    await run(DESKTOP, args, { timeout: 60_000 });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  cache.set(key, out);
  return out;
}
