-- Takes an SQLite score store from schema version 3 back to 2, for a program of version 2
-- (which refuses a newer schema). Version 3 only added two indexes, so nothing recorded is
-- lost. Run it with the service stopped:
--   sqlite3 /var/lib/corvanta-scores/scores.sqlite < rollback-3-to-2.sqlite.sql
BEGIN IMMEDIATE;
DROP INDEX achievements_by_key;
DROP INDEX results_by_player;
DELETE FROM schema_version WHERE version = 3;
COMMIT;
