// The site's JavaScript, shortened by terser: emscripten's glue (its names too: a quarter
// fewer bytes on the wire), marked for V8 to compile whole while it streams in, since the
// page runs most of it before the first frame; and the page's own inline script, whose
// comments stay in web/index.html for the reader.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Names other scripts use: the page sets up `Module` before the glue runs. Everything
// else the page needs it reads as a property of Module.
const RESERVED = ['Module'];

// Runs terser on `source`; `options` are its command-line options.
function terse(terser, source, options) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'corvanta-terser-'));
  try {
    const input = path.join(dir, 'in.js'), output = path.join(dir, 'out.js');
    fs.writeFileSync(input, source);
    // Debian's terser, like its emscripten, finds its modules through NODE_PATH
    // (scripts/play-web.sh sets it).
    execFileSync(terser, [input, ...options, '--output', output], {stdio: ['ignore', 'inherit', 'inherit']});
    return fs.readFileSync(output, 'utf8');
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

export function siteGlue(terser, jsPath) {
  const short = terse(terser, fs.readFileSync(jsPath, 'utf8'),
                      ['--compress', '--mangle', `reserved=${JSON.stringify(RESERVED)}`, '--toplevel']);
  return Buffer.from('//# allFunctionsCalledOnLoad\n' + short);
}

// The page with each inline <script> shortened (its own names stay inside its function).
export function pageWithShortScripts(terser, page) {
  return page.replace(/<script>([\s\S]*?)<\/script>/g,
                      (all, script) => `<script>${terse(terser, script, ['--compress', '--mangle']).trim()}</script>`);
}
