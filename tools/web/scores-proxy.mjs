// The score service behind the site: requests for /scores/... go to the service as /...,
// streamed both ways, with X-Forwarded-For set to the browser's address (the service
// trusts it from this proxy alone: its --trusted-proxy) and nothing cached on the way.
// With no service configured, or when it cannot be reached, the answer is JSON like the
// service's own errors.
import http from 'node:http';

const PREFIX = '/scores';
// Headers of one connection, not of the request: never passed on.
const HOP_BY_HOP = new Set(['connection', 'keep-alive', 'proxy-authenticate', 'proxy-authorization', 'te',
  'trailer', 'transfer-encoding', 'upgrade', 'proxy-connection']);
// How long the service may take to start its answer.
const ANSWER_TIMEOUT_MS = 30_000;

function json(res, status, body) {
  if (res.headersSent) return res.destroy();
  const text = JSON.stringify(body) + '\n';
  res.writeHead(status, {
    'Content-Type': 'application/json',
    'Content-Length': Buffer.byteLength(text),
    'Cache-Control': 'no-store',
  });
  res.end(text);
}

// The peer's address as the service knows addresses: IPv4 without its IPv6 mapping.
export function peerAddress(socket) {
  const address = socket.remoteAddress || '';
  return address.startsWith('::ffff:') && address.includes('.') ? address.slice(7) : address;
}

// The path below /scores for a request's URL, or null when it is not the service's.
export function servicePath(url) {
  if (typeof url !== 'string' || !url.startsWith(PREFIX)) return null;
  const rest = url.slice(PREFIX.length);
  if (rest === '' || rest.startsWith('?')) return '/' + rest;
  return rest.startsWith('/') ? rest : null;
}

function forwardedHeaders(req, target) {
  const headers = {};
  const listed = new Set(String(req.headers.connection || '').split(',').map((h) => h.trim().toLowerCase()));
  for (const [name, value] of Object.entries(req.headers)) {
    if (HOP_BY_HOP.has(name) || listed.has(name) || name === 'host' || name === 'x-forwarded-for') continue;
    headers[name] = value;
  }
  headers.host = target.host;
  headers['x-forwarded-for'] = peerAddress(req.socket);
  return headers;
}

function answerHeaders(upstream) {
  const headers = {};
  const listed = new Set(String(upstream.headers.connection || '').split(',').map((h) => h.trim().toLowerCase()));
  for (const [name, value] of Object.entries(upstream.headers)) {
    if (HOP_BY_HOP.has(name) || listed.has(name)) continue;
    headers[name] = value;
  }
  headers['cache-control'] = 'no-store';
  return headers;
}

// `address`: the service's http:// address (a path below it is kept as a prefix), or ''
// for none. Throws with a message for an address that is no http:// URL.
export function scoresProxy(address) {
  let target = null;
  if (address) {
    try {
      target = new URL(address);
    } catch {
      throw new Error(`--scores needs an http:// address, not ${address}`);
    }
    if (target.protocol !== 'http:' || target.search || target.hash) {
      throw new Error(`--scores needs an http:// address without query, not ${address}`);
    }
  }
  const base = target ? target.pathname.replace(/\/+$/, '') : '';

  return {
    target: target ? target.origin + base : null,
    handles: (url) => servicePath(url) !== null,

    forward(req, res) {
      if (!target) {
        return json(res, 404, {error: 'not_found', message: 'This site has no score service.'});
      }
      const upstream = http.request({
        protocol: target.protocol,
        hostname: target.hostname,
        port: target.port || 80,
        method: req.method,
        path: base + servicePath(req.url),
        headers: forwardedHeaders(req, target),
        timeout: ANSWER_TIMEOUT_MS,
      });
      const unavailable = (why) => {
        upstream.destroy();
        json(res, 502, {error: 'unavailable', message: `The score service cannot be reached (${why}).`});
      };
      upstream.on('timeout', () => unavailable('no answer in time'));
      upstream.on('error', (e) => unavailable(e.code || e.message));
      upstream.on('response', (answer) => {
        res.writeHead(answer.statusCode, answerHeaders(answer));
        answer.pipe(res);
        answer.on('error', () => res.destroy());
      });
      // A browser that goes away takes its request with it.
      res.on('close', () => {
        if (!res.writableFinished) upstream.destroy();
      });
      req.pipe(upstream);
    },
  };
}
