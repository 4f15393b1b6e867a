#!/usr/bin/env bash
# Writes the seed inputs of the fuzz targets into tests/fuzz/corpus/. Run it again only
# when the store's layout changes; the seeds are committed.
#   store_file/     settings files: a full saved progress, an empty store, another table
#                   layout, our table beside the local services kit's tables
#   progress_load/  records for the in-memory store (see fuzz_progress_load.cpp)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=tests/fuzz/corpus
mkdir -p "$out/store_file" "$out/progress_load"
rm -f "$out"/store_file/{saved-progress,empty-store,other-layout,beside-kit-tables}.sqlite

table="CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
# Every value key with a plausible value and its check ((v * 40503 + 12345) * salt in
# 32-bit arithmetic), the way the game saves them.
full="$table
WITH RECURSIVE
  i(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM i WHERE n < 79),
  f(vk, ck, v, salt) AS (
    SELECT 'dat2001', 'dat2006', 37, 7919
    UNION ALL SELECT 'dat2007', 'dat2004', 3, 6133
    UNION ALL SELECT 'datd50' || n, 'dath50' || n, n < 23, 104729 + 2 * n FROM i
    UNION ALL SELECT 'data60' || n, 'date60' || n, n < 2, 15485863 + 2 * n FROM i WHERE n < 5
    UNION ALL SELECT 'data70' || n, 'date70' || n, 12 + n, 2750159 + 2 * n FROM i WHERE n < 4),
  c(vk, ck, v, u) AS (SELECT vk, ck, v, ((v * 40503 + 12345) * salt) & 4294967295 FROM f)
INSERT INTO settings
  SELECT vk, v FROM c
  UNION ALL SELECT ck, CASE WHEN u >= 2147483648 THEN u - 4294967296 ELSE u END FROM c;
INSERT INTO settings VALUES ('music.dat', 1), ('sound.dat', 0);"
sqlite3 "$out/store_file/saved-progress.sqlite" "$full"
sqlite3 "$out/store_file/empty-store.sqlite" "$table"
sqlite3 "$out/store_file/other-layout.sqlite" \
  "CREATE TABLE settings (name TEXT, number REAL); INSERT INTO settings VALUES ('dat2001', 1.5);"
sqlite3 "$out/store_file/beside-kit-tables.sqlite" "$table
INSERT INTO settings VALUES ('dat2001', 0), ('music.dat', 0);
CREATE TABLE achievements (name TEXT PRIMARY KEY, unlocked INTEGER NOT NULL);
CREATE TABLE scores (board TEXT NOT NULL, score INTEGER NOT NULL);
INSERT INTO achievements VALUES ('endless20', 1);
INSERT INTO scores VALUES ('taeasy', 12);"

# Records for the in-memory store: op byte, field byte, then what the op reads.
printf '\x02\x00\x25\x00\x00\x00\x02\x01\x03\x00\x00\x00\x03\x02\x01\x03\x05\x08' >"$out/progress_load/valid-values"
printf '\x00\x00\x07\x00\x00\x00\x01\x05\xff\xff\xff\xff\x04\x00\x00\x00\x00\x00' >"$out/progress_load/tampered"
printf '\x05\x00\x07dat2001\x09\x00\x00\x00\x03\x59\x0e\x03\x5a\x0f' >"$out/progress_load/foreign-and-edges"
ls -l "$out"/*
