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
  if (text.size() < length) return 0;
  unsigned code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= min && code <= 0x10FFFF && !surrogate ? length : 0;
}

}  // namespace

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
  if (gmtime_r(&t, &utc) == nullptr) return "";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

std::string ScoresHtml(const std::vector<StoredScore>& best) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Krantovar: the best scores</title>\n"
      "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
      "th,td{padding:.2em .8em;border-bottom:1px solid #ccc}td.n{text-align:right}</style>\n"
      "</head>\n<body>\n<h1>Krantovar: the best scores</h1>\n";
  if (best.empty()) {
    page += "<p>No scores yet.</p>\n";
  } else {
    page +=
        "<table>\n<tr><th>Rank</th><th>Name</th><th>Country</th><th>Score</th><th>Date</th>"
        "</tr>\n";
    int rank = 0;
    for (const StoredScore& s : best) {
      page += "<tr><td class=\"n\">" + std::to_string(++rank) + "</td><td>" + HtmlEscape(s.name) +
              "</td><td>" + HtmlEscape(s.country) + "</td><td class=\"n\">" +
              std::to_string(s.score) + "</td><td>" + HtmlEscape(DateOf(s.createdUnix)) +
              "</td></tr>\n";
    }
    page += "</table>\n";
  }
  return page + "</body>\n</html>\n";
}

std::string ScoresJson(const std::vector<StoredScore>& best) {
  std::string json = "{\"scores\":[";
  int rank = 0;
  for (const StoredScore& s : best) {
    if (rank > 0) json += ',';
    json += "{\"rank\":" + std::to_string(++rank) + ",\"id\":" + std::to_string(s.id) +
            ",\"name\":" + JsonString(s.name) + ",\"country\":" + JsonString(s.country) +
            ",\"score\":" + std::to_string(s.score) +
            ",\"date\":" + JsonString(DateOf(s.createdUnix)) + "}";
  }
  return json + "]}\n";
}

}  // namespace krantovar::scores
