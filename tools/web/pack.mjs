// Resource packs of the browser game: "CVPK1\n", then for every file a little-endian
// u32 name length, the name (UTF-8), a u32 size and the bytes. Read by
// src/platform/web/PackedFiles.cpp.
export function pack(files) {
  const parts = [Buffer.from('CVPK1\n', 'latin1')];
  for (const {name, bytes} of files) {
    const n = Buffer.from(name, 'utf8');
    const head = Buffer.alloc(4);
    head.writeUInt32LE(n.length);
    const size = Buffer.alloc(4);
    size.writeUInt32LE(bytes.length);
    parts.push(head, n, size, bytes);
  }
  return Buffer.concat(parts);
}
