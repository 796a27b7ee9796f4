#pragma once
// Golden traces: a demo's trace as committed under tests/golden/, and the comparison of a new
// run against it that names the first tick and field that differ.
//
// A golden trace is the trace with each tick line cut down to the fields that changed since
// the tick before ("tick N" alone when nothing did); every other line stands as it was
// written. That keeps a long race small and a behaviour change easy to read in a diff.
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

// One line of a trace: a tick with its fields in order, or any other line as it stands.
struct TraceRecord {
  bool tick = false;
  std::string number;                                       // the tick's number
  std::vector<std::pair<std::string, std::string>> fields;  // name, value
  std::string text;                                         // a line other than a tick
};

// Splits a tick line's "name=value" words; a value in double quotes may hold spaces.
inline std::vector<std::pair<std::string, std::string>> TickFields(const std::string& rest) {
  std::vector<std::pair<std::string, std::string>> fields;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    if (i >= rest.size()) break;
    const size_t eq = rest.find('=', i);
    const size_t space = rest.find(' ', i);
    if (eq == std::string::npos || (space != std::string::npos && space < eq)) {
      // A word without a value: keep it whole as a name.
      const size_t end = space == std::string::npos ? rest.size() : space;
      fields.emplace_back(rest.substr(i, end - i), "");
      i = end;
      continue;
    }
    size_t end = eq + 1;
    if (end < rest.size() && rest[end] == '"') {
      const size_t close = rest.find('"', end + 1);
      end = close == std::string::npos ? rest.size() : close + 1;
    } else {
      end = rest.find(' ', end);
      if (end == std::string::npos) end = rest.size();
    }
    fields.emplace_back(rest.substr(i, eq - i), rest.substr(eq + 1, end - eq - 1));
    i = end;
  }
  return fields;
}

inline TraceRecord ParseTraceLine(const std::string& line) {
  TraceRecord r;
  if (line.rfind("tick ", 0) != 0) {
    r.text = line;
    return r;
  }
  r.tick = true;
  const size_t space = line.find(' ', 5);
  r.number = line.substr(5, space == std::string::npos ? std::string::npos : space - 5);
  if (space != std::string::npos) r.fields = TickFields(line.substr(space + 1));
  return r;
}

inline std::string FieldWord(const std::pair<std::string, std::string>& f) {
  return f.second.empty() && f.first.find('=') == std::string::npos ? f.first
                                                                    : f.first + "=" + f.second;
}

// A whole trace in golden form.
inline std::string CompactTrace(const std::string& trace) {
  std::istringstream in(trace);
  std::ostringstream out;
  std::vector<std::pair<std::string, std::string>> last;
  for (std::string line; std::getline(in, line);) {
    const TraceRecord r = ParseTraceLine(line);
    if (!r.tick) {
      out << line << '\n';
      continue;
    }
    out << "tick " << r.number;
    // A change in which fields a tick has (entering or leaving the race) writes them all.
    bool sameNames = r.fields.size() == last.size();
    for (size_t i = 0; sameNames && i < r.fields.size(); ++i)
      sameNames = r.fields[i].first == last[i].first;
    if (!sameNames) out << " |";
    for (size_t i = 0; i < r.fields.size(); ++i)
      if (!sameNames || r.fields[i].second != last[i].second) out << ' ' << FieldWord(r.fields[i]);
    out << '\n';
    last = r.fields;
  }
  return out.str();
}

// A golden trace back to whole records: each tick with every field.
inline std::vector<TraceRecord> ExpandTrace(const std::string& golden) {
  std::istringstream in(golden);
  std::vector<TraceRecord> records;
  std::vector<std::pair<std::string, std::string>> last;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("tick ", 0) != 0) {
      records.push_back(ParseTraceLine(line));
      continue;
    }
    TraceRecord r;
    r.tick = true;
    std::string rest = line.substr(5);
    const size_t space = rest.find(' ');
    r.number = rest.substr(0, space);
    rest = space == std::string::npos ? "" : rest.substr(space + 1);
    if (rest.rfind("|", 0) == 0) {
      last = TickFields(rest.substr(1));
    } else {
      for (auto& [name, value] : TickFields(rest))
        for (auto& f : last)
          if (f.first == name) f.second = value;
    }
    r.fields = last;
    records.push_back(std::move(r));
  }
  return records;
}

inline std::vector<TraceRecord> ParseTrace(const std::string& trace) {
  std::istringstream in(trace);
  std::vector<TraceRecord> records;
  for (std::string line; std::getline(in, line);) records.push_back(ParseTraceLine(line));
  return records;
}

// The first difference between the expected and the actual trace, in words; none when they
// are the same.
inline std::optional<std::string> FirstTraceDifference(const std::vector<TraceRecord>& expected,
                                                       const std::vector<TraceRecord>& actual) {
  auto describe = [](const TraceRecord& r) {
    if (!r.tick) return r.text;
    std::string s = "tick " + r.number;
    for (const auto& f : r.fields) s += ' ' + FieldWord(f);
    return s;
  };
  std::string lastTick = "before the first tick";
  for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
    if (i >= expected.size())
      return "after " + lastTick + ": the run goes on with \"" + describe(actual[i]) + "\"";
    if (i >= actual.size())
      return "after " + lastTick + ": the run ends where \"" + describe(expected[i]) +
             "\" was expected";
    const TraceRecord &e = expected[i], &a = actual[i];
    if (e.tick && a.tick && e.number == a.number) {
      for (size_t f = 0; f < e.fields.size() || f < a.fields.size(); ++f) {
        const std::string name = f < e.fields.size() ? e.fields[f].first : a.fields[f].first;
        const std::string ev = f < e.fields.size() ? e.fields[f].second : "(none)";
        const std::string av = f < a.fields.size() ? a.fields[f].second : "(none)";
        const std::string an = f < a.fields.size() ? a.fields[f].first : "(none)";
        if (name != an || ev != av)
          return "tick " + e.number + ", field " + name + ": expected " + ev + ", actual " +
                 (name != an ? an + "=" + av : av);
      }
      lastTick = "tick " + e.number;
      continue;
    }
    if (!e.tick && !a.tick && e.text == a.text) continue;
    return "after " + lastTick + ": expected \"" + describe(e) + "\", actual \"" + describe(a) +
           "\"";
  }
  return std::nullopt;
}

}  // namespace kvtest
