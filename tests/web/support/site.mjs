// The built site (build-web/site/) served by the project's own static server on 127.0.0.1,
// on a port picked here. The server is ended by stop(), and by itself after `lifetime`
// seconds (coreutils' timeout) should a test run die without stopping it.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer, connect } from 'node:net';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const SITE = process.env.CORVANTA_SITE || join(ROOT, 'build-web/site');
const SERVER = join(ROOT, 'tools/web/serve.mjs');

export function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

function accepts(port) {
  return new Promise((ok) => {
    const c = connect(port, '127.0.0.1');
    c.once('connect', () => { c.destroy(); ok(true); });
    c.once('error', () => ok(false));
  });
}

// root: the folder to serve (the built site by default); scores: the score service's
// address, which the server passes /scores/... on to.
export async function startSite({ lifetime = 600, root = SITE, scores = '' } = {}) {
  if (!existsSync(join(root, 'index.html')))
    throw new Error(`no site in ${root}: build it with ./play.sh --web --no-serve`);
  const port = await freePort();
  const child = spawn('timeout', [String(lifetime), process.execPath, SERVER,
    '--root', root, '--host', '127.0.0.1', '--port', String(port), ...(scores ? ['--scores', scores] : [])],
  { stdio: ['ignore', 'pipe', 'pipe'], detached: true });  // a process group of its own
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  const ended = new Promise((ok) => child.once('exit', ok));
  for (let i = 0; i < 100 && !(await accepts(port)); i++) {
    if (child.exitCode !== null) throw new Error(`the static server ended: ${output}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
  if (!(await accepts(port))) {
    process.kill(-child.pid, 'SIGKILL');
    throw new Error(`the static server did not listen on ${port}: ${output}`);
  }
  return {
    port,
    url: `http://127.0.0.1:${port}/`,
    log: () => output,
    // Ends the server now: its process group (timeout and node), then waits for it.
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        try {
          process.kill(-child.pid, 'SIGKILL');
        } catch {
          // already gone
        }
      }
      await ended;
    },
  };
}
