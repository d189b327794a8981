-- A save with stage 0 at level 49, one item short of its photo, for the photo viewer script; past
-- the tutorial, last run at the scripts' default start time.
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
  ('stage_info_0_itemCount', 49);
