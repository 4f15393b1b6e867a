// Re-encodes a PNG with its pixel data kept as deflate's stored (uncompressed) blocks, the
// pixels and every other chunk unchanged. The first frame's images go into the first pack
// this way: the site's Brotli packs them smaller than deflate does, and the game's decoder
// copies them instead of inflating them, on the path to the first frame.
import zlib from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])));
  return Buffer.concat([head, data, crc]);
}

// The PNG `bytes` with one IDAT of stored blocks in place of its IDATs. Throws on a file
// that is not a whole PNG.
export function storedPng(bytes) {
  if (bytes.length < SIGNATURE.length || !bytes.subarray(0, SIGNATURE.length).equals(SIGNATURE)) {
    throw new Error('not a PNG');
  }
  const before = [], after = [], idat = [];
  let at = SIGNATURE.length, ended = false;
  while (!ended) {
    if (at + 12 > bytes.length) throw new Error('the PNG ends inside a chunk');
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    if (at + 12 + length > bytes.length) throw new Error(`the PNG's ${type} chunk runs past its end`);
    const whole = bytes.subarray(at, at + 12 + length);
    if (type === 'IDAT') idat.push(whole.subarray(8, 8 + length));
    else (idat.length ? after : before).push(whole);
    ended = type === 'IEND';
    at += 12 + length;
  }
  if (!idat.length) throw new Error('the PNG has no pixel data');
  const pixels = zlib.inflateSync(Buffer.concat(idat));
  const stored = zlib.deflateSync(pixels, {level: 0});
  return Buffer.concat([SIGNATURE, ...before, chunk('IDAT', stored), ...after]);
}
