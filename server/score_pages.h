#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/score_store.h"

namespace krantovar::scores {

// Text made safe to stand anywhere in HTML: & < > " ' become character references.
std::string HtmlEscape(std::string_view text);
// A JSON string literal, quotes included. Control characters and < > & are written as \u
// escapes, and bytes that are not UTF-8 become U+FFFD, so the result is always valid JSON.
std::string JsonString(std::string_view text);
// "YYYY-MM-DD" in UTC.
std::string DateOf(std::int64_t unixSeconds);

// The table as a page readable without scripts: rank, name, country, score, date.
std::string ScoresHtml(const std::vector<StoredScore>& best);
// The same table as {"scores":[{"rank":1,"id":..,"name":..,"country":..,"score":..,"date":..}]}.
std::string ScoresJson(const std::vector<StoredScore>& best);

}  // namespace krantovar::scores
