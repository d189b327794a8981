-- The rich save as a newer version of the game would leave it: its schema version is beyond this
-- version's, its kv table the same. The game plays from it and never writes it.
CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID;
INSERT INTO kv VALUES
  ('tutorialState', 4),
  ('debutDate', '1767222000'),
  ('lastUpdateTime', '1767225600'),
  ('currentHeroNum', '10000000'),
  ('totalHeroNum', '10000000'),
  ('maxPossessHeroNum', '10000000'),
  ('totalTapGeneratorCount', 600),
  ('totalHeroNumByTap', '600'),
  ('caseNum', 1),
  ('killerNum', 0),
  ('generatorNum', 0),
  ('stage_info_0_itemCount', 1);
CREATE TABLE meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID;
INSERT INTO meta VALUES ('schema_version', 99);
