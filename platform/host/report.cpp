// The progress report from the answer history.
#include "platform/host/report.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/history/history_store.h"
#include "platform/host/report_assignments.h"

namespace hv::pc {
namespace {

constexpr int kActivities = 14;
constexpr std::array<const char*, kActivities + 1> kActivityNames = {"",
                                                                     "Hi-Lo Game",
                                                                     "Melodic Shapes",
                                                                     "Rhythms",
                                                                     "Melodic Intervals",
                                                                     "Scales",
                                                                     "Harmonic Intervals",
                                                                     "Triads",
                                                                     "Arpeggio Ident.",
                                                                     "Four Note Chords",
                                                                     "Melodic Modes",
                                                                     "Missing Notes",
                                                                     "Chord Progressions",
                                                                     "Rhythmic Dictation",
                                                                     "Melodic Dictation"};

std::string ActivityName(int activity) {
  if (activity < 1 || activity > kActivities) return "Activity " + std::to_string(activity);
  return kActivityNames[static_cast<size_t>(activity)];
}

std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

struct Tally {
  int right = 0;
  int asked = 0;
  int64_t totalMs = 0;
  void Add(const AnswerRecord& r) {
    ++asked;
    if (r.correct) ++right;
    totalMs += r.answerMs;
  }
  int Percent() const { return asked == 0 ? 0 : (right * 100 + asked / 2) / asked; }
};

std::string Percent(const Tally& t) {
  return std::to_string(t.Percent()) + "%";
}

std::string Seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
  return text;
}

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:24px;color:#222;background:#fff}"
    "h1{font-size:24px}h2{font-size:20px;border-bottom:2px solid #36c;padding-bottom:4px;"
    "margin-top:32px}h3{font-size:16px;margin:16px 0 6px}"
    "table{border-collapse:collapse;margin:6px 0}td,th{border:1px solid #bbb;padding:3px 8px;"
    "text-align:left}th{background:#eef}td.n{text-align:right}"
    ".charts{display:flex;flex-wrap:wrap;gap:12px}.note{color:#555}"
    ".warning{color:#a00;font-weight:bold}"
    "svg text{font-family:sans-serif;font-size:12px;fill:#222}";

// Horizontal bars: one per activity, the share answered right.
std::string AccuracyBars(const std::map<int, Tally>& byActivity) {
  const int rowH = 22, labelW = 150, barW = 300;
  const int h = rowH * static_cast<int>(byActivity.size()) + 10;
  std::ostringstream s;
  s << "<svg xmlns='http://www.w3.org/2000/svg' class='accuracy' width='" << labelW + barW + 110
    << "' height='" << h << "' role='img' aria-label='accuracy per activity'>";
  int row = 0;
  for (const auto& [activity, t] : byActivity) {
    const int y = 5 + row * rowH;
    const int w = barW * t.Percent() / 100;
    s << "<text x='0' y='" << y + 15 << "'>" << Escape(ActivityName(activity)) << "</text>"
      << "<rect x='" << labelW << "' y='" << y + 2 << "' width='" << barW
      << "' height='16' fill='#e4e8f0'/>"
      << "<rect x='" << labelW << "' y='" << y + 2 << "' width='" << w
      << "' height='16' fill='#36c'/>"
      << "<text x='" << labelW + barW + 6 << "' y='" << y + 15 << "'>" << Percent(t) << " ("
      << t.right << "/" << t.asked << ")</text>";
    ++row;
  }
  s << "</svg>";
  return s.str();
}

// Accuracy by day, one small line chart per activity.
std::string AccuracyOverTime(int activity, const std::map<std::string, Tally>& byDay) {
  const int w = 280, h = 150, left = 36, right = 10, top = 22, bottom = 30;
  const int plotW = w - left - right, plotH = h - top - bottom;
  std::ostringstream s;
  s << "<svg xmlns='http://www.w3.org/2000/svg' class='over-time' width='" << w << "' height='" << h
    << "' role='img'>";
  s << "<text x='0' y='14' font-weight='bold'>" << Escape(ActivityName(activity)) << "</text>";
  for (int p = 0; p <= 100; p += 50) {
    const int y = top + plotH - plotH * p / 100;
    s << "<line x1='" << left << "' x2='" << left + plotW << "' y1='" << y << "' y2='" << y
      << "' stroke='#ddd'/><text x='0' y='" << y + 4 << "'>" << p << "%</text>";
  }
  const int n = static_cast<int>(byDay.size());
  std::string points;
  int k = 0;
  for (const auto& [day, t] : byDay) {
    const int x = left + (n == 1 ? plotW / 2 : plotW * k / (n - 1));
    const int y = top + plotH - plotH * t.Percent() / 100;
    points += std::to_string(x) + "," + std::to_string(y) + " ";
    s << "<circle cx='" << x << "' cy='" << y << "' r='3.5' fill='#c33'/>";
    if (k == 0 || k == n - 1) {
      s << "<text x='" << x << "' y='" << h - 8 << "' text-anchor='"
        << (n == 1   ? "middle"
            : k == 0 ? "start"
                     : "end")
        << "'>" << Escape(day) << "</text>";
    }
    ++k;
  }
  if (n > 1)
    s << "<polyline points='" << points << "' fill='none' stroke='#c33' stroke-width='2'/>";
  s << "</svg>";
  return s.str();
}

// Horizontal bars of the mean answer time per activity, scaled to the slowest.
std::string AnswerTimeBars(const std::map<int, Tally>& byActivity) {
  const int rowH = 22, labelW = 150, barW = 300;
  int64_t slowest = 1;
  for (const auto& [activity, t] : byActivity) {
    slowest = std::max<int64_t>(slowest, t.asked ? t.totalMs / t.asked : 0);
  }
  std::ostringstream s;
  s << "<svg xmlns='http://www.w3.org/2000/svg' class='answer-times' width='" << labelW + barW + 80
    << "' height='" << rowH * static_cast<int>(byActivity.size()) + 10 << "' role='img'>";
  int row = 0;
  for (const auto& [activity, t] : byActivity) {
    const int y = 5 + row * rowH;
    const int64_t mean = t.asked ? t.totalMs / t.asked : 0;
    s << "<text x='0' y='" << y + 15 << "'>" << Escape(ActivityName(activity)) << "</text>"
      << "<rect x='" << labelW << "' y='" << y + 2 << "' width='" << barW * mean / slowest
      << "' height='16' fill='#396'/><text x='" << labelW + barW + 6 << "' y='" << y + 15 << "'>"
      << Seconds(mean) << "</text>";
    ++row;
  }
  s << "</svg>";
  return s.str();
}

// The words of the assignments' tables (report_assignments.h).
ReportWords Words() {
  return {Escape, ActivityName};
}

std::string StudentSection(const std::string& name, const std::vector<const AnswerRecord*>& rows) {
  std::map<int, Tally> byActivity;
  std::map<int, std::map<std::string, Tally>> byDay;
  std::map<std::pair<int, std::string>, Tally> byItem;
  for (const AnswerRecord* r : rows) {
    byActivity[r->activity].Add(*r);
    byDay[r->activity][r->at.substr(0, 10)].Add(*r);
    byItem[{r->activity, r->item}].Add(*r);
  }
  std::ostringstream s;
  s << "<section class='student'><h2>" << Escape(name) << "</h2>";
  s << "<p>" << rows.size() << " answers, " << Escape(rows.front()->at.substr(0, 10)) << " to "
    << Escape(rows.back()->at.substr(0, 10)) << ".</p>";
  s << "<h3>Accuracy per activity</h3>" << AccuracyBars(byActivity);
  s << "<h3>Accuracy over time (by day)</h3><div class='charts'>";
  for (const auto& [activity, days] : byDay) s << AccuracyOverTime(activity, days);
  s << "</div>";

  // The weakest items: the lowest share right first, then the most missed.
  std::vector<std::pair<std::pair<int, std::string>, Tally>> items(byItem.begin(), byItem.end());
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    const long lhs = static_cast<long>(a.second.right) * b.second.asked;
    const long rhs = static_cast<long>(b.second.right) * a.second.asked;
    if (lhs != rhs) return lhs < rhs;
    return a.second.asked - a.second.right > b.second.asked - b.second.right;
  });
  if (items.size() > 10) items.resize(10);
  s << "<h3>Weakest items</h3><table class='weakest'><tr><th>Item</th><th>Activity</th>"
       "<th>Right</th><th>Asked</th><th>Accuracy</th></tr>";
  for (const auto& [key, t] : items) {
    s << "<tr><td>" << Escape(key.second) << "</td><td>" << Escape(ActivityName(key.first))
      << "</td><td class='n'>" << t.right << "</td><td class='n'>" << t.asked
      << "</td><td class='n'>" << Percent(t) << "</td></tr>";
  }
  s << "</table>";

  s << StudentAssignmentTable(rows, Words());
  s << "<h3>Answer time</h3>" << AnswerTimeBars(byActivity);
  s << "<table class='answer-time'><tr><th>Activity</th><th>Answers</th>"
       "<th>Mean time</th><th>Longest</th></tr>";
  for (const auto& [activity, t] : byActivity) {
    int64_t longest = 0;
    for (const AnswerRecord* r : rows) {
      if (r->activity == activity) longest = std::max(longest, r->answerMs);
    }
    s << "<tr><td>" << Escape(ActivityName(activity)) << "</td><td class='n'>" << t.asked
      << "</td><td class='n'>" << Seconds(t.asked ? t.totalMs / t.asked : 0)
      << "</td><td class='n'>" << Seconds(longest) << "</td></tr>";
  }
  s << "</table></section>";
  return s.str();
}

std::string ClassTable(const std::map<std::string, std::vector<const AnswerRecord*>>& students) {
  std::set<int> activities;
  for (const auto& [name, rows] : students) {
    for (const AnswerRecord* r : rows) activities.insert(r->activity);
  }
  std::ostringstream s;
  s << "<h2>Class</h2><table class='class'><tr><th>Student</th>";
  for (int a : activities) s << "<th>" << Escape(ActivityName(a)) << "</th>";
  s << "<th>All</th></tr>";
  for (const auto& [name, rows] : students) {
    std::map<int, Tally> byActivity;
    Tally all;
    for (const AnswerRecord* r : rows) {
      byActivity[r->activity].Add(*r);
      all.Add(*r);
    }
    s << "<tr><td>" << Escape(name) << "</td>";
    for (int a : activities) {
      const auto it = byActivity.find(a);
      if (it == byActivity.end()) {
        s << "<td class='n'>-</td>";
      } else {
        s << "<td class='n'>" << Percent(it->second) << " (" << it->second.right << "/"
          << it->second.asked << ")</td>";
      }
    }
    s << "<td class='n'>" << Percent(all) << "</td></tr>";
  }
  s << "</table>";
  return s.str();
}

}  // namespace

std::string ReportHtml(const std::vector<AnswerRecord>& answers, const std::string& source,
                       const std::string& note, const std::vector<std::string>& warnings) {
  std::ostringstream s;
  s << "<!DOCTYPE html><html lang='en'><head><meta charset='utf-8'>"
       "<title>Harmovista progress report</title><style>"
    << kStyle << "</style></head><body><h1>Harmovista progress report</h1>"
    << "<p class='note'>From " << Escape(source) << ".</p>";
  for (const std::string& warning : warnings) {
    s << "<p class='warning'>" << Escape(warning) << ".</p>";
  }
  if (answers.empty()) {
    if (!warnings.empty()) {
      s << "<p class='empty'>No answers could be read from it.</p></body></html>\n";
      return s.str();
    }
    s << "<p class='empty'>No answers have been recorded yet"
      << (note.empty() ? std::string() : " (" + Escape(note) + ")") << ".</p></body></html>\n";
    return s.str();
  }
  std::map<std::string, std::vector<const AnswerRecord*>> students;
  for (const AnswerRecord& r : answers) students[r.student].push_back(&r);
  if (students.size() > 1) s << ClassTable(students) << ClassAssignmentTable(students, Words());
  for (const auto& [name, rows] : students) s << StudentSection(name, rows);
  s << "</body></html>\n";
  return s.str();
}

bool WriteReport(const std::string& historyPath, const std::string& reportPath,
                 std::string& error) {
  std::vector<AnswerRecord> answers;
  std::string note;
  std::vector<std::string> warnings;
  auto warn = [&warnings](const std::string& warning) {
    std::fprintf(stderr, "harmovista: history: %s\n", warning.c_str());
    warnings.push_back(warning);
  };
  struct stat st {};
  if (historyPath == "none") {
    note = "history is off";
  } else {
    if (stat(historyPath.c_str(), &st) != 0) {
      note = "there is no history file " + historyPath;
    } else {
      std::string openError;
      auto store = SqliteHistory::OpenForReading(historyPath, openError);
      if (store) {
        answers = store->Answers("", 0);
        // What can be read of a damaged file is shown, and said to be what could be read.
        if (store->Damaged()) {
          warn(historyPath + " is damaged: this report shows the " +
               std::to_string(answers.size()) + " answers that could be read from it");
        }
      } else {
        std::fprintf(stderr, "harmovista: history: %s\n", openError.c_str());
        note = openError;
      }
    }
    // Damaged files a run set aside beside it hold the answers before the fresh file began.
    bool setAside = false;
    for (int n = 1; n < 1000; ++n) {
      const std::string name =
          historyPath + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
      if (stat(name.c_str(), &st) != 0) continue;
      std::string openError;
      auto store = SqliteHistory::OpenForReading(name, openError);
      if (!store) continue;
      std::vector<AnswerRecord> kept = store->Answers("", 0);
      warn(name + " is a damaged history set aside: this report shows the " +
           std::to_string(kept.size()) + " answers that could be read from it too");
      answers.insert(answers.end(), kept.begin(), kept.end());
      setAside = true;
    }
    if (setAside) {
      std::stable_sort(answers.begin(), answers.end(),
                       [](const AnswerRecord& a, const AnswerRecord& b) { return a.at < b.at; });
    }
  }
  std::ofstream out(reportPath, std::ios::binary | std::ios::trunc);
  out << ReportHtml(answers, historyPath, note, warnings);
  out.close();
  if (!out) {
    error = "cannot write the report " + reportPath;
    return false;
  }
  return true;
}

}  // namespace hv::pc
