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

// "verified" or "not verified".
std::string ScoreMark(const StoredScore& score);
// The table as a page readable without scripts, on a phone too: rank, name, country, score
// with its mark, level, distance, game version, date and a link to the run. `all`: the page
// of all scores (else only verified ones), which says so and links the other.
std::string ScoresHtml(const std::vector<StoredScore>& best, bool all);
// The same table as {"scores":[{"rank":1,"id":..,"name":..,"country":..,"score":..,"date":..,
// "verified":..,"mark":..,"level":..,"distance":..,"version":..,"run":"/runs/ID.krun"|null}]}.
std::string ScoresJson(const std::vector<StoredScore>& best);

}  // namespace krantovar::scores
