// PNG pictures as RGBA arrays, and the few measures the tests compare them by.
import { readFileSync } from 'node:fs';
import { PNG } from 'pngjs';

export function decodePng(bytes) {
  const png = PNG.sync.read(Buffer.isBuffer(bytes) ? bytes : Buffer.from(bytes));
  return { width: png.width, height: png.height, data: png.data };
}

export const readPng = (file) => decodePng(readFileSync(file));

export function encodePng(img) {
  const png = new PNG({ width: img.width, height: img.height });
  img.data.copy ? img.data.copy(png.data) : png.data.set(img.data);
  return PNG.sync.write(png);
}

export function pixel(img, x, y) {
  const i = (Math.round(y) * img.width + Math.round(x)) * 4;
  return [img.data[i], img.data[i + 1], img.data[i + 2]];
}

// Box-filtered to width x height (each output pixel the mean of the source area it covers).
export function downscale(img, width, height) {
  const out = Buffer.alloc(width * height * 4);
  const sx = img.width / width;
  const sy = img.height / height;
  for (let y = 0; y < height; y++) {
    const y0 = Math.floor(y * sy);
    const y1 = Math.max(y0 + 1, Math.floor((y + 1) * sy));
    for (let x = 0; x < width; x++) {
      const x0 = Math.floor(x * sx);
      const x1 = Math.max(x0 + 1, Math.floor((x + 1) * sx));
      const sum = [0, 0, 0, 0];
      for (let yy = y0; yy < y1; yy++)
        for (let xx = x0; xx < x1; xx++) {
          const i = (yy * img.width + xx) * 4;
          for (let c = 0; c < 4; c++) sum[c] += img.data[i + c];
        }
      const n = (x1 - x0) * (y1 - y0);
      for (let c = 0; c < 4; c++) out[(y * width + x) * 4 + c] = Math.round(sum[c] / n);
    }
  }
  return { width, height, data: out };
}

// How far apart two pictures of one size are: the mean channel difference (0..255), the
// share of pixels whose largest channel difference is over `threshold`, and a picture of
// those pixels (red) for a report.
export function difference(a, b, threshold = 48) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let total = 0;
  let over = 0;
  const map = Buffer.alloc(a.data.length);
  for (let i = 0; i < a.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a.data[i + c] - b.data[i + c]);
      total += d;
      worst = Math.max(worst, d);
    }
    const bad = worst > threshold;
    if (bad) over++;
    map[i] = bad ? 255 : a.data[i] >> 2;
    map[i + 1] = bad ? 0 : a.data[i + 1] >> 2;
    map[i + 2] = bad ? 0 : a.data[i + 2] >> 2;
    map[i + 3] = 255;
  }
  const pixels = a.width * a.height;
  return { mean: total / (pixels * 3), overShare: over / pixels, map: { width: a.width, height: a.height, data: map } };
}

// The near-white pixels (text and icons on the game's dark backgrounds), as 0/1.
export function whiteMask(img, floor = 200) {
  const mask = new Uint8Array(img.width * img.height);
  for (let p = 0; p < mask.length; p++) {
    const i = p * 4;
    mask[p] = img.data[i] > floor && img.data[i + 1] > floor && img.data[i + 2] > floor ? 1 : 0;
  }
  return mask;
}

// How much two masks overlap: shared pixels over the pixels of either (1 the same).
export function overlap(a, b) {
  let both = 0;
  let either = 0;
  for (let i = 0; i < a.length; i++) {
    both += a[i] & b[i];
    either += a[i] | b[i];
  }
  return either ? both / either : 1;
}

// The rows y0..y1 (inclusive) where any two of the masks (of one size) differ.
export function rowsWhereMasksDiffer(width, ...masks) {
  let y0 = -1;
  let y1 = -1;
  const rows = masks[0].length / width;
  for (let y = 0; y < rows; y++) {
    for (let x = 0; x < width; x++) {
      const v = masks[0][y * width + x];
      if (masks.some((m) => m[y * width + x] !== v)) {
        if (y0 < 0) y0 = y;
        y1 = y;
        break;
      }
    }
  }
  return [y0, y1];
}

export const maskRows = (mask, width, [y0, y1]) => mask.subarray(y0 * width, (y1 + 1) * width);
