-- A history file of version 1 (before answers named their skills): its schema as version 1
-- made it and an answer of every activity, named as the activities named their items then.
PRAGMA application_id=1213616980;
PRAGMA user_version=1;
CREATE TABLE answers ( id INTEGER PRIMARY KEY, at TEXT NOT NULL, student TEXT NOT NULL, student_file TEXT NOT NULL, activity INTEGER NOT NULL CHECK (activity BETWEEN 1 AND 14), mode TEXT NOT NULL CHECK (mode IN ('fixed', 'practice')), level INTEGER CHECK (level IS NULL OR level BETWEEN 1 AND 4), problem INTEGER NOT NULL, item TEXT NOT NULL, question TEXT NOT NULL, expected TEXT NOT NULL, given TEXT NOT NULL, correct INTEGER NOT NULL CHECK (correct IN (0, 1)), replays INTEGER NOT NULL, answer_ms INTEGER NOT NULL);
CREATE INDEX answers_by_student ON answers (student, activity, id);
INSERT INTO answers (at, student, student_file, activity, mode, level, problem, item, question, expected, given, correct, replays, answer_ms) VALUES
 ('2026-12-20T09:00:00.000Z', 'Tess Example', 'Tess.Dat', 1, 'fixed', NULL, 1, 'C4 then G4', '[[60],[67]]', '{"notes":[67]}', '{"notes":[72]}', 1, 0, 1500),
 ('2026-12-20T09:01:00.000Z', 'Tess Example', 'Tess.Dat', 1, 'practice', 1, 1, 'F-sharp4 then D4', '[[66],[62]]', '{"notes":[62]}', '{"notes":[70]}', 0, 1, 2100),
 ('2026-12-20T09:02:00.000Z', 'Tess Example', 'Tess.Dat', 2, 'fixed', NULL, 1, 'melodic shape 4: a walk through ten turning points (step 4)', '[[60]]', '{"box":4}', '{"box":4}', 1, 0, 900),
 ('2026-12-20T09:03:00.000Z', 'Tess Example', 'Tess.Dat', 3, 'fixed', NULL, 1, 'rhythm 5 6 5 2 4 5 5 1', '[[38]]', '{"box":2}', '{"box":3}', 0, 0, 4000),
 ('2026-12-20T09:04:00.000Z', 'Tess Example', 'Tess.Dat', 4, 'fixed', NULL, 1, 'minor seventh up from F4', '[[65],[75]]', '{"notes":[75]}', '{"notes":[75]}', 1, 0, 3000),
 ('2026-12-20T09:05:00.000Z', 'Tess Example', 'Tess.Dat', 5, 'fixed', NULL, 1, 'melodic minor scale on C4', '[[60]]', '{"box":4}', '{"box":4}', 1, 0, 3100),
 ('2026-12-20T09:06:00.000Z', 'Tess Example', 'Tess.Dat', 6, 'fixed', NULL, 1, 'perfect fourth up from A4', '[[69,74]]', '{"notes":[74]}', '{"notes":[73]}', 0, 2, 5200),
 ('2026-12-20T09:07:00.000Z', 'Tess Example', 'Tess.Dat', 7, 'fixed', NULL, 1, 'minor triad, root position, E4', '[[64,67,71]]', '{"box":2}', '{"box":2}', 1, 0, 1200),
 ('2026-12-20T09:08:00.000Z', 'Anna Other', 'Anna.Dat', 7, 'practice', 4, 1, 'major triad, first inversion, B-flat3', '[[62,65,70]]', '{"box":1}', '{"box":1}', 1, 0, 1300),
 ('2026-12-20T09:09:00.000Z', 'Tess Example', 'Tess.Dat', 8, 'fixed', NULL, 1, 'minor seventh chord, arpeggio from D-flat3', '[[49]]', '{"box":6}', '{"box":5}', 0, 0, 2500),
 ('2026-12-20T09:10:00.000Z', 'Tess Example', 'Tess.Dat', 9, 'fixed', NULL, 1, 'major chord with added second on E-flat4', '[[63,65,67,70]]', '{"box":1}', '{"box":1}', 1, 0, 2600),
 ('2026-12-20T09:11:00.000Z', 'Tess Example', 'Tess.Dat', 10, 'fixed', NULL, 1, 'Dorian mode on B-flat3', '[[58]]', '{"box":1}', '{"box":1}', 1, 0, 2700),
 ('2026-12-20T09:12:00.000Z', 'Tess Example', 'Tess.Dat', 11, 'fixed', NULL, 1, 'Min sus4 chord on F-sharp4 without its third', '[[66,69,71,73]]', '{"notes":[69]}', '{"notes":[70]}', 0, 0, 2800),
 ('2026-12-20T09:13:00.000Z', 'Tess Example', 'Tess.Dat', 12, 'fixed', NULL, 1, 'chord progression 1 4 1 5 in F major', '[[65]]', '{"box":2}', '{"box":2}', 1, 0, 2900),
 ('2026-12-20T09:14:00.000Z', 'Tess Example', 'Tess.Dat', 13, 'fixed', NULL, 1, 'rhythm 2 5 4 2 1', '[[38]]', '{"notes":[]}', '{"notes":[]}', 1, 0, 3300),
 ('2026-12-20T09:15:00.000Z', 'Tess Example', 'Tess.Dat', 14, 'fixed', NULL, 1, 'melody in F major, row 12, rhythm 1 2 1 1', '[[65]]', '{"notes":[]}', '{"notes":[]}', 0, 0, 3400),
 ('2026-12-20T09:16:00.000Z', 'Tess Example', 'Tess.Dat', 7, 'fixed', NULL, 1, 'a problem named as no edition names it', '[[60]]', '{"box":1}', '{"box":1}', 1, 0, 100);
