// The schema step that gives the answers of an assignment their place: the `answers` table gains
// `assignment` (the title), `part`, `attempt`, `part_problems` and `pass_mark` (a test's; NULL
// outside an assignment), and `mode` may be `test`. SQLite cannot widen a CHECK in place, so the
// table is rebuilt under the caller's write transaction: the same columns and rows (ids kept), the
// same indexes, the new columns after the others. A crash in the middle leaves the file as it was
// before the step.
#pragma once

#include <string>

#include "platform/history/answer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hv::pc {

// The step, inside the caller's transaction; an SQLite result code (SQLITE_OK when done).
int AddAssignmentColumns(sqlite3* db);
// Whether the open file's table has the columns (an older file read as it is does not).
bool HasAssignmentColumns(sqlite3* db);
// What a SELECT of the answers adds after the other columns: the five columns, or five NULLs
// for a file without them.
const char* AssignmentSelectColumns(bool present);
// The five columns of an INSERT.
inline constexpr const char* ASSIGNMENT_COLUMNS =
    "assignment, part, attempt, part_problems, pass_mark";
inline constexpr int ASSIGNMENT_COLUMN_COUNT = 5;
// The mode an answer is written with: "fixed", "practice" or "test".
const char* ModeText(const AnswerRecord& record);
// Binds the five at parameters first .. first + 4.
void BindAssignment(sqlite3_stmt* st, int first, const AnswerRecord& record);
// Reads them from columns first .. first + 4 (NULLs: outside an assignment).
void ReadAssignment(sqlite3_stmt* st, int first, AnswerRecord& record);

}  // namespace hv::pc
