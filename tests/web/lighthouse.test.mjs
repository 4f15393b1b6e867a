// The page by the browsers' own audit (Lighthouse): accessibility, best practices and SEO at
// 1.0 on a phone, on a static host with a site built without a score service
// (--no-scores: the page never asks, so no failed request in the console), and with the
// score service beside the site.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import lighthouse from 'lighthouse';
import { launchChromium } from './support/chromium.mjs';
import { startScores } from './support/scores.mjs';
import { startSite } from './support/site.mjs';
import { buildSiteVariant } from './support/site-variant.mjs';

const CATEGORIES = ['accessibility', 'best-practices', 'seo'];
const cleanup = [];
after(async () => { for (const f of cleanup.reverse()) await f(); });

// Every category's score, and the audits that did not pass (with what they found).
async function audit(url) {
  const browser = await launchChromium();
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const { lhr } = await lighthouse(url, { port, onlyCategories: CATEGORIES, logLevel: 'error', output: 'json' });
    const scores = Object.fromEntries(CATEGORIES.map((c) => [c, lhr.categories[c].score]));
    const failed = CATEGORIES.flatMap((c) => lhr.categories[c].auditRefs)
      .map((r) => lhr.audits[r.id])
      .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual')
      .map((a) => `${a.id}: ${a.title}${a.details && a.details.items ? ' ' + JSON.stringify(a.details.items).slice(0, 300) : ''}`);
    return { scores, failed };
  } finally {
    await browser.close();
  }
}

const cases = [
  {
    name: 'a static host and a site built without a score service',
    async start() {
      const root = buildSiteVariant(['--scores', 'off']);
      const site = await startSite({ root });
      cleanup.push(() => site.stop(), () => rmSync(root, { recursive: true, force: true }));
      return site.url;
    },
  },
  {
    name: 'the site with its score service',
    async start() {
      const data = mkdtempSync(join(tmpdir(), 'corvanta-scores-data-'));
      const scores = await startScores({ data });
      const site = await startSite({ scores: scores.url });
      cleanup.push(() => scores.stop(), () => site.stop(), () => rmSync(data, { recursive: true, force: true }));
      return site.url;
    },
  },
];

for (const c of cases) {
  test(`Lighthouse gives 1.0 for accessibility, best practices and SEO: ${c.name}`, { timeout: 300_000 }, async () => {
    const { scores, failed } = await audit(await c.start());
    assert.deepEqual(scores, { accessibility: 1, 'best-practices': 1, seo: 1 }, failed.join('\n'));
  });
}
