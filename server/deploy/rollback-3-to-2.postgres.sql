-- Takes a PostgreSQL score database from schema version 3 back to 2, for a program of
-- version 2 (which refuses a newer schema). Version 3 only added an order column and two
-- indexes, so nothing recorded is lost. Run it with the service stopped:
--   psql -v ON_ERROR_STOP=1 --single-transaction -f rollback-3-to-2.postgres.sql scores
DROP INDEX achievements_by_key;
DROP INDEX results_by_player;
ALTER TABLE results DROP COLUMN seq;
DELETE FROM schema_version WHERE version = 3;
