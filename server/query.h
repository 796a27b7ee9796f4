#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krantovar::scores {

using Query = std::vector<std::pair<std::string, std::string>>;

// The parameters of a query string ("version&prg=Krantovar"), percent-decoded, '+' read as a
// space; a name without '=' has an empty value. None for a broken %-escape, an empty name or a
// name given twice: such a query is refused rather than guessed at.
std::optional<Query> ParseQuery(std::string_view query);

// True when the query has only parameters of these names (each at most once: ParseQuery saw to
// that).
bool OnlyNames(const Query& query, std::initializer_list<std::string_view> names);

// The value of `name`, or none when the query lacks it.
std::optional<std::string> Value(const Query& query, std::string_view name);

}  // namespace krantovar::scores
