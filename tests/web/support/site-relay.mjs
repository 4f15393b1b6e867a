// An HTTP relay in front of the site, for service-worker tests: it can go offline (every
// request refused), hold back the answers to some paths until released (a worker stays
// installing while its files do not come), and serve another text for a path (a new
// build's worker).
import http from 'node:http';

export async function siteRelay(targetPort) {
  let offline = false;
  let holding = null;       // a RegExp of paths whose answers wait
  let waiting = [];
  const replaced = new Map();  // path -> text served instead
  const server = http.createServer((req, res) => {
    if (offline) return req.socket.destroy();
    const path = new URL(req.url, 'http://x').pathname;
    if (replaced.has(path)) {
      res.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-cache' });
      return res.end(replaced.get(path));
    }
    const forward = () => {
      if (offline) return req.socket.destroy();
      const upstream = http.request({ host: '127.0.0.1', port: targetPort, path: req.url, method: req.method,
        headers: req.headers }, (answer) => {
        res.writeHead(answer.statusCode, answer.headers);
        answer.pipe(res);
      });
      upstream.on('error', () => req.socket.destroy());
      req.pipe(upstream);
    };
    if (holding && holding.test(path)) waiting.push(forward);
    else forward();
  });
  server.keepAliveTimeout = 1;
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    setOffline(v) { offline = v; },
    hold(pattern) { holding = pattern; },
    release() {
      holding = null;
      const go = waiting;
      waiting = [];
      go.forEach((f) => f());
    },
    heldCount: () => waiting.length,
    replace(path, text) { replaced.set(path, text); },
    close: () => new Promise((ok) => { server.closeAllConnections?.(); server.close(ok); }),
  };
}
