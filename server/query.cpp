/*
 * Splits a query string at '&' and each part at its first '=', decodes both halves, and refuses
 * the whole query on a bad escape, an empty name or a repeated name; Value and OnlyNames then scan
 * the resulting pairs in order.
 */
#include "server/query.h"

#include <algorithm>

namespace krantovar::scores {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // Both hex digits must be present: "%4" at the end is refused, while "%41" gives 'A' (4*16+1
      // = 65).
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::optional<Query> ParseQuery(std::string_view query) {
  Query out;
  // An empty string is a valid query with no parameters, not one with an empty name.
  if (query.empty()) return out;
  for (std::size_t start = 0;;) {
    const std::size_t amp = query.find('&', start);
    const std::string_view part = query.substr(start, amp - start);
    const std::size_t eq = part.find('=');
    auto name = Decode(part.substr(0, eq));
    auto value =
        eq == std::string_view::npos ? std::optional<std::string>("") : Decode(part.substr(eq + 1));
    // Duplicates are found by searching the pairs parsed so far, so "a=1&a=2" is refused; a
    // trailing '&' leaves an empty name and is refused too.
    if (!name || !value || name->empty() || Value(out, *name)) return std::nullopt;
    out.emplace_back(std::move(*name), std::move(*value));
    if (amp == std::string_view::npos) return out;
    start = amp + 1;
  }
}

std::optional<std::string> Value(const Query& query, std::string_view name) {
  for (const auto& [n, v] : query)
    if (n == name) return v;
  return std::nullopt;
}

bool OnlyNames(const Query& query, std::initializer_list<std::string_view> names) {
  for (const auto& entry : query)
    if (std::find(names.begin(), names.end(), entry.first) == names.end()) return false;
  return true;
}

}  // namespace krantovar::scores
