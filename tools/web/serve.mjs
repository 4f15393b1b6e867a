// A small static server for the browser game's site: the right MIME types (wasm among
// them), Brotli (or gzip, for browsers without it) for what compresses, long caching for files named by their content.
// With --scores it passes /scores/... on to the score service (/scores/v1/players to
// /v1/players), so the game finds its service on the site's own origin.
// Listens on 127.0.0.1 unless told otherwise.
//   node tools/web/serve.mjs [--root build-web/site] [--port 8080] [--host 127.0.0.1]
//                            [--scores http://127.0.0.1:PORT]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import {scoresProxy} from './scores-proxy.mjs';

const options = {root: 'build-web/site', port: '8080', host: '127.0.0.1', scores: ''};
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in options) || process.argv[i + 1] === undefined) {
    console.error(`serve: unknown option ${process.argv[i]} (use --root DIR, --port N, --host ADDR, --scores URL)`);
    process.exit(2);
  }
  options[key] = process.argv[i + 1];
}
const port = Number(options.port);
if (!Number.isInteger(port) || port < 1 || port > 65535) {
  console.error(`serve: --port must be a number from 1 to 65535, not ${options.port}`);
  process.exit(2);
}
let scores;
try {
  scores = scoresProxy(options.scores);
} catch (e) {
  console.error(`serve: ${e.message}`);
  process.exit(2);
}
const root = path.resolve(options.root);
if (!fs.existsSync(path.join(root, 'index.html'))) {
  console.error(`serve: no site in ${root} (build it with ./play.sh --web --no-serve)`);
  process.exit(1);
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.mp3': 'audio/mpeg',
  '.pack': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.webmanifest', '.svg', '.pack', '.txt']);
// Each file is compressed once per encoding and kept while it is unchanged.
const compressed = new Map();  // encoding + path -> {mtime, bytes}
const ENCODERS = {
  br: (bytes) => zlib.brotliCompressSync(bytes, {params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
  }}),
  gzip: (bytes) => zlib.gzipSync(bytes, {level: 9}),
};

// The encoding the browser accepts that compresses best, or null.
function encodingFor(acceptEncoding) {
  const accepted = (acceptEncoding || '').split(',').map((e) => e.trim().split(';')[0].toLowerCase());
  return Object.keys(ENCODERS).find((e) => accepted.includes(e)) || null;
}

function send(res, status, headers, body) {
  res.writeHead(status, headers);
  res.end(body);
}

const server = http.createServer((req, res) => {
  if (scores.handles(req.url)) return scores.forward(req, res);
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    return send(res, 405, {'Allow': 'GET, HEAD'}, '');
  }
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    return send(res, 400, {}, 'bad request\n');
  }
  if (pathname.endsWith('/')) pathname += 'index.html';
  const file = path.join(root, path.normalize(pathname));
  if (!file.startsWith(root + path.sep) || pathname.includes('\0')) return send(res, 403, {}, 'forbidden\n');
  fs.stat(file, (err, stat) => {
    if (err || !stat.isFile()) return send(res, 404, {'Content-Type': 'text/plain'}, 'not found\n');
    const ext = path.extname(file);
    const name = path.basename(file);
    const headers = {
      'Content-Type': TYPES[ext] || 'application/octet-stream',
      // Files named by their content never change; the page and the worker always might.
      'Cache-Control': /\.[0-9a-f]{12}\./.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    };
    const encoding = COMPRESSIBLE.has(ext) ? encodingFor(req.headers['accept-encoding']) : null;
    if (encoding) {
      const key = `${encoding} ${file}`;
      let entry = compressed.get(key);
      if (!entry || entry.mtime !== stat.mtimeMs) {
        entry = {mtime: stat.mtimeMs, bytes: ENCODERS[encoding](fs.readFileSync(file))};
        compressed.set(key, entry);
      }
      headers['Content-Encoding'] = encoding;
      headers['Vary'] = 'Accept-Encoding';
      headers['Content-Length'] = entry.bytes.length;
      return send(res, 200, headers, req.method === 'HEAD' ? '' : entry.bytes);
    }
    headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(file).pipe(res);
  });
});
server.on('error', (e) => {
  console.error(`serve: cannot listen on ${options.host}:${port}: ${e.message}`);
  process.exit(1);
});
// The site's files are compressed before the first request, as a host would at deployment:
// the slowest Brotli setting would otherwise hold up the first visit.
function compressAll(dir) {
  for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) compressAll(file);
    else if (entry.isFile() && COMPRESSIBLE.has(path.extname(file))) {
      const stat = fs.statSync(file);
      for (const [encoding, encode] of Object.entries(ENCODERS)) {
        compressed.set(`${encoding} ${file}`, {mtime: stat.mtimeMs, bytes: encode(fs.readFileSync(file))});
      }
    }
  }
}
compressAll(root);

server.listen(port, options.host, () => {
  const shown = options.host.includes(':') ? `[${options.host}]` : options.host;
  console.log(`serve: Corvanta on http://${shown}:${port}/ (from ${root}); Ctrl-C stops`);
  if (options.scores) console.log(`serve: /scores/ goes to the score service at ${scores.target}`);
});
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => server.close(() => process.exit(0)));
