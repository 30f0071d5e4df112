// Damaged history files made for a test: a sound history of some answers, then one page of its
// answers table spoilt the way a failing disk or a stray write spoils it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/history/history_store.h"
#include "sqlite_file.h"

namespace hv::test {

enum class Damage {
  LeafCells,   // the cells of a leaf page of the answers overwritten
  PageHeader,  // the b-tree page header of a leaf page of the answers made nonsense
};

struct DamagedHistory {
  int rows = 0;         // answers written before the damage
  int lostRows = 0;     // answers on the spoilt page
  std::string student;  // every answer's student
};

// Writes `rows` answers of one student (long enough to fill several pages; each question padded
// with `padding` spaces) and spoils the second leaf page of the answers table.
inline DamagedHistory MakeDamagedHistory(const std::string& path, Damage damage, int rows = 59,
                                         size_t padding = 60) {
  DamagedHistory made;
  made.rows = rows;
  made.student = "Tess Example";
  {
    std::string error;
    auto store = pc::SqliteHistory::Open(path, true, error);
    EXPECT_TRUE(store) << error;
    if (!store) return made;
    for (int k = 1; k <= rows; ++k) {
      pc::AnswerRecord r;
      r.at = "2026-12-21T10:00:" + std::to_string(10 + k % 50) + ".000Z";
      r.student = made.student;
      r.studentFile = "Tess.Dat";
      r.activity = 7;
      r.problem = 1 + (k - 1) % 10;
      r.item = "minor triad, root position, E4";
      r.question = "[[64,67,71]" + std::string(padding, ' ') + "]";
      r.expected = "{\"box\":2}";
      r.given = "{\"box\":" + std::to_string(1 + k % 2) + "}";
      r.correct = k % 2 == 1;
      r.answerMs = 1000 + k;
      EXPECT_TRUE(store->Append(r, error)) << error;
    }
  }  // closed: the log is checkpointed into the file and removed
  long pageSize = 0, page = 0;
  {
    auto db = OpenSqlite(path);
    pageSize = std::stol(QueryText(db.get(), "PRAGMA page_size"));
    const auto leaves = QueryRows(db.get(),
                                  "SELECT pageno, ncell FROM dbstat WHERE name = 'answers' AND"
                                  " pagetype = 'leaf' ORDER BY pageno");
    EXPECT_GE(leaves.size(), 3u) << "the answers fill too few pages to spoil one in the middle";
    if (leaves.size() < 3) return made;
    page = std::stol(leaves[1][0]);
    made.lostRows = std::stoi(leaves[1][1]);
  }
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  const long start = (page - 1) * pageSize;
  if (damage == Damage::PageHeader) {
    file.seekp(start);
    file.put('\x07');  // no b-tree page has type 7
  } else {
    // The cell content area (from the offset the header gives to the page's end) scribbled.
    unsigned char offset[2] = {0, 0};
    file.seekg(start + 5);
    file.read(reinterpret_cast<char*>(offset), 2);
    const long content = (offset[0] << 8) | offset[1];
    file.seekp(start + content);
    const std::string scribble(static_cast<size_t>(pageSize - content), '\xff');
    file.write(scribble.data(), static_cast<long>(scribble.size()));
  }
  EXPECT_TRUE(file.good());
  return made;
}

inline const char* DamageName(Damage damage) {
  return damage == Damage::LeafCells ? "leaf_cells" : "page_header";
}

}  // namespace hv::test
