// The upgrade of a version-1 history file to version 2: the `answers` table gains `skill`, each
// old answer the skill its item implies ("unknown" where it cannot be read). One step inside
// the caller's write transaction, so a crash leaves the file at version 1 or 2, never between.
#pragma once

#include "platform/history/history_store.h"

struct sqlite3;

namespace hv::pc {

// The column version 2 adds, as the schema of a new file also has it.
constexpr const char* HISTORY_SKILL_COLUMN = "skill TEXT NOT NULL DEFAULT 'unknown'";

// Upgrades the open version-1 file `db` inside the write transaction the caller holds (BEGIN
// IMMEDIATE): adds the column and fills it through `reader` (null: every skill "unknown"). The
// caller sets user_version and commits, or rolls back on a result other than SQLITE_OK (the
// SQLite result code of the step that failed; sqlite3_errmsg tells more).
int UpgradeHistoryV1ToV2(sqlite3* db, SkillReader reader);

}  // namespace hv::pc
