// The first frame's images are re-encoded for the first pack with their pixel data stored
// uncompressed: the pixels and the other chunks (palette, transparency) must come out the
// same, and a damaged file must be refused rather than packed half-read.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';
import { storedPng } from '../../tools/web/png-stored.mjs';
import { decodePng, encodePng } from './support/images.mjs';
import { ROOT } from './support/site.mjs';

// The game's own images as the site takes them (the lighter copy where the build made one),
// and a small RGBA picture with every alpha level.
const build = join(ROOT, 'build-release');
const gameImage = (name) => {
  const small = join(build, 'web-resources', name);
  return readFileSync(existsSync(small) ? small : join(build, 'resources', name));
};
const rgba = () => {
  const data = Buffer.alloc(16 * 16 * 4);
  for (let i = 0; i < data.length; i++) data[i] = (i * 37) & 0xff;
  return encodePng({ width: 16, height: 16, data });
};

const chunks = (png) => {
  const out = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    out.push({ type: png.toString('latin1', at + 4, at + 8), data: png.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return out;
};

test('the first images keep their pixels and chunks, with stored pixel data', async (t) => {
  const cases = [['a palette logo', () => gameImage('bmr-logo.png')], ['a gradient', () => gameImage('gradient.png')],
                 ['a white pixel', () => gameImage('whitepixel.png')], ['an RGBA picture', rgba]];
  for (const [what, bytes] of cases) {
    await t.test(what, () => {
      const original = bytes();
      const stored = storedPng(original);
      const before = decodePng(original), after = decodePng(stored);
      assert.deepEqual([after.width, after.height], [before.width, before.height]);
      assert.ok(after.data.equals(before.data), 'the pixels changed');
      const kept = (png) => chunks(png).filter((c) => c.type !== 'IDAT').map((c) => [c.type, c.data.toString('hex')]);
      assert.deepEqual(kept(stored), kept(original));
      const idat = chunks(stored).filter((c) => c.type === 'IDAT');
      assert.equal(idat.length, 1);
      // zlib's two header bytes, then a deflate block of type 0 (stored).
      assert.equal((idat[0].data[2] >> 1) & 3, 0, 'the pixel data is compressed');
      assert.ok(zlib.inflateSync(idat[0].data).length > 0);
    });
  }
});

test('a damaged PNG is refused', async (t) => {
  const good = rgba();
  const cases = [
    ['not a PNG', Buffer.from('GIF89a not a png at all')],
    ['cut inside a chunk', good.subarray(0, good.length - 20)],
    ['no end chunk', good.subarray(0, good.length - 12)],
    ['no pixel data', Buffer.concat([good.subarray(0, 33), good.subarray(good.length - 12)])],
  ];
  for (const [what, bytes] of cases) {
    await t.test(what, () => assert.throws(() => storedPng(bytes)));
  }
});
