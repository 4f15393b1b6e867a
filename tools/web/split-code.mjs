// Splits the game's WebAssembly module in two with binaryen's wasm-split: the code the
// first screens run (kept in the module the page fetches first) and the rest (fetched
// behind it, while the splash plays). Which functions stay first is kept in
// web/first-code.txt as short hashes of their names, written by profile-first-code.mjs
// from the functions a real start in the browser called.
import {createHash} from 'node:crypto';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// The features emscripten's module uses; wasm-split refuses the module without them.
const FEATURES = ['--enable-bulk-memory', '--enable-sign-ext', '--enable-mutable-globals'];

// A function's entry in web/first-code.txt: the first 16 hex digits of its name's SHA-256.
export const nameHash = (name) => createHash('sha256').update(name).digest('hex').slice(0, 16);

export function readHashes(file) {
  const hashes = new Set();
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const entry = line.trim();
    if (/^[0-9a-f]{16}$/.test(entry)) hashes.add(entry);
  }
  return hashes;
}

// wasm-split -v names the functions it keeps and splits out, in its own escaped form (no
// commas or spaces inside a name), after "Keeping functions: " and "Splitting out functions: ".
function listed(output, heading) {
  const line = output.split('\n').find((l) => l.startsWith(heading));
  if (!line) return [];
  return line.slice(heading.length).split(', ').map((n) => n.trim()).filter((n) => n);
}

// One run of wasm-split that picks the first functions by `selection` (--keep-funcs=@FILE
// or --profile=FILE) and writes the two parts; returns what -v printed.
function runSplit(wasmSplit, module, selection, primary, rest) {
  return execFileSync(wasmSplit, [...FEATURES, module, selection, '-o1', primary, '-o2', rest,
                                  '--placeholder-namespace=placeholder', '--import-namespace=primary', '-v'],
                      {encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 64 << 20});
}

function inTemp(work) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'corvanta-split-'));
  try {
    return work(dir);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// What wasm-split -v prints for `selection`, the two parts thrown away.
const splitOutput = (wasmSplit, module, selection) => inTemp((dir) =>
  runSplit(wasmSplit, module, selection, path.join(dir, 'a.wasm'), path.join(dir, 'b.wasm')));

// Every function name of a module, as wasm-split spells them.
export function functionNames(wasmSplit, module) {
  return inTemp((dir) => {
    const none = path.join(dir, 'none.txt');
    fs.writeFileSync(none, '');
    return listed(splitOutput(wasmSplit, module, `--keep-funcs=@${none}`), 'Splitting out functions: ');
  });
}

// The names wasm-split keeps in the first module when it splits by a profile.
export function namesKeptByProfile(wasmSplit, module, profile) {
  return listed(splitOutput(wasmSplit, module, `--profile=${profile}`), 'Keeping functions: ');
}

// Splits `module` into `primary` and `rest`, keeping first the functions whose name hashes
// are in `hashes`. Returns how many functions each part has.
export function splitModule(wasmSplit, module, hashes, primary, rest) {
  const names = functionNames(wasmSplit, module);
  const keep = names.filter((n) => hashes.has(nameHash(n)));
  inTemp((dir) => {
    const list = path.join(dir, 'keep.txt');
    fs.writeFileSync(list, keep.join('\n') + '\n');
    runSplit(wasmSplit, module, `--keep-funcs=@${list}`, primary, rest);
  });
  return {first: keep.length, rest: names.length - keep.length};
}
