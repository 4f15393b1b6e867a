// A frame clock for the page, run before its scripts: every animation frame advances the
// page's performance.now() by exactly 1/60 s, as the desktop's offscreen frames do, so a
// frame of the phone can be set beside the desktop's frame of the same number. The clock
// notes the frame at which given console lines appear, and can hold the page still at a
// frame (callbacks wait) for a screenshot.
export function installFrameClock() {
  const clock = (window.__clock = { frames: 0, holdAt: Infinity, held: [], marks: {} });
  let now = 0;
  performance.now = () => now;
  const realRaf = window.requestAnimationFrame.bind(window);
  const run = (cb) => {
    clock.frames++;
    now += 1000 / 60;
    cb(now);
  };
  window.requestAnimationFrame = (cb) => realRaf(() => {
    if (clock.frames >= clock.holdAt) clock.held.push(cb);
    else run(cb);
  });
  clock.release = () => {
    clock.holdAt = Infinity;
    const waiting = clock.held.splice(0);
    for (const cb of waiting) realRaf(() => run(cb));
  };
  const log = console.log.bind(console);
  console.log = (...args) => {
    const line = args.join(' ');
    for (const key of ['CURRENT LANG', 'currently playing stage 1'])
      if (line.includes(key) && !(key in clock.marks)) clock.marks[key] = clock.frames;
    log(...args);
  };
}

// Holds the page at `frame` (the clock's count) and resolves once it is there.
export async function holdAt(page, frame) {
  await page.evaluate((f) => { window.__clock.holdAt = f; }, frame);
  const end = Date.now() + 60_000;
  while (Date.now() < end) {
    const state = await page.evaluate(() => ({ frames: window.__clock.frames, held: window.__clock.held.length }));
    if (state.frames >= frame && state.held > 0) return state.frames;
    await new Promise((ok) => setTimeout(ok, 50));
  }
  throw new Error(`the page never reached frame ${frame}`);
}

export const release = (page) => page.evaluate(() => window.__clock.release());
export const mark = (page, key) => page.evaluate((k) => window.__clock.marks[k], key);
