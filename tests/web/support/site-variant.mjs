// Another site from the same build, written by tools/web/build-site.mjs into a folder of its
// own: e.g. the site built with --scores off, as ./play.sh --web --no-scores writes it.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ROOT, SITE } from './site.mjs';

export function buildSiteVariant(extraArgs) {
  const out = mkdtempSync(join(tmpdir(), 'corvanta-site-'));
  // The page's settings, its script shortened or not: {version:"1.0.1",...} or {"version":...}.
  const version = /"?version"?:"([^"]*)"/.exec(readFileSync(join(SITE, 'index.html'), 'utf8'))[1];
  const tool = (name) => execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
  const small = join(ROOT, 'build-release/web-resources');
  execFileSync(process.execPath, [join(ROOT, 'tools/web/build-site.mjs'),
    '--wasm-js', join(ROOT, 'build-web/corvanta.js'),
    '--resources', join(ROOT, 'build-release/resources'),
    ...(existsSync(small) ? ['--small', small] : []),
    '--web', join(ROOT, 'web'),
    '--icon', join(ROOT, 'resources/icon/corvanta.svg'),
    '--logo', join(ROOT, 'resources/images/bmr-logo.svg'),
    '--rsvg', tool('rsvg-convert'), '--terser', tool('terser'),
    '--version', version, '--out', out, ...extraArgs], { stdio: 'pipe' });
  return out;
}
