/*
 * Renders the score table for browsers and for programs. ScoresHtml writes a complete page with
 * every stored text passed through HtmlEscape. ScoresJson writes the same rows as one JSON object,
 * with every text passed through JsonString, which copies only the UTF-8 sequences that Utf8Length
 * accepts. Both number the rows from 1 in the order given and take their dates from DateOf, and
 * unverified rows get empty cells in HTML and nulls in JSON.
 */
#include "server/score_pages.h"

#include <ctime>

namespace krantovar::scores {

namespace {

// The length of the well-formed UTF-8 sequence that starts `text`, or 0.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned min = 0;
  // Lead bytes 0xC0 and 0xC1 can only start overlong forms, so 2-byte sequences start at 0xC2. Any
  // lead above 0xF4 would exceed U+10FFFF, so 4-byte sequences stop at 0xF4.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed.
  if (text.size() < length) return 0;
  // Masks the payload bits of the lead byte. For example, E2 82 AC gives length 3 and mask 0x0F,
  // so the code builds up as 0x2, then 0x82, then 0x20AC, which is at least 0x800 and is accepted.
  unsigned code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // Rejects overlong forms such as E0 80 80, which decodes to 0 and is below 0x800. Also rejects
  // the surrogate range and anything past U+10FFFF.
  return code >= min && code <= 0x10FFFF && !surrogate ? length : 0;
}

}  // namespace

// Characters are escaped one byte at a time, so multi-byte UTF-8 passes through unchanged.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string JsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // After a bad byte, only that byte is replaced and skipped, so a valid sequence right after
      // it is still kept.
      const std::size_t length = Utf8Length(text.substr(i));
      if (length == 0) {
        out += "\\ufffd";
        ++i;
      } else {
        out += text.substr(i, length);
        i += length;
      }
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&') {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out + "\"";
}

std::string DateOf(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  // A time that gmtime_r cannot convert gives an empty date. For example, 86400 gives
  // "1970-01-02".
  if (gmtime_r(&t, &utc) == nullptr) return "";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

std::string ScoreMark(const StoredScore& s) {
  return s.details.verified ? "verified" : "not verified";
}

std::string ScoresHtml(const std::vector<StoredScore>& best, bool all) {
  // The colours and type of the game's own page; on a narrow screen each score is a small
  // card of labelled lines, so nothing scrolls sideways.
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Krantovar: the best scores</title>\n<style>\n"
      "body{margin:0;font-family:\"Liberation Sans\",Arial,sans-serif;color:#f2ead8;"
      "background:linear-gradient(#1d2440,#2a1a2a 55%,#4a1608);min-height:100vh}\n"
      "main{max-width:60em;margin:0 auto;padding:1.5em 1em 3em;line-height:1.5}\n"
      "h1{font-size:2.2em;letter-spacing:.06em;margin:0 0 .2em;color:#ffd27a;"
      "text-shadow:0 0 12px #ff6a00,2px 3px 0 #5a1400}\n"
      "table{border-collapse:collapse;width:100%}\n"
      "th,td{text-align:left;padding:.35em .6em;border-bottom:1px solid #5a3a30}\n"
      "th{color:#ffd27a}td.n{text-align:right;font-variant-numeric:tabular-nums}\n"
      "a{color:#ffd27a}.ok{color:#9be39b}.no{color:#ffb04a}\n"
      "td{white-space:nowrap}td.t{white-space:normal;overflow-wrap:anywhere}\n"
      "@media (max-width:40em){thead{display:none}table,tbody,tr,td{display:block}"
      "tr{border-bottom:2px solid #ff6a00;padding:.4em 0}td{border:0;padding:.1em .4em}"
      "td.n{text-align:left}td:empty{display:none}td{white-space:normal}"
      "td::before{content:attr(data-label) \": \";color:#ffd27a}}\n"
      "</style>\n</head>\n<body>\n<main>\n<h1>KRANTOVAR</h1>\n";
  page += all ? "<p>All scores: those the server replayed from their runs (verified) and those "
                "old versions of the game told it (not verified). <a href=\"/scores\">Only the "
                "verified ones</a>.</p>\n"
              : "<p>The best scores, each replayed by the server from its run (verified). "
                "<a href=\"/scores?all=1\">All scores</a>, also those not verified.</p>\n";
  if (best.empty()) {
    page += "<p>No scores yet.</p>\n";
  } else {
    page +=
        "<table>\n<thead><tr><th>Rank</th><th>Name</th><th>Country</th><th>Score</th>"
        "<th>Level</th><th>Distance</th><th>Version</th><th>Date</th><th>Run</th></tr></thead>\n"
        "<tbody>\n";
    // The rank is the row's position in `best` counting from 1, not a stored rank, so the caller's
    // order decides it.
    int rank = 0;
    for (const StoredScore& s : best) {
      const bool verified = s.details.verified;
      // The watch link appears only for verified rows that have a run id, and the id is escaped
      // even inside the link.
      const std::string run =
          verified && !s.details.runId.empty()
              ? "<a href=\"/runs/" + HtmlEscape(s.details.runId) + ".krun\">watch</a>"
              : "";
      // Unverified rows leave level and distance empty; the narrow-screen style hides empty cells,
      // so no bare labels appear.
      page += "<tr><td class=\"n\" data-label=\"Rank\">" + std::to_string(++rank) +
              "</td><td class=\"t\" data-label=\"Name\">" + HtmlEscape(s.name) +
              "</td><td class=\"t\" data-label=\"Country\">" + HtmlEscape(s.country) +
              "</td><td class=\"n\" data-label=\"Score\">" + std::to_string(s.score) +
              (verified ? " <span class=\"ok\">&#10003;&nbsp;verified</span>"
                        : " <span class=\"no\">not&nbsp;verified</span>") +
              "</td><td class=\"n\" data-label=\"Level\">" +
              (verified ? std::to_string(s.details.level) : "") +
              "</td><td class=\"n\" data-label=\"Distance\">" +
              (verified ? std::to_string(s.details.distance) : "") +
              "</td><td class=\"t\" data-label=\"Version\">" + HtmlEscape(s.details.gameVersion) +
              "</td><td data-label=\"Date\">" + HtmlEscape(DateOf(s.createdUnix)) +
              "</td><td data-label=\"Run\">" + run + "</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
  }
  // The JSON link keeps the choice of all scores or only verified ones.
  page +=
      "<p><a href=\"https://krantovar.org/\">Krantovar</a> &middot; "
      "<a href=\"/scores.json" +
      std::string(all ? "?all=1" : "") + "\">as JSON</a></p>\n";
  return page + "</main>\n</body>\n</html>\n";
}

std::string ScoresJson(const std::vector<StoredScore>& best) {
  std::string json = "{\"scores\":[";
  int rank = 0;
  for (const StoredScore& s : best) {
    // Puts a comma before every entry except the first, so an empty `best` gives {"scores":[]}.
    if (rank > 0) json += ',';
    const ScoreDetails& d = s.details;
    json +=
        "{\"rank\":" + std::to_string(++rank) + ",\"id\":" + std::to_string(s.id) +
        ",\"name\":" + JsonString(s.name) + ",\"country\":" + JsonString(s.country) +
        ",\"score\":" + std::to_string(s.score) + ",\"date\":" + JsonString(DateOf(s.createdUnix)) +
        ",\"verified\":" + (d.verified ? "true" : "false") +
        ",\"mark\":" + JsonString(ScoreMark(s)) +
        ",\"level\":" + (d.verified ? std::to_string(d.level) : "null") +
        ",\"distance\":" + (d.verified ? std::to_string(d.distance) : "null") +
        ",\"version\":" + JsonString(d.gameVersion) + ",\"run\":" +
        (d.verified && !d.runId.empty() ? JsonString("/runs/" + d.runId + ".krun") : "null") + "}";
  }
  return json + "]}\n";
}

}  // namespace krantovar::scores
