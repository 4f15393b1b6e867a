// The real score service (corvanta-scores, built by ./play.sh --web into build-release/)
// on 127.0.0.1 with a port it picks, or the one given (to start it again where the site's
// server expects it). It is ended by stop(), and by itself after `lifetime` seconds
// (coreutils' timeout) should a test run die without stopping it.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { ROOT } from './site.mjs';

export const SCORES_PROGRAM = process.env.CORVANTA_SCORES || join(ROOT, 'build-release/server/corvanta-scores');
const LISTENING = /corvanta-scores: listening on (http:\/\/[^\s]+)/;

export async function startScores({ data, port = 0, lifetime = 600 } = {}) {
  if (!existsSync(SCORES_PROGRAM)) throw new Error(`no ${SCORES_PROGRAM}: build it with ./play.sh --web --no-serve`);
  const child = spawn('timeout', [String(lifetime), SCORES_PROGRAM, '--port', String(port), '--listen', '127.0.0.1',
    '--data', data, '--trusted-proxy', '127.0.0.1'], { stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  let output = '';
  let url = null;
  const started = new Promise((ok, fail) => {
    const look = (d) => {
      output += d;
      const m = LISTENING.exec(output);
      if (m && !url) {
        url = m[1].replace(/\/+$/, '');
        ok();
      }
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.once('exit', () => fail(new Error(`corvanta-scores ended before listening: ${output}`)));
  });
  const ended = new Promise((ok) => child.once('exit', ok));
  let timer;
  try {
    await Promise.race([started, new Promise((ok, fail) => {
      timer = setTimeout(() => fail(new Error(`corvanta-scores did not listen within 15 s: ${output}`)), 15_000);
    })]);
  } catch (e) {
    try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ }
    throw e;
  } finally {
    clearTimeout(timer);
  }
  return {
    url,
    port: Number(new URL(url).port),
    log: () => output,
    // Ends the service (SIGTERM, SIGKILL after 5 s) and waits until it is gone.
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      try { process.kill(-child.pid, 'SIGTERM'); } catch { return; }
      const late = setTimeout(() => { try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ } }, 5000);
      await ended;
      clearTimeout(late);
    },
  };
}

// One request to the service (or through the site's proxy): the status and the parsed JSON.
export async function api(base, method, path, { token, body } = {}) {
  const headers = {};
  if (token) headers.Authorization = `Bearer ${token}`;
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  const r = await fetch(base + path, {
    method, headers, body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(10_000),
  });
  const text = await r.text();
  let json = null;
  try { json = JSON.parse(text); } catch { /* not JSON */ }
  return { status: r.status, json, text, headers: r.headers };
}
