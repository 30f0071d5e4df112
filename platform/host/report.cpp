// The progress report from the answer histories. The answers are read once, straight through,
// into small tallies (per student, activity, mode, day and skill): the page holds what it draws,
// never the rows.
#include "platform/host/report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/devices/dos_files.h"
#include "platform/devices/utf8.h"
#include "platform/history/file_system.h"
#include "platform/history/history_reading.h"
#include "platform/history/history_store.h"
#include "platform/history/postgres_history.h"
#include "platform/host/report_assignments.h"
#include "platform/log.h"

namespace hv::pc {
namespace {

// Turns recorded answers into one HTML page with inline SVG charts. WriteReport opens the
// histories through a HistoryReading, which hands each answer to Tallies::Add; Page then draws the
// finished tallies and WriteBeside puts the result in place of the old report. ReportHtml takes
// the same path from records already in memory and returns the page. The drawing functions only
// read the tallies, so all adding must be done before Page runs. The activity names are shared by
// the whole process, and a page uses those set when it is built.
ActivityNames& ReportActivityNames() {
  static ActivityNames names;
  return names;
}

// A span of days longer than this is drawn by week.
constexpr int kDaysDrawnByWeek = 120;
// A skill is weak when answered at least this often and right less than this share of times.
constexpr long kWeakAtLeast = 2;
constexpr long kWeakBelowPercent = 80;
constexpr size_t kWeakShown = 10;
constexpr size_t kSkillsShown = 20;

// The beginning of every report of ours; a report from before the marker began so too.
constexpr const char* kDoctype = "<!DOCTYPE html>";
// IsOurReport compares these bytes exactly, so they stay as they are even when the head that Page
// writes changes; otherwise reports from before the marker would be refused as foreign files.
constexpr const char* kOlderReportStart =
    "<!DOCTYPE html><html lang='en'><head><meta charset='utf-8'>"
    "<title>Harmovista progress report</title>";

std::string ActivityName(int activity) {
  const ActivityNames& names = ReportActivityNames();
  // Activities count from 1, so entry 0 is never used as a name. The sign is tested before the
  // cast, which would turn a negative number into a huge index. With 5 entries, 4 is the last
  // named activity and 5 gives "Activity 5".
  if (activity < 1 || static_cast<size_t>(activity) >= names.size())
    return "Activity " + std::to_string(activity);
  return names[static_cast<size_t>(activity)];
}

// Both kinds of quote are replaced as well, so the result also fits inside a quoted attribute. The
// bytes of multi-byte UTF-8 characters are all above the ASCII range and pass through unchanged.
std::string Escape(std::string_view text) {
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

// "1 answer", "2 answers".
std::string Count(long n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// A name from the history as UTF-8: names written before they were recorded as UTF-8 hold the
// DOS student file's bytes (code page 437).
std::string Utf8Name(std::string_view stored) {
  // NextCodePoint moves i forward, so the loop has no step of its own. A single bad sequence makes
  // the whole name count as DOS bytes, since one name is never a mix of the two.
  for (size_t i = 0; i < stored.size();) {
    if (!NextCodePoint(stored, i)) return HostNameFromDos(stored);
  }
  return std::string(stored);
}

// --- days in the machine's own time zone ---------------------------------------------------------

// Days since 1970-01-01 of a civil date.
int DaysFromCivil(int y, int m, int d) {
  // The year is taken to begin in March, so January and February belong to the year before and the
  // leap day comes last. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080;
  // 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2 ? 1 : 0;
  // Division truncates towards zero, so a negative year is lowered by 399 first to round the era
  // down and keep yoe within 0..399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The day number already stands for a local date, so it is read back as UTC; converting it to
// local time again could move the date by a day.
std::string DateText(int days) {
  const std::time_t t = static_cast<std::time_t>(days) * 86400;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

// Reads n digits from position `at`. `ok` is only ever cleared, so a caller can pass one flag
// through several calls and test it once at the end. A text that is too short fails in the same
// way as a character that is no digit.
int Digits(std::string_view s, size_t at, size_t n, bool& ok) {
  int v = 0;
  for (size_t k = at; k < at + n; ++k) {
    if (k >= s.size() || s[k] < '0' || s[k] > '9') {
      ok = false;
      return 0;
    }
    v = v * 10 + (s[k] - '0');
  }
  return v;
}

// The local day (days since 1970-01-01) of a recorded UTC time, 2026-12-26T09:15:02.123Z. Time
// zones are offset by whole minutes: the last minute looked up is kept.
class LocalDays {
 public:
  int Of(std::string_view at) {
    // The first 16 characters reach down to the minute, as in 2026-12-26T09:15. Answers given in
    // the same minute share them, which spares most of the time zone lookups.
    const std::string_view minute = at.substr(0, 16);
    if (minute == lastMinute_) return lastDay_;
    bool ok = true;
    const int y = Digits(at, 0, 4, ok), mo = Digits(at, 5, 2, ok), d = Digits(at, 8, 2, ok);
    const int h = Digits(at, 11, 2, ok), mi = Digits(at, 14, 2, ok);
    // An answer of this run held without its time (memory only) is today's.
    const std::time_t t =
        ok ? static_cast<std::time_t>(DaysFromCivil(y, mo, d)) * 86400 + h * 3600 + mi * 60
           : std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    lastMinute_.assign(minute);
    // The local calendar date becomes a day number again, so it can differ from the UTC day:
    // 23:30Z in a zone one hour ahead belongs to the next day.
    lastDay_ = DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return lastDay_;
  }

 private:
  std::string lastMinute_;
  int lastDay_ = 0;
};

// --- tallies
// ---------------------------------------------------------------------------------------

struct Tally {
  // The counts stay whole numbers and shares are worked out only on demand, so tallies can be
  // merged without adding up rounding errors. A topLevel of 0 means that no answer had a level.
  long asked = 0;
  long right = 0;
  int64_t totalMs = 0;
  int64_t longestMs = 0;
  int topLevel = 0;
  void Add(bool correct, int64_t ms, int level) {
    ++asked;
    if (correct) ++right;
    totalMs += ms;
    longestMs = std::max(longestMs, ms);
    topLevel = std::max(topLevel, level);
  }
  // Adding half the divisor rounds to the nearest percent: 2 of 3 is (200 + 1) / 3 = 67. Rounding
  // can also reach 100 with an answer missed: 199 of 200 is (19900 + 100) / 200 = 100. Nothing
  // asked gives 0.
  long Percent() const { return asked == 0 ? 0 : (right * 100 + asked / 2) / asked; }
  long Missed() const { return asked - right; }
  int64_t MeanMs() const { return asked == 0 ? 0 : totalMs / asked; }
};

// Each answer is counted in `all` and in exactly one of `practice` and `fixed`, and likewise in
// one of the two day maps. The transparent comparison of `skills` lets a string view be looked up
// without building a string.
struct ActivityTally {
  Tally practice, fixed, all;
  std::map<int, Tally> practiceDays, fixedDays;  // by local day
  std::map<std::string, Tally, std::less<>> skills;
  std::string lastPracticeAt;  // the time and level of the latest practice answer
  int lastLevel = 0;
};

struct StudentTally {
  std::string name;  // UTF-8
  std::string file;
  // Zero also marks a student just created, whose name and first and last times are not yet filled
  // in.
  long answers = 0;
  std::string firstAt, lastAt;
  int firstDay = 0, lastDay = 0;
  std::map<int, ActivityTally> activities;
  AssignmentTally assignments;
};

// Everything the page draws, tallied from the answers one at a time.
struct Tallies {
  // By (student file's key, "") or, without a student file, ("", name).
  std::map<std::pair<std::string, std::string>, StudentTally> students;
  // A shortcut past the name conversion and key folding for each answer after the first. Several
  // stored spellings may point to one student. The pointers stay valid while students are added,
  // because a std::map never moves its nodes; a copy of Tallies would still point into the one it
  // was copied from.
  std::unordered_map<std::string, StudentTally*> byStored;  // stored student + file
  std::string firstAt, lastAt;
  int firstDay = 0, lastDay = 0;
  long answers = 0;
  LocalDays days;
  std::string key;

  void Add(const ReadAnswer& a) {
    // The key buffer is kept between answers to reuse its memory. The zero byte separates the two
    // parts, so that "ab" with "c" and "a" with "bc" do not become the same key.
    key.assign(a.student);
    key.push_back('\0');
    key.append(a.studentFile);
    StudentTally*& student = byStored[key];
    if (student == nullptr) {
      // A student is their student file (as DOS folds its name); answers given with no student
      // file are told apart by the name alone.
      const std::string name = Utf8Name(a.student), file = Utf8Name(a.studentFile);
      // Filling only one half of the pair keeps a name from being merged with a student file of
      // the same text. The map's order is also the page's order: students without a file sort
      // first, by name, then the others by file key.
      const auto id = file.empty() ? std::make_pair(std::string(), name)
                                   : std::make_pair(StudentFileKey(file), std::string());
      student = &students[id];
      // Another spelling may already have created this student; then the name and file shown are
      // left alone here.
      if (student->answers == 0) {
        student->name = name.empty() ? "(no name)" : name;
        student->file = file.empty() ? "no student file" : file;
      }
    }
    const int day = days.Of(a.at);
    // The recorded times have a fixed width with the largest unit first, so comparing them as text
    // compares them in time. Answers may therefore arrive in any order, as they do when several
    // histories are read one after another.
    if (student->answers == 0 || a.at < student->firstAt) {
      student->firstAt.assign(a.at);
      student->firstDay = day;
    }
    if (student->answers == 0 || a.at > student->lastAt) {
      student->lastAt.assign(a.at);
      student->lastDay = day;
      // The name from the latest answer that moves lastAt is shown, so a student who changed the
      // spelling appears under the newer one. An empty name does not replace a known one.
      if (!a.student.empty()) student->name = Utf8Name(a.student);
    }
    if (answers == 0 || a.at < firstAt) {
      firstAt.assign(a.at);
      firstDay = day;
    }
    if (answers == 0 || a.at > lastAt) {
      lastAt.assign(a.at);
      lastDay = day;
    }
    // Counted only after the comparisons above, which take a count of zero as the sign that there
    // is no earlier time to compare with.
    ++student->answers;
    ++answers;
    ActivityTally& t = student->activities[a.activity];
    student->assignments.Add(a.assignment, a.part, a.attempt, a.activity, a.test, a.partProblems,
                             a.passMark, a.correct, a.at);
    // A test's problems are generated at a level as practice ones are: they count with them.
    const bool generated = a.practice || a.test;
    // A fixed problem is entered with level 0, so whatever level its record holds cannot raise the
    // topLevel of a tally.
    const int level = generated ? a.level : 0;
    t.all.Add(a.correct, a.answerMs, level);
    (generated ? t.practice : t.fixed).Add(a.correct, a.answerMs, level);
    (generated ? t.practiceDays : t.fixedDays)[day].Add(a.correct, a.answerMs, level);
    // Looking up first means that a string is built only for a skill not met before in this
    // activity.
    auto skill = t.skills.find(a.skill);
    if (skill == t.skills.end()) skill = t.skills.emplace(std::string(a.skill), Tally{}).first;
    skill->second.Add(a.correct, a.answerMs, level);
    // Only practice sets the last level, not a test, even though tests count in the practice
    // tally. On equal times the answer read later wins.
    if (a.practice && a.level > 0 && a.at >= t.lastPracticeAt) {
      t.lastPracticeAt.assign(a.at);
      t.lastLevel = a.level;
    }
  }
};

std::string Seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
  return text;
}

std::string Share(const Tally& t) {
  return std::to_string(t.Percent()) + "% (" + std::to_string(t.right) + "/" +
         std::to_string(t.asked) + ")";
}

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:16px;color:#222;background:#fff;max-width:1320px}"
    "h1{font-size:24px}h2{font-size:20px;border-bottom:2px solid #36c;padding-bottom:4px;"
    "margin-top:32px}h3{font-size:16px;margin:16px 0 6px}h4{font-size:14px;margin:10px 0 4px}"
    "table{border-collapse:collapse;margin:6px 0}td,th{border:1px solid #bbb;padding:3px 8px;"
    "text-align:left}th{background:#eef}td.n{text-align:right}"
    ".wide{max-width:100%;overflow-x:auto}table.class th{white-space:normal;min-width:5em}"
    "table.class td{white-space:nowrap;font-size:13px}"
    ".charts{display:flex;flex-wrap:wrap;gap:12px}.activity{margin:8px 0 18px}"
    ".note,.file{color:#555}.file{font-size:14px;font-weight:normal}"
    ".warning{color:#a00;font-weight:bold}"
    "svg text{font-family:sans-serif;font-size:12px;fill:#222}";

// Horizontal bars: one per activity and mode, the share answered right.
std::string AccuracyBars(const std::map<int, ActivityTally>& activities) {
  // The rows point into the caller's map instead of copying the tallies, which works because the
  // map outlives this call.
  std::vector<std::pair<std::string, const Tally*>> rows;
  for (const auto& [activity, t] : activities) {
    // The practice label is spelled out only when the activity also has a fixed row to be told
    // apart from; a fixed row is always labelled.
    const bool both = t.practice.asked > 0 && t.fixed.asked > 0;
    if (t.practice.asked > 0) {
      rows.emplace_back(ActivityName(activity) + (both ? " (practice)" : ""), &t.practice);
    }
    if (t.fixed.asked > 0)
      rows.emplace_back(ActivityName(activity) + " (fixed problems)", &t.fixed);
  }
  const int rowH = 22, labelW = 240, barW = 300;
  std::ostringstream s;
  s << "<svg xmlns='http://www.w3.org/2000/svg' class='accuracy' width='" << labelW + barW + 130
    << "' height='" << rowH * static_cast<int>(rows.size()) + 10
    << "' role='img' aria-label='accuracy per activity'>";
  int row = 0;
  for (const auto& [label, t] : rows) {
    const int y = 5 + row * rowH;
    // A grey bar of full width lies under the blue one, so the missing part can be seen. At 67%
    // the blue bar is 300 * 67 / 100 = 201 pixels wide.
    s << "<text x='0' y='" << y + 15 << "'>" << Escape(label) << "</text>"
      << "<rect x='" << labelW << "' y='" << y + 2 << "' width='" << barW
      << "' height='16' fill='#e4e8f0'/>"
      << "<rect x='" << labelW << "' y='" << y + 2 << "' width='" << barW * t->Percent() / 100
      << "' height='16' fill='#36c'/>"
      << "<text x='" << labelW + barW + 6 << "' y='" << y + 15 << "'>" << Share(*t) << "</text>";
    ++row;
  }
  s << "</svg>";
  return s.str();
}

// The x axis of a student's charts: days placed by date, one range for every chart.
struct TimeAxis {
  int first = 0, last = 0;  // the first and last bucket (a day, or the Monday of a week)
  bool weeks = false;
  int Bucket(int day) const {
    if (!weeks) return day;
    // Goes back to the Monday on or before the day. Day 4 is Monday 1970-01-05: (4 + 3) % 7 is 0,
    // so it stays at 4. Day 10, the Sunday after it, goes back 13 % 7 = 6 days, to 4 as well.
    return day - (day + 3) % 7;  // 1970-01-01 was a Thursday
  }
  double X(int bucket, int left, int width) const {
    // With a single bucket the point stands in the middle, and the division below never meets a
    // zero range.
    if (last == first) return left + width / 2.0;
    return left + static_cast<double>(width) * (bucket - first) / (last - first);
  }
};

std::string Coordinate(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// Merges the counts, not the percentages, so a day with many answers weighs more in its week than
// a day with few. Longest time and top level are maxima and must be combined as such.
std::map<int, Tally> ByBucket(const std::map<int, Tally>& days, const TimeAxis& axis) {
  if (!axis.weeks) return days;
  std::map<int, Tally> out;
  for (const auto& [day, t] : days) {
    Tally& b = out[axis.Bucket(day)];
    b.asked += t.asked;
    b.right += t.right;
    b.totalMs += t.totalMs;
    b.longestMs = std::max(b.longestMs, t.longestMs);
    b.topLevel = std::max(b.topLevel, t.topLevel);
  }
  return out;
}

// The margins leave a plot of 420 - 40 - 14 = 366 by 170 - 24 - 32 = 114 pixels, to which the
// positions in both kinds of chart refer.
constexpr int kChartW = 420, kChartH = 170, kLeft = 40, kRight = 14, kTop = 24, kBottom = 32;

// Opens the svg element but does not close it: the caller draws into it and adds the closing tag.
// The title is escaped here, so it must be passed as plain text.
void ChartFrame(std::ostringstream& s, const char* cls, const std::string& title,
                const TimeAxis& axis) {
  s << "<svg xmlns='http://www.w3.org/2000/svg' class='" << cls << "' width='" << kChartW
    << "' height='" << kChartH << "' role='img'>";
  s << "<text x='0' y='14' font-weight='bold'>" << Escape(title) << "</text>";
  const int plotW = kChartW - kLeft - kRight;
  const std::string firstLabel = (axis.weeks ? "week of " : "") + DateText(axis.first);
  const std::string lastLabel = (axis.weeks ? "week of " : "") + DateText(axis.last);
  // One label is enough when the first and last bucket are the same; it is centred, below the
  // place where TimeAxis::X puts the point.
  if (axis.first == axis.last) {
    s << "<text x='" << kLeft + plotW / 2 << "' y='" << kChartH - 8 << "' text-anchor='middle'>"
      << firstLabel << "</text>";
  } else {
    s << "<text x='" << kLeft << "' y='" << kChartH - 8 << "' text-anchor='start'>" << firstLabel
      << "</text><text x='" << kLeft + plotW << "' y='" << kChartH - 8 << "' text-anchor='end'>"
      << lastLabel << "</text>";
  }
}

// One series of points, each sized by its number of answers, joined by a line.
void Series(std::ostringstream& s, const std::map<int, Tally>& buckets, const TimeAxis& axis,
            const std::function<double(const Tally&)>& y, long largest, const char* colour,
            const char* what, bool dashed) {
  const int plotW = kChartW - kLeft - kRight;
  std::string points;
  for (const auto& [bucket, t] : buckets) {
    const double x = axis.X(bucket, kLeft, plotW);
    // The radius grows with the square root of the count, from just over 2.5 up to 8 pixels. With
    // 20 as the largest, 5 answers give 2.5 + 5.5 * 0.5 = 5.25. `largest` must be at least 1,
    // which both callers ensure by starting from 1.
    const double r = 2.5 + 5.5 * std::sqrt(static_cast<double>(t.asked) / largest);
    // The map runs through the buckets in ascending order, so the joined line goes from left to
    // right.
    points += Coordinate(x) + "," + Coordinate(y(t)) + " ";
    s << "<circle class='" << what << "' cx='" << Coordinate(x) << "' cy='" << Coordinate(y(t))
      << "' r='" << Coordinate(r) << "' fill='" << colour << "'><title>"
      << (axis.weeks ? "week of " : "") << DateText(bucket) << ": " << t.right << " of "
      << Count(t.asked, "answer") << " right (" << t.Percent() << "%)"
      << (t.topLevel > 0 ? ", level " + std::to_string(t.topLevel) : "") << "</title></circle>";
  }
  // A single point has nothing to be joined to, so it gets no line.
  if (buckets.size() > 1) {
    s << "<polyline points='" << points << "' fill='none' stroke='" << colour
      << "' stroke-width='2'" << (dashed ? " stroke-dasharray='5,3'" : "") << "/>";
  }
}

// Accuracy per day (or week): practice and fixed problems as two series.
std::string AccuracyOverTime(int activity, const ActivityTally& t, const TimeAxis& axis) {
  std::ostringstream s;
  ChartFrame(s, "over-time", ActivityName(activity), axis);
  const int plotW = kChartW - kLeft - kRight, plotH = kChartH - kTop - kBottom;
  // Draws the lines for 0, 50 and 100 percent, at y 138, 81 and 24: y grows downwards, so the
  // share is subtracted from the bottom of the plot.
  for (int p = 0; p <= 100; p += 50) {
    const int y = kTop + plotH - plotH * p / 100;
    s << "<line x1='" << kLeft << "' x2='" << kLeft + plotW << "' y1='" << y << "' y2='" << y
      << "' stroke='#ddd'/><text x='0' y='" << y + 4 << "'>" << p << "%</text>";
  }
  const std::map<int, Tally> practice = ByBucket(t.practiceDays, axis);
  const std::map<int, Tally> fixed = ByBucket(t.fixedDays, axis);
  // One maximum covers both series, so that circles of equal size mean equal numbers of answers in
  // either. Starting at 1 keeps the division in Series away from zero when there are no buckets.
  long largest = 1;
  for (const auto* series : {&practice, &fixed}) {
    for (const auto& [bucket, b] : *series) largest = std::max(largest, b.asked);
  }
  // Uses the same rounded percentage as the tooltip, so the point and its text agree.
  auto y = [&](const Tally& b) {
    return kTop + plotH - plotH * static_cast<double>(b.Percent()) / 100.0;
  };
  Series(s, practice, axis, y, largest, "#c33", "practice", false);
  Series(s, fixed, axis, y, largest, "#d80", "fixed", true);
  s << "</svg>";
  return s.str();
}

// The highest practice level reached each day (or week).
std::string LevelOverTime(const ActivityTally& t, const TimeAxis& axis) {
  std::ostringstream s;
  ChartFrame(s, "levels", "Practice level", axis);
  const int plotW = kChartW - kLeft - kRight, plotH = kChartH - kTop - kBottom;
  for (int level = 1; level <= 4; ++level) {
    // Level 1 lies on the bottom line and level 4 on the top one, 114 / 3 = 38 pixels apart: y
    // 138, 100, 62 and 24.
    const int y = kTop + plotH - plotH * (level - 1) / 3;
    s << "<line x1='" << kLeft << "' x2='" << kLeft + plotW << "' y1='" << y << "' y2='" << y
      << "' stroke='#ddd'/><text x='0' y='" << y + 4 << "'>" << level << "</text>";
  }
  std::map<int, Tally> buckets = ByBucket(t.practiceDays, axis);
  for (auto it = buckets.begin(); it != buckets.end();) {
    // Buckets without a level are dropped: level 0 would be drawn at 138 + 38 = 176, below the
    // picture's height of 170. `erase` returns the next element, so the loop stays valid while it
    // removes.
    it = it->second.topLevel > 0 ? std::next(it) : buckets.erase(it);
  }
  long largest = 1;
  for (const auto& [bucket, b] : buckets) largest = std::max(largest, b.asked);
  Series(
      s, buckets, axis,
      [&](const Tally& b) { return kTop + plotH - plotH * (b.topLevel - 1) / 3.0; }, largest,
      "#639", "level", false);
  s << "</svg>";
  return s.str();
}

std::string SkillTable(const ActivityTally& t) {
  std::vector<std::pair<std::string, Tally>> skills(t.skills.begin(), t.skills.end());
  // The map hands the skills over sorted by name, and the stable sort keeps that order among
  // skills answered equally often, so the table comes out the same for the same answers.
  std::stable_sort(skills.begin(), skills.end(),
                   [](const auto& a, const auto& b) { return a.second.asked > b.second.asked; });
  std::ostringstream s;
  s << "<table class='skills'><tr><th>Skill</th><th>Right</th><th>Answers</th></tr>";
  for (size_t k = 0; k < skills.size() && k < kSkillsShown; ++k) {
    const Tally& v = skills[k].second;
    s << "<tr><td>" << Escape(skills[k].first) << "</td><td class='n'>" << v.Percent()
      << "%</td><td class='n'>" << v.asked << "</td></tr>";
  }
  s << "</table>";
  if (skills.size() > kSkillsShown) {
    s << "<p class='note'>" << Count(static_cast<long>(skills.size() - kSkillsShown), "more skill")
      << ", each answered less often, not shown.</p>";
  }
  return s.str();
}

// The words of the assignments' tables (report_assignments.h).
ReportWords Words() {
  // Passes this page's escaping and activity names to the assignment tables, so that they match
  // the rest of the report.
  return {[](std::string_view text) { return Escape(text); }, ActivityName};
}

std::string StudentSection(const StudentTally& student) {
  TimeAxis axis;
  // Must be set before the two calls of Bucket below, which depend on it. A difference of exactly
  // 120 days is still drawn by day; 121 is the first drawn by week.
  axis.weeks = student.lastDay - student.firstDay > kDaysDrawnByWeek;
  axis.first = axis.Bucket(student.firstDay);
  axis.last = axis.Bucket(student.lastDay);
  std::ostringstream s;
  s << "<section class='student'><h2>" << Escape(student.name);
  if (!student.file.empty()) s << " <span class='file'>" << Escape(student.file) << "</span>";
  s << "</h2>";
  s << "<p>" << Count(student.answers, "answer") << ", "
    << (student.firstDay == student.lastDay
            ? "on " + DateText(student.firstDay)
            : DateText(student.firstDay) + " to " + DateText(student.lastDay))
    << ".</p>";
  s << "<h3>Accuracy per activity</h3>" << AccuracyBars(student.activities);

  s << "<h3>Accuracy over time (by " << (axis.weeks ? "week" : "day") << ")</h3>"
    << "<p class='note'>Each point is one " << (axis.weeks ? "week" : "day")
    << ", larger for more answers; practice in red, fixed problems in orange (dashed).</p>";
  for (const auto& [activity, t] : student.activities) {
    s << "<div class='activity'><div class='charts'>" << AccuracyOverTime(activity, t, axis);
    // A last level above zero means that a practice answer with a level exists, so the chart has
    // at least one point. Tests alone do not bring up this chart.
    if (t.lastLevel > 0) s << LevelOverTime(t, axis);
    s << "<div><h4>" << Escape(ActivityName(activity)) << ": accuracy by skill</h4>"
      << SkillTable(t) << "</div></div></div>";
  }

  // Weak skills: answered often enough to tell, and missed; the most missed first.
  struct Weak {
    std::string skill;
    int activity;
    Tally t;
  };
  std::vector<Weak> weak;
  for (const auto& [activity, t] : student.activities) {
    for (const auto& [skill, v] : t.skills) {
      // Compares by multiplying, so no rounding decides: 4 of 5 gives 400 < 400 and is not weak,
      // while 3 of 4 gives 300 < 320 and is. 199 of 250 is weak too, although its 79.6% is shown
      // as 80%.
      if (v.asked >= kWeakAtLeast && v.right * 100 < kWeakBelowPercent * v.asked) {
        weak.push_back({skill, activity, v});
      }
    }
  }
  std::stable_sort(weak.begin(), weak.end(), [](const Weak& a, const Weak& b) {
    if (a.t.Missed() != b.t.Missed()) return a.t.Missed() > b.t.Missed();
    // With equally many missed, the lower share right comes first. 1 of 4 and 3 of 6 both miss 3;
    // 1 * 6 < 3 * 4 puts the first one ahead. Full ties keep the order of activity and then skill
    // name.
    return a.t.right * b.t.asked < b.t.right * a.t.asked;
  });
  s << "<h3>Weak skills</h3>";
  if (weak.empty()) {
    s << "<p class='note'>None: every skill answered at least twice was right at least "
      << kWeakBelowPercent << "% of the time.</p>";
  } else {
    s << "<table class='weak'><tr><th>Skill</th><th>Activity</th><th>Missed</th>"
         "<th>Answers</th><th>Right</th></tr>";
    for (size_t k = 0; k < weak.size() && k < kWeakShown; ++k) {
      const Weak& w = weak[k];
      s << "<tr><td>" << Escape(w.skill) << "</td><td>" << Escape(ActivityName(w.activity))
        << "</td><td class='n'>" << w.t.Missed() << "</td><td class='n'>" << w.t.asked
        << "</td><td class='n'>" << w.t.Percent() << "%</td></tr>";
    }
    s << "</table>";
  }

  s << StudentAssignmentTable(student.assignments, Words());
  s << "<h3>Answer time</h3>";
  const int rowH = 22, labelW = 190, barW = 300;
  // Starts at 1 so that the bar widths below never divide by zero when every mean is 0 ms.
  int64_t slowest = 1;
  for (const auto& [activity, t] : student.activities) slowest = std::max(slowest, t.all.MeanMs());
  s << "<svg xmlns='http://www.w3.org/2000/svg' class='answer-times' width='" << labelW + barW + 80
    << "' height='" << rowH * static_cast<int>(student.activities.size()) + 10 << "' role='img'>";
  int row = 0;
  for (const auto& [activity, t] : student.activities) {
    const int y = 5 + row * rowH;
    // The slowest activity fills the whole 300 pixels and the others are drawn in proportion: a
    // mean of 2 s beside a slowest of 8 s gives 75.
    s << "<text x='0' y='" << y + 15 << "'>" << Escape(ActivityName(activity)) << "</text>"
      << "<rect x='" << labelW << "' y='" << y + 2 << "' width='" << barW * t.all.MeanMs() / slowest
      << "' height='16' fill='#396'/><text x='" << labelW + barW + 6 << "' y='" << y + 15 << "'>"
      << Seconds(t.all.MeanMs()) << "</text>";
    ++row;
  }
  s << "</svg><table class='answer-time'><tr><th>Activity</th><th>Answers</th>"
       "<th>Mean time</th><th>Longest</th></tr>";
  for (const auto& [activity, t] : student.activities) {
    s << "<tr><td>" << Escape(ActivityName(activity)) << "</td><td class='n'>" << t.all.asked
      << "</td><td class='n'>" << Seconds(t.all.MeanMs()) << "</td><td class='n'>"
      << Seconds(t.all.longestMs) << "</td></tr>";
  }
  s << "</table></section>";
  return s.str();
}

// Student by activity: accuracy, answers and the practice level reached.
std::string ClassTable(const Tallies& all) {
  // Collects the activities of all students first, so that each row has the same columns; a
  // student without answers in one of them gets a dash there.
  std::set<int> activities;
  for (const auto& [id, student] : all.students) {
    for (const auto& [activity, t] : student.activities) activities.insert(activity);
  }
  std::ostringstream s;
  s << "<h2>Class</h2><div class='wide'><table class='class'><tr><th>Student</th>";
  for (int a : activities) s << "<th>" << Escape(ActivityName(a)) << "</th>";
  s << "<th>All</th></tr>";
  for (const auto& [id, student] : all.students) {
    Tally sum;
    s << "<tr><td>" << Escape(student.name);
    if (!student.file.empty()) s << " <span class='file'>" << Escape(student.file) << "</span>";
    s << "</td>";
    for (int a : activities) {
      const auto it = student.activities.find(a);
      if (it == student.activities.end()) {
        s << "<td class='n'>-</td>";
        continue;
      }
      const ActivityTally& t = it->second;
      sum.asked += t.all.asked;
      sum.right += t.all.right;
      s << "<td class='n'>" << Share(t.all);
      if (t.lastLevel > 0) s << "<br>level " << t.lastLevel;
      s << "</td>";
    }
    // The total comes from the summed counts, not from the mean of the columns: 1 of 1 and 0 of 3
    // make 25%, not 50%.
    s << "<td class='n'>" << sum.Percent() << "%</td></tr>";
  }
  s << "</table></div>";
  return s.str();
}

// Gives "a", "a and b" or "a, b and c", and an empty text for no names.
std::string ListOfNames(const std::vector<std::string>& names) {
  std::string out;
  for (size_t k = 0; k < names.size(); ++k) {
    if (k > 0) out += k + 1 == names.size() ? " and " : ", ";
    out += names[k];
  }
  return out;
}

std::string Page(const Tallies& all, const std::vector<std::string>& sources,
                 const std::string& note, const std::vector<std::string>& warnings) {
  std::ostringstream s;
  // IsOurReport expects exactly this beginning: the doctype, one line break, then the marker. If
  // the two differ, the next run refuses to replace its own report.
  s << kDoctype << "\n"
    << kReportMarker
    << "\n<html lang='en'><head><meta charset='utf-8'>"
       "<title>Harmovista progress report</title><style>"
    << kStyle << "</style></head><body><h1>Harmovista progress report</h1>"
    << "<p class='note'>From " << Escape(ListOfNames(sources));
  // Without answers the first and last day are still 0, and the dates would read 1970-01-01.
  if (all.answers > 0) {
    s << ": " << Count(all.answers, "answer") << ", "
      << (all.firstDay == all.lastDay ? "on " + DateText(all.firstDay)
                                      : DateText(all.firstDay) + " to " + DateText(all.lastDay));
  }
  s << ".</p>";
  for (const std::string& warning : warnings) {
    // The full stop is added here, so the warning texts are written without one.
    s << "<p class='warning'>" << Escape(warning) << ".</p>";
  }
  // Both empty pages close the document themselves and return early. With warnings, a history was
  // there but gave nothing; without them the note, if there is one, tells why.
  if (all.answers == 0) {
    if (!warnings.empty()) {
      s << "<p class='empty'>No answers could be read from it.</p></body></html>\n";
      return s.str();
    }
    s << "<p class='empty'>No answers have been recorded yet"
      << (note.empty() ? std::string() : " (" + Escape(note) + ")") << ".</p></body></html>\n";
    return s.str();
  }
  if (all.students.size() > 1) {
    s << ClassTable(all);
    std::vector<std::pair<std::string, const AssignmentTally*>> tallies;
    // The pointers lead into `all`, which does not change while the page is being built.
    for (const auto& [id, student] : all.students) {
      tallies.emplace_back(student.name, &student.assignments);
    }
    s << ClassAssignmentTable(tallies, Words());
  }
  for (const auto& [id, student] : all.students) s << StudentSection(student);
  s << "</body></html>\n";
  return s.str();
}

// --- the target
// ------------------------------------------------------------------------------------

// Whether the file at `path` is a report of ours (by its first bytes).
bool IsOurReport(const std::string& path) {
  // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from waiting for a
  // writer should the path be a named pipe.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  // Must hold at least the longer of the two beginnings compared below, or a real report would not
  // be recognised.
  char head[256];
  const ssize_t n = read(fd, head, sizeof head);
  close(fd);
  // An empty file is not taken for a report, so WriteReport leaves it alone as well.
  if (n <= 0) return false;
  const std::string start(head, static_cast<size_t>(n));
  const std::string ours = std::string(kDoctype) + "\n" + kReportMarker;
  return start.compare(0, ours.size(), ours) == 0 ||
         start.compare(0, std::strlen(kOlderReportStart), kOlderReportStart) == 0;
}

// Writes `page` to a new file beside `path` and renames it over `path`: a failure anywhere
// leaves whatever was at `path` as it was.
bool WriteBeside(const std::string& path, const std::string& page, std::string& error) {
  std::string temp = path + ".XXXXXX";
  // mkstemp replaces the X characters in place, so it needs a writable buffer that ends in a zero
  // byte. Having the new file in the same folder keeps the rename within one file system.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = "cannot write the report " + path + ": " + std::strerror(errno);
    return false;
  }
  temp = name.data();
  // The mask can be read only by setting it, so it is set and put back at once. mkstemp creates a
  // file that only its owner can read; with a mask of 022 the report gets the usual 0644 instead.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  size_t done = 0;
  int failure = 0;
  while (done < page.size()) {
    const ssize_t n = write(fd, page.data() + done, page.size() - done);
    // A call interrupted by a signal is repeated, and a short write goes on from `done`.
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The data is forced to disk before the rename, so that a crash cannot leave the report's name
  // on a file whose contents never arrived.
  if (failure == 0 && fsync(fd) != 0) failure = errno;
  // The file is closed whatever happened before, but the first error is the one kept for the
  // message.
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && rename(temp.c_str(), path.c_str()) != 0) failure = errno;
  // `failure` holds the error number from the step that failed, because unlink may overwrite
  // errno.
  if (failure != 0) {
    unlink(temp.c_str());
    error = "cannot write the report " + path + ": " + std::strerror(failure);
    return false;
  }
  return true;
}

}  // namespace

void SetReportActivityNames(ActivityNames names) {
  ReportActivityNames() = std::move(names);
}

std::string ReportHtml(const std::vector<AnswerRecord>& answers, const std::string& source,
                       const std::string& note) {
  Tallies all;
  for (const AnswerRecord& r : answers) {
    ReadAnswer a;
    a.at = r.at;
    a.student = r.student;
    a.studentFile = r.studentFile;
    // An answer without a known skill is counted under its item, so that it still gets a line of
    // its own in the skill table.
    a.skill = r.skill.empty() || r.skill == "unknown" ? r.item : r.skill;
    a.activity = r.activity;
    a.practice = r.practice;
    a.level = r.level;
    a.correct = r.correct;
    a.answerMs = r.answerMs;
    a.test = r.test;
    a.assignment = r.assignment;
    a.part = r.part;
    a.attempt = r.attempt;
    a.partProblems = r.partProblems;
    a.passMark = r.passMark;
    all.Add(a);
  }
  return Page(all, {source}, note, {});
}

// differs: report-reads-every-history
ReportOutcome WriteReport(const std::vector<std::string>& histories, const std::string& reportPath,
                          std::string& error) {
  struct stat st {};
  // lstat looks at a symbolic link itself, so a link is refused instead of followed. A path where
  // nothing exists passes. The check comes before the histories are opened, so a refused target
  // costs no reading.
  if (lstat(reportPath.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || !IsOurReport(reportPath))) {
    error = reportPath + " is not a progress report of this program: it is left as it is";
    return ReportOutcome::Refused;
  }

  std::vector<std::string> warnings;
  auto warn = [&warnings](const std::string& warning) {
    log::Sayf("history: %s", warning.c_str());
    warnings.push_back(warning);
  };
  std::string note;
  // A history that gives nothing: with several, a line above the report says so; with one, the
  // page says why there are no answers.
  auto unread = [&](const std::string& why, bool said) {
    if (histories.size() > 1) {
      warn(why);
      return;
    }
    if (said) log::Sayf("history: %s", why.c_str());
    note = why;
  };
  HistoryReading reading;
  std::vector<std::string> files;  // added, in order
  std::vector<bool> damagedFiles;
  std::set<std::string> seen;
  // Opens one file and enters it in `files` and `damagedFiles` together, since both are later
  // indexed by the position the file has in `reading`. `quiet` drops a file that cannot be opened
  // without a word.
  auto add = [&](const std::string& file, bool quiet) {
    std::error_code ec;
    const std::string canonical = std::filesystem::weakly_canonical(file, ec).string();
    // The same file may be reached twice, by its own name and through its folder; its resolved
    // path lets it in once, so no answer counts double. If the path cannot be resolved, it is
    // compared as given.
    if (!seen.insert(ec ? file : canonical).second) return;
    bool damaged = false;
    std::string openError;
    if (!reading.Add(file, damaged, openError)) {
      if (quiet) return;
      unread(openError, true);
      return;
    }
    files.push_back(file);
    damagedFiles.push_back(damaged);
  };
  for (const std::string& history : histories) {
    if (history == "none") {
      note = "history is off";
      continue;
    }
    if (IsServerAddress(history)) {
      std::string openError;
      std::unique_ptr<HistoryStore> server = OpenHistoryStoreForReading(history, openError);
      if (!server) {
        unread(openError, true);
        continue;
      }
      reading.AddStore(ServerName(history), std::move(server));
      // A server takes a position in `reading` like a file does, so it needs an entry in both
      // lists to keep the numbers in step.
      files.push_back(ServerName(history));
      damagedFiles.push_back(false);
      continue;
    }
    if (stat(history.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      const std::vector<std::string> inFolder = HistoryFilesIn(history);
      if (inFolder.empty()) unread("there is no history file in " + history, false);
      for (const std::string& file : inFolder) add(file, false);
      continue;
    }
    // On a network share each machine keeps a file of its own beside the shared name
    // (Harmvst-HOST.sqlite for Harmvst.sqlite): they are all this history.
    bool found = stat(history.c_str(), &st) == 0;
    if (found) add(history, false);
    for (const std::string& file : OtherMachineHistoryFiles(history, history)) {
      if (!LooksLikeHistoryFile(file)) continue;
      add(file, false);
      found = true;
    }
    if (!found) unread("there is no history file " + history, false);
    // Damaged files a run set aside beside it hold the answers before the fresh file began.
    for (int n = 1; n < 1000; ++n) {
      const std::string name =
          history + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
      if (stat(name.c_str(), &st) == 0) add(name, true);
    }
  }

  auto all = std::make_unique<Tallies>();
  if (!reading.Each([&all](const ReadAnswer& a) { all->Add(a); })) {
    // A file turned out damaged as it was read: read again, that one for what can be read.
    all = std::make_unique<Tallies>();
    reading.Each([&all](const ReadAnswer& a) { all->Add(a); });
  }
  for (size_t k = 0; k < files.size(); ++k) {
    // These questions are asked after the reading, since damage may only have come to light during
    // it.
    if (reading.LogUnread(k)) {
      warn(files[k] + "-wal cannot be read in a read-only folder without " + files[k] +
           "-shm: the answers in it are not in this report (copy the three files to a folder"
           " that can be written to read them)");
    }
    if (!damagedFiles[k] && !reading.Damaged(k)) continue;
    const std::string& file = files[k];
    // A damaged file that the caller named directly is reported as plainly damaged; only one found
    // beside a history is called set aside.
    const bool setAside = file.find(".damaged") != std::string::npos &&
                          std::find(histories.begin(), histories.end(), file) == histories.end();
    const std::string read = Count(static_cast<long>(reading.PerFile()[k]), "answer");
    warn(setAside
             ? file + " is a damaged history set aside: this report shows the " + read +
                   " that could be read from it too"
             : file + " is damaged: this report shows the " + read + " that could be read from it");
  }
  std::vector<std::string> sources;
  for (const std::string& history : histories) {
    // Lists the histories as they were asked for, not the files found for them; a server appears
    // under its ServerName instead of its full address.
    sources.push_back(IsServerAddress(history) ? ServerName(history) : history);
  }
  // The page is complete in memory before the target is touched. On failure `error` has been
  // filled in by WriteBeside.
  if (!WriteBeside(reportPath, Page(*all, sources, note, warnings), error)) {
    return ReportOutcome::Failed;
  }
  return ReportOutcome::Written;
}

}  // namespace hv::pc
