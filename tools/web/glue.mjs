// The game's JavaScript glue as the site serves it: emscripten's output with its names
// shortened by terser (a quarter fewer bytes on the wire), marked for V8 to compile whole
// while it streams in, since the page runs most of it before the first frame.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Names other scripts use: the page sets up `Module` before the glue runs. Everything
// else the page needs it reads as a property of Module.
const RESERVED = ['Module'];

export function siteGlue(terser, jsPath) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'corvanta-glue-'));
  try {
    const out = path.join(dir, 'glue.js');
    // Debian's terser, like its emscripten, finds its modules through NODE_PATH
    // (scripts/play-web.sh sets it).
    execFileSync(terser, [jsPath, '--compress', '--mangle', `reserved=${JSON.stringify(RESERVED)}`, '--toplevel',
                          '--output', out], {stdio: ['ignore', 'inherit', 'inherit']});
    return Buffer.concat([Buffer.from('//# allFunctionsCalledOnLoad\n'), fs.readFileSync(out)]);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}
