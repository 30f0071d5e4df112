// What adaptive practice keeps of the answers, beside them in the history file: one row per
// student file and activity in `practice_summaries` (the level, the launch going on, and how far
// it reaches: `through_id`, the id of the last answer taken in) and one per skill in
// `practice_skills` (its review box, the day it is due, its answers and rights). The tables are
// a cache: the answers stay the truth, and a summary is only ever taken as true of the answers
// up to its `through_id`; the answers after it are read and taken in at the next launch. So a
// program that keeps no summary (an older one) may write answers to the same file, and nothing
// needs the schema's version to change: the tables are made at the first summary kept.
// Students are their student files as the answers name them, folded as their index folds them
// (A to Z without regard to case).
#pragma once

#include <string>

#include "platform/history/answer.h"

struct sqlite3;

namespace hv::pc {

// The summary kept for the student file `recorded` (as RecordedStudentFile gives it) in
// `activity`: SQLITE_OK with `found` false when there is none (nor the tables); else an
// SQLite result code.
int ReadPracticeSummary(sqlite3* db, const std::string& recorded, int activity,
                        PracticeSummaryRecord& out, bool& found);
// Keeps `summary` in place of the one kept, in a transaction of its own, unless the one kept
// reaches as far or farther under the same rules (another program kept it meanwhile). An
// SQLite result code; nothing is changed unless it is SQLITE_OK.
int WritePracticeSummary(sqlite3* db, const std::string& recorded, int activity,
                         const PracticeSummaryRecord& summary);

}  // namespace hv::pc
