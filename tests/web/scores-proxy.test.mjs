// The site's server passes /scores/... on to the score service: paths, methods, bodies and
// answers as they are, the browser's address in X-Forwarded-For, nothing cached, answers
// streamed, and JSON errors when there is no service or it is down. A small stand-in
// service on 127.0.0.1 answers with what it was asked.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { ROOT, freePort, startSite } from './support/site.mjs';
import { api } from './support/scores.mjs';

const root = mkdtempSync(join(tmpdir(), 'corvanta-proxy-site-'));
writeFileSync(join(root, 'index.html'), '<!DOCTYPE html><title>site</title>\n');

let service;          // the stand-in
let serviceUrl;
let site;             // serve.mjs --scores <the stand-in>
const asked = [];     // what the stand-in was asked
let releaseStream;    // ends the streamed answer of /v1/stream

before(async () => {
  service = createServer((req, res) => {
    let body = '';
    req.on('data', (d) => { body += d; });
    req.on('end', () => {
      asked.push({ method: req.method, url: req.url, headers: req.headers, body });
      if (req.url === '/v1/stream') {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.write('{"part":1,');
        new Promise((ok) => { releaseStream = ok; }).then(() => res.end('"done":true}'));
        return;
      }
      res.writeHead(req.url.startsWith('/v1/busy') ? 429 : 201, {
        'Content-Type': 'application/json',
        'Retry-After': '7',
        'Cache-Control': 'public, max-age=600',
      });
      res.end(JSON.stringify({ method: req.method, url: req.url }));
    });
  });
  await new Promise((ok) => service.listen(0, '127.0.0.1', ok));
  serviceUrl = `http://127.0.0.1:${service.address().port}`;
  site = await startSite({ root, scores: serviceUrl, lifetime: 120 });
});

after(async () => {
  releaseStream?.();
  await site?.stop();
  await new Promise((ok) => (service ? service.close(ok) : ok()));
  rmSync(root, { recursive: true, force: true });
});

const base = () => site.url.replace(/\/$/, '');

test('paths below /scores reach the service without the prefix, queries kept', async () => {
  const cases = [
    ['/scores/v1/players', '/v1/players'],
    ['/scores/v1/boards/taeasy?top=5', '/v1/boards/taeasy?top=5'],
    ['/scores', '/'],
    ['/scores?x=1', '/?x=1'],
  ];
  for (const [path, expected] of cases) {
    const r = await api(base(), 'GET', path);
    assert.equal(r.status, 201, path);
    assert.equal(r.json.url, expected, path);
  }
  // Only /scores itself and what lies below it: a file that merely starts so is the site's.
  const other = await api(base(), 'GET', '/scoresheet.html');
  assert.equal(other.status, 404);
  assert.equal(other.json, null, 'the site\'s own 404 is plain text');
});

test('a write goes through whole: method, body, token, type; X-Forwarded-For is the browser\'s', async () => {
  asked.length = 0;
  const body = JSON.stringify({ moves: '143131121320223230222332', key: 'k'.repeat(32), name: 'Änne 名前' });
  const r = await fetch(`${base()}/scores/v1/boards/taeasy/results`, {
    method: 'POST',
    body,
    headers: { 'Content-Type': 'application/json', Authorization: 'Bearer abc', 'X-Forwarded-For': '203.0.113.9' },
  });
  assert.equal(r.status, 201);
  const [seen] = asked;
  assert.equal(seen.method, 'POST');
  assert.equal(seen.url, '/v1/boards/taeasy/results');
  assert.equal(seen.body, body);
  assert.equal(seen.headers.authorization, 'Bearer abc');
  assert.equal(seen.headers['content-type'], 'application/json');
  // The forged entry is dropped: the service trusts this proxy's word alone.
  assert.equal(seen.headers['x-forwarded-for'], '127.0.0.1');
  assert.equal(seen.headers.host, new URL(serviceUrl).host);

  const put = await api(base(), 'PUT', '/scores/v1/players/me/name', { token: 't', body: { name: 'Ann' } });
  assert.equal(put.json.method, 'PUT');
});

test('answers keep their status and Retry-After and are never cached', async () => {
  const r = await api(base(), 'GET', '/scores/v1/busy');
  assert.equal(r.status, 429);
  assert.equal(r.headers.get('retry-after'), '7');
  assert.equal(r.headers.get('cache-control'), 'no-store');
});

test('an answer is streamed: its first part arrives before the service has finished', async () => {
  const r = await fetch(`${base()}/scores/v1/stream`, { signal: AbortSignal.timeout(10_000) });
  const reader = r.body.getReader();
  const first = new TextDecoder().decode((await reader.read()).value);
  assert.equal(first, '{"part":1,');
  releaseStream();
  let rest = '';
  for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) rest += new TextDecoder().decode(chunk.value);
  assert.deepEqual(JSON.parse(first + rest), { part: 1, done: true });
});

test('a service that is down answers 502 unavailable, as JSON', async (t) => {
  const port = await freePort();  // nothing listens there
  const down = await startSite({ root, scores: `http://127.0.0.1:${port}`, lifetime: 60 });
  t.after(() => down.stop());
  for (const method of ['GET', 'POST']) {
    const r = await api(down.url.replace(/\/$/, ''), method, '/scores/v1/players', method === 'POST' ? { body: {} } : {});
    assert.equal(r.status, 502);
    assert.equal(r.json.error, 'unavailable');
    assert.equal(typeof r.json.message, 'string');
    assert.equal(r.headers.get('cache-control'), 'no-store');
  }
});

test('without --scores, /scores answers 404 as JSON and the site still serves', async (t) => {
  const alone = await startSite({ root, lifetime: 60 });
  t.after(() => alone.stop());
  const r = await api(alone.url.replace(/\/$/, ''), 'POST', '/scores/v1/players', { body: {} });
  assert.equal(r.status, 404);
  assert.equal(r.json.error, 'not_found');
  assert.equal((await fetch(alone.url)).status, 200);
});

test('a --scores value that is no http:// address is refused with a message', () => {
  for (const bad of ['127.0.0.1:9000', 'https://127.0.0.1:9000', 'ftp://x', 'http://x/?q=1']) {
    const r = spawnSync(process.execPath, [join(ROOT, 'tools/web/serve.mjs'), '--root', root, '--port', '1',
      '--scores', bad], { encoding: 'utf8', timeout: 10_000 });
    assert.equal(r.status, 2, bad);
    assert.match(r.stderr, /--scores needs an http:\/\/ address/, bad);
  }
});
