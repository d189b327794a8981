-- A save some way into the game, for the end-to-end scripts that start past the tutorial: ten
-- million heroes, 600 generator taps (generators 1 and 2 unlocked), stage 0 open at level 1, last
-- run at the scripts' default start time (nothing to replay).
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
