// Writes the browser game's static site:
//   index.html                 the page (web/index.html with this build's settings)
//   corvanta.<hash>.js/.wasm   the game: its glue and the code its first screens run
//   corvanta-rest.<hash>.wasm  the rest of its code, fetched while the splash plays
//   first.<hash>.pack          stages and the images of the first screen
//   rest.<hash>.pack           every other image and the pages, fetched after the first frame
//   *.mp3, *.html              sounds and pages, fetched by name
//   manifest.webmanifest, icons/*.png, sw.js (caches every file above, by build)
// Usage: node build-site.mjs --wasm-js build-web/corvanta.js --resources DIR --web web/
//        --icon resources/icon/corvanta.svg --logo resources/images/bmr-logo.svg
//        --rsvg /usr/bin/rsvg-convert --version V --out build-web/site [--small DIR]
//        [--scores on|off] [--wasm-split /usr/bin/wasm-split --first-code web/first-code.txt]
//        [--instrumented on] [--terser /usr/bin/terser]
// --scores off: the site has no score service beside it; its page never asks for one.
// --terser shortens the glue and the page's script (minify.mjs); without it they are served as
// emscripten and web/index.html have them.
// --small names a folder of lighter copies (palette PNGs, mono MP3s) taken in place of the
// resources of the same name.
// --wasm-split with --first-code splits the module emscripten left beside the glue
// (corvanta.wasm.orig) into the first code and the rest (split-code.mjs); without them the
// site has the module whole. --instrumented on takes wasm-split's instrumented module
// (corvanta.wasm), whole: profile-first-code.mjs builds such a site to see what a start runs.
import {createHash} from 'node:crypto';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {pageWithShortScripts, siteGlue} from './minify.mjs';
import {pack} from './pack.mjs';
import {storedPng} from './png-stored.mjs';
import {readHashes, splitModule} from './split-code.mjs';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const k of ['wasm-js', 'resources', 'web', 'icon', 'logo', 'rsvg', 'version', 'out']) {
  if (!args[k]) {
    console.error(`build-site: --${k} is missing`);
    process.exit(2);
  }
}
if (!fs.existsSync(args.resources) || !fs.statSync(args.resources).isDirectory()) {
  console.error(`build-site: no resources at ${args.resources} (build the desktop's corvanta_resources first)`);
  process.exit(1);
}

// Images the first screen (the splash) draws, their pixels stored uncompressed (png-stored.mjs);
// everything else may come after the first frame.
const FIRST_IMAGES = new Set(['whitepixel.png', 'gradient.png', 'bmr-logo.png']);
// The sizes phones and browsers ask for: Android's 192 and 512 (also maskable), Apple's 180.
const ICONS = [
  {size: 192, name: 'icon-192.png', purpose: 'any'},
  {size: 512, name: 'icon-512.png', purpose: 'any'},
  {size: 512, name: 'icon-maskable-512.png', purpose: 'maskable', padding: 0.1},
  {size: 180, name: 'apple-touch-icon.png', padding: 0.04},  // Apple rounds it: no transparent corners
  {size: 32, name: 'favicon-32.png'},
];
const THEME = '#43284b';  // the icon's slab

const out = args.out;
fs.rmSync(out, {recursive: true, force: true});
fs.mkdirSync(path.join(out, 'icons'), {recursive: true});

const hash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const written = [];  // every file of the site but sw.js, for the service worker
function write(name, bytes) {
  fs.writeFileSync(path.join(out, name), bytes);
  written.push(name);
}
function hashed(stem, ext, bytes) {
  const name = `${stem}.${hash(bytes)}${ext}`;
  write(name, bytes);
  return name;
}

// The game.
const jsPath = args['wasm-js'];
const wasmPath = jsPath.replace(/\.js$/, '.wasm');
// Emscripten's split-module build leaves the module itself as .orig and an instrumented
// copy under the usual name.
const wholePath = args.instrumented !== 'on' && fs.existsSync(wasmPath + '.orig') ? wasmPath + '.orig' : wasmPath;
let wasmName, restCodeName = '';
if (args['wasm-split'] && args['first-code'] && args.instrumented !== 'on') {
  const dir = fs.mkdtempSync(path.join(out, '.split-'));
  const primary = path.join(dir, 'first.wasm'), rest = path.join(dir, 'rest.wasm');
  const parts = splitModule(args['wasm-split'], wholePath, readHashes(args['first-code']), primary, rest);
  wasmName = hashed('corvanta', '.wasm', fs.readFileSync(primary));
  restCodeName = hashed('corvanta-rest', '.wasm', fs.readFileSync(rest));
  fs.rmSync(dir, {recursive: true, force: true});
  console.log(`build-site: the module split into ${parts.first} functions first and ${parts.rest} after`);
} else {
  wasmName = hashed('corvanta', '.wasm', fs.readFileSync(wholePath));
}
const jsName = hashed('corvanta', '.js', args.terser ? siteGlue(args.terser, jsPath) : fs.readFileSync(jsPath));

// Resources.
const first = [], rest = [], sounds = [];
const assets = {};  // the game's name of a sound -> its file on the site
for (const name of fs.readdirSync(args.resources).sort()) {
  const file = path.join(args.resources, name);
  if (!fs.statSync(file).isFile()) continue;
  const small = args.small && path.join(args.small, name);
  const bytes = fs.readFileSync(small && fs.existsSync(small) ? small : file);
  if (name.endsWith('.mp3')) {
    assets[name] = hashed(name.replace(/\.mp3$/, ''), '.mp3', bytes);
    if (!/bgm/.test(name)) sounds.push(name);
  } else if (FIRST_IMAGES.has(name)) {
    first.push({name, bytes: storedPng(bytes)});
  } else if (name.endsWith('.png')) {
    rest.push({name, bytes});
  } else if (name.endsWith('.html')) {
    // The site's pages: files of their own, and in the rest pack so that the game knows
    // they are there (the settings open them once the title is up).
    write(name, bytes);
    rest.push({name, bytes});
  } else {
    first.push({name, bytes});
  }
}
const firstName = hashed('first', '.pack', pack(first));
const restName = hashed('rest', '.pack', pack(rest));

// Icons, drawn from the game's SVG icon.
const svg = fs.readFileSync(args.icon, 'utf8');
for (const icon of ICONS) {
  let source = args.icon;
  if (icon.padding) {
    // Maskable icons keep their picture inside the safe circle: the icon shrunk on the theme colour.
    const inner = svg.replace(/<\?xml[^>]*>/, '');
    const m = /viewBox="([^"]+)"/.exec(svg);
    const w = /<svg[^>]*\swidth="([\d.]+)/.exec(svg), h = /<svg[^>]*\sheight="([\d.]+)/.exec(svg);
    const vb = m ? m[1].split(/[\s,]+/).map(Number) : [0, 0, w ? +w[1] : 256, h ? +h[1] : 256];
    const pad = vb[2] * icon.padding;
    const wrapped = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="${vb[0] - pad} ${vb[1] - pad} ${vb[2] + 2 * pad} ${vb[3] + 2 * pad}">` +
      `<rect x="${vb[0] - pad}" y="${vb[1] - pad}" width="${vb[2] + 2 * pad}" height="${vb[3] + 2 * pad}" fill="${THEME}"/>` +
      `<svg x="${vb[0]}" y="${vb[1]}" width="${vb[2]}" height="${vb[3]}" viewBox="${vb.join(' ')}">${inner.replace(/^\s*<svg[^>]*>/, '').replace(/<\/svg>\s*$/, '')}</svg></svg>`;
    source = path.join(out, 'icons', '.maskable.svg');
    fs.writeFileSync(source, wrapped);
  }
  const target = path.join(out, 'icons', icon.name);
  execFileSync(args.rsvg, ['--format=png', `--width=${icon.size}`, `--height=${icon.size}`, `--output=${target}`, source]);
  if (icon.padding) fs.rmSync(source);
  written.push(`icons/${icon.name}`);
}

const manifest = {
  name: 'Corvanta',
  short_name: 'Corvanta',
  description: 'A sliding-colour puzzle game',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'any',
  background_color: THEME,
  theme_color: THEME,
  icons: ICONS.filter((i) => i.purpose).map((i) => ({src: `icons/${i.name}`, sizes: `${i.size}x${i.size}`, type: 'image/png', purpose: i.purpose})),
};
// Crawlers may read every page.
write('robots.txt', Buffer.from('User-agent: *\nAllow: /\n'));
write('manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 2) + '\n'));

// The page, with this build's settings.
const config = {
  version: args.version,
  js: jsName,
  wasm: wasmName,
  restCode: restCodeName,
  first: firstName,
  rest: restName,
  sounds: sounds.join(','),
  assets,
  scores: args.scores !== 'off',
};
let page = fs.readFileSync(path.join(args.web, 'index.html'), 'utf8');
// The first frame needs the code and the first pack: the browser fetches all three at once,
// from the head, instead of the wasm only once the JavaScript has run. The wasm and the pack
// are fetched with fetch() (CORS mode, same-origin credentials), which `crossorigin` matches.
const preload = [
  `<link rel="preload" href="${wasmName}" as="fetch" crossorigin>`,
  `<link rel="preload" href="${jsName}" as="script">`,
  `<link rel="preload" href="${firstName}" as="fetch" crossorigin>`,
].join('\n');
page = page.replace('/*@CONFIG@*/{}', JSON.stringify(config)).replace(/@THEME@/g, THEME)
           .replace('<!--@PRELOAD@-->', preload).replace('<!--@SPLASH@-->', splashLogo(args.logo));
if (args.terser) page = pageWithShortScripts(args.terser, page);
write('index.html', Buffer.from(page));

// The splash's logo, inline in the page so that it shows before anything else has come: the
// game's own SVG without its comments, scaled by its viewBox, its text in Liberation Sans or the fonts of the same
// metrics that phones have.
function splashLogo(file) {
  return fs.readFileSync(file, 'utf8').replace(/<\?xml[^>]*>/, '').replace(/<!--[\s\S]*?-->/g, '')
    .replace(/<svg([^>]*)\swidth="([\d.]+)"\s+height="([\d.]+)"/, (all, rest, w, h) =>
      /viewBox/.test(all) ? all : `<svg${rest} width="${w}" height="${h}" viewBox="0 0 ${w} ${h}"`)
    .replace(/font-family="Liberation Sans"/g, 'font-family="Liberation Sans, Arial, Helvetica, sans-serif"')
    .replace(/>\s+</g, '><').trim();
}

// The service worker: its cache is named after the content of every file, so a new
// build fills a new cache and the old one goes once the new worker takes over.
const files = ['./', ...written.filter((f) => f !== 'index.html')];
const build = createHash('sha256');
for (const f of written.sort()) build.update(f).update(fs.readFileSync(path.join(out, f)));
let worker = fs.readFileSync(path.join(args.web, 'sw.js'), 'utf8');
worker = worker.replace("'@BUILD@'", JSON.stringify(build.digest('hex').slice(0, 16)))
               .replace("'@INDEX@'", JSON.stringify(createHash('sha256').update(fs.readFileSync(path.join(out, 'index.html'))).digest('hex')))
               .replace('[/*@FILES@*/]', JSON.stringify(files));
fs.writeFileSync(path.join(out, 'sw.js'), worker);

const size = (f) => fs.statSync(path.join(out, f)).size;
console.log(`build-site: ${written.length + 1} files in ${out}; first frame needs ${jsName} (${size(jsName)} B), ` +
            `${wasmName} (${size(wasmName)} B), ${firstName} (${size(firstName)} B)` +
            (restCodeName ? `; the title also ${restCodeName} (${size(restCodeName)} B)` : ''));
