// What a person sees of a page as it loads: the browser's screencast frames, each with its
// moment in the page's own clock (ms since navigation), and the first frame that shows
// something of the game (the splash's logo: bright pixels on the dark splash).
import { decodePng } from './images.mjs';

// Starts recording `page`'s screencast; stop() resolves to [{at, png}] in order, from the
// page's first paint on.
export async function recordScreencast(page, cdp) {
  const frames = [];
  const onFrame = (e) => {
    frames.push({ wall: e.metadata.timestamp * 1000, png: Buffer.from(e.data, 'base64') });
    cdp.send('Page.screencastFrameAck', { sessionId: e.sessionId }).catch(() => {});
  };
  cdp.on('Page.screencastFrame', onFrame);
  await cdp.send('Page.startScreencast', { format: 'png', everyNthFrame: 1, maxWidth: 390, maxHeight: 844 });
  return {
    async stop() {
      await cdp.send('Page.stopScreencast').catch(() => {});
      cdp.off('Page.screencastFrame', onFrame);
      // Frames before the page's first paint still show the page before it.
      const { origin, painted } = await page.evaluate(() => ({
        origin: performance.timeOrigin,
        painted: (performance.getEntriesByName('first-paint')[0] || { startTime: 0 }).startTime,
      }));
      return frames.map((f) => ({ at: f.wall - origin, png: f.png })).filter((f) => f.at >= painted - 1);
    },
  };
}

// The share of pixels brighter than the splash's darkest backgrounds could be: the logo's
// card and name are light, every splash background is dark.
export function brightShare(png) {
  const img = decodePng(png);
  let bright = 0;
  const n = img.width * img.height;
  for (let i = 0; i < n; i++) {
    const r = img.data[i * 4], g = img.data[i * 4 + 1], b = img.data[i * 4 + 2];
    if (0.299 * r + 0.587 * g + 0.114 * b > 150) bright++;
  }
  return bright / n;
}

// The moment (ms) of the first frame where the logo shows, or undefined.
export function firstVisible(frames, share = 0.005) {
  const hit = frames.find((f) => f.at > 0 && brightShare(f.png) >= share);
  return hit && hit.at;
}
