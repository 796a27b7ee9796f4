/*
 * Keeps the recorded runs that belong to the high-score table in one folder. Each run is a .krun
 * file named from its points and a hash of its bytes. An index file holds one line per run
 * (points, logic, file name, name as hex), newest first. KeepRuns reads the index, saves a new run
 * before adding its row, and matches rows to table entries with RunsOfEntries. It rewrites the
 * index when rows were dropped or added, then removes run files the index no longer names.
 * ParseRunIndex skips any line it cannot fully check.
 */
#include "persist/run_index.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "persist/atomic_save.h"
#include "persist/file_reading.h"

namespace krantovar {

namespace {

// A name may hold anything the settings file can (spaces included): the index keeps it as hex.
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) {
    // High nibble first: byte 0x41 gives kDigits[4] then kDigits[1], so "41".
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::optional<std::string> FromHex(std::string_view hex) {
  // An odd length, or any pair that from_chars cannot read whole as base 16, makes the whole name
  // invalid rather than partly decoded.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    if (error != std::errc() || end != hex.data() + i + 2) return std::nullopt;
    out += char(value);
  }
  return out;
}

bool IsLowerHex(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Only files named as RunFileName names them are ours to remove: whatever else the player puts
// in the folder stays.
bool IsOurRunFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".krun";
  if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) return false;
  name.remove_suffix(kExtension.size());
  const size_t dash = name.find('-');
  // The part before the first dash must be a non-empty run of digits, and the rest exactly 16
  // lowercase hex digits: "1500-" plus 16 such digits plus ".krun" passes, while "-1500-..." and
  // "1500.krun" do not.
  if (dash == std::string_view::npos || dash == 0) return false;
  const std::string_view points = name.substr(0, dash), hash = name.substr(dash + 1);
  return points.find_first_not_of("0123456789") == std::string_view::npos && hash.size() == 16 &&
         IsLowerHex(hash);
}

uint64_t Fnv1a(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  // Each byte is XORed in and the product wraps modulo 2^64, so the same bytes always give the
  // same file name.
  for (const unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

}  // namespace

std::string RunIndexText(const std::vector<RunIndexRow>& rows) {
  std::string text =
      "# Krantovar: the high-score table's runs (points, logic, file, name as hex)\n";
  for (const RunIndexRow& row : rows)
    text +=
        std::to_string(row.Points) + ' ' + row.Logic + ' ' + row.File + ' ' + Hex(row.Name) + '\n';
  return text;
}

std::vector<RunIndexRow> ParseRunIndex(const std::string& text) {
  std::vector<RunIndexRow> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string points, logic, file, name, extra;
    // Exactly four fields are needed: a line with fewer, or with a fifth, is skipped.
    if (!(fields >> points >> logic >> file >> name) || (fields >> extra)) continue;
    RunIndexRow row;
    const auto [end, error] =
        std::from_chars(points.data(), points.data() + points.size(), row.Points);
    const std::optional<std::string> decoded = FromHex(name);
    if (error != std::errc() || end != points.data() + points.size() || !decoded ||
        !IsLowerHex(logic) || !IsOurRunFileName(file))
      continue;
    row.Name = *decoded;
    row.Logic = logic;
    row.File = file;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<RunIndexRow> ReadRunIndex(const std::string& folder) {
  const FileRead read = ReadRegularFile(folder + "/" + kRunIndexName, kMaxRunIndexBytes);
  if (read.Status != FileReadStatus::Read) return {};
  return ParseRunIndex(read.Text);
}

std::array<std::optional<RunIndexRow>, 10> RunsOfEntries(const HighScoreTable& table,
                                                         const std::vector<RunIndexRow>& rows) {
  std::array<std::optional<RunIndexRow>, 10> runs;
  std::vector<bool> taken(rows.size(), false);
  for (size_t entry = 0; entry < table.size(); ++entry)
    for (size_t r = 0; r < rows.size(); ++r) {
      // Each row serves at most one entry: two entries with the same name and points take two
      // different rows. An entry with no matching row stays empty.
      if (taken[r] || rows[r].Name != table[entry].Name || rows[r].Points != table[entry].Points)
        continue;
      taken[r] = true;
      runs[entry] = rows[r];
      break;
    }
  return runs;
}

std::string RunFileName(const NewRun& run) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(run.Bytes)));
  // A negative score is named as 0, so the points part stays digits only and IsOurRunFileName
  // accepts the name.
  return std::to_string(run.Points < 0 ? 0 : run.Points) + "-" + hash + ".krun";
}

std::string KeepRuns(const std::string& folder, const HighScoreTable& table,
                     const std::optional<NewRun>& added) {
  namespace fs = std::filesystem;
  std::vector<RunIndexRow> rows = ReadRunIndex(folder);
  if (added) {
    if (std::string error = MakePrivateFolder(folder); !error.empty()) return error;
    RunIndexRow row{added->Name, added->Points, RunFileName(*added), added->Logic};
    // The run first, the index naming it after: a crash between them leaves a file that the
    // next tidying removes, never an index line without its run.
    const std::string error = SaveFileAtomically(folder + "/" + row.File, 0600, added->Bytes);
    if (!error.empty()) return "the run " + row.File + ": " + error;
    rows.insert(rows.begin(), std::move(row));
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "";  // nothing kept yet, nothing to tidy

  std::vector<RunIndexRow> kept;
  for (const std::optional<RunIndexRow>& run : RunsOfEntries(table, rows))
    if (run) kept.push_back(*run);
  // Newest first, as they were.
  std::vector<RunIndexRow> ordered;
  // Rows are walked in index order and each match is taken from kept once. Duplicates therefore
  // survive by count, and rows that match no entry are dropped.
  for (const RunIndexRow& row : rows)
    for (auto it = kept.begin(); it != kept.end(); ++it)
      if (*it == row) {
        ordered.push_back(row);
        kept.erase(it);
        break;
      }
  const std::string index = folder + "/" + kRunIndexName;
  RemoveLeftoverTemporaries(index);
  // When nothing was added or dropped, the index is left as it is and not written.
  if (rows != ordered || added) {
    if (std::string error = SaveFileAtomically(index, 0600, RunIndexText(ordered)); !error.empty())
      return "the index: " + error;
  }

  // named comes from ordered, not rows, so the runs of entries that fell out of the table are
  // removed below.
  std::set<std::string> named;
  for (const RunIndexRow& row : ordered) named.insert(row.File);
  std::vector<fs::path> unnamed;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsOurRunFileName(name) && !named.contains(name)) unnamed.push_back(it->path());
    // What a save of a run killed half-way left: nobody else saves here while we hold the lock.
    if (IsOurRunFileName(name.substr(0, name.find(".tmp-"))) &&
        name.find(".tmp-") != std::string::npos)
      unnamed.push_back(it->path());
  }
  // Files are removed only after the scan ends, and a failing unlink is ignored.
  for (const fs::path& file : unnamed) ::unlink(file.c_str());
  return "";
}

}  // namespace krantovar
