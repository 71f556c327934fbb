/*
 * Scans one printed line for the texts a wrong year would leave on the given date. The year
 * becomes a few search texts, each looked up in its own pass, and the hits share one list that is
 * sorted by position at the end. The plain-digit passes go through Bounded, so a short number
 * never matches inside a longer one.
 */
#include "try/YearFaults.h"

#include <algorithm>

namespace tolvane::trial {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A place past the end counts as no digit, so a text that closes the line is still bounded.
bool DigitAt(std::string_view line, std::size_t at) { return at < line.size() && IsDigit(line[at]); }

// Every place the text stands with no digit right before or after it.
std::vector<std::size_t> Bounded(std::string_view line, std::string_view text) {
  std::vector<std::size_t> places;
  for (std::size_t at = line.find(text); at != std::string_view::npos; at = line.find(text, at + 1)) {
    const bool before = at > 0 && IsDigit(line[at - 1]);
    if (!before && !DigitAt(line, at + text.size())) places.push_back(at);
  }
  return places;
}

bool IsSeparator(char c) { return c == '/' || c == '.' || c == '-' || c == '\''; }

}  // namespace

std::vector<TYearFault> YearFaults(std::string_view line, const TTryDate& date) {
  std::vector<TYearFault> faults;
  // Past this check the tens character lies beyond '9' and number has at least three digits.
  if (date.Year < 2000) return faults;
  const int sinceNineteen = date.Year - 1900;  // 100 and more
  const std::string number = std::to_string(sinceNineteen);
  const auto add = [&](std::string shown, std::size_t at) { faults.push_back({std::move(shown), at}); };

  // The tens digit past 9: '0' + 10 is ':' (the 2000s), ';' the 2010s, '<' the 2020s ...; alone
  // or behind a "19" ("19:0"), never inside a time ("12:05").
  const std::string tens{static_cast<char>('0' + sinceNineteen / 10), static_cast<char>('0' + date.Year % 10)};
  for (std::size_t at = line.find(tens); at != std::string_view::npos; at = line.find(tens, at + 1)) {
    // In "19:0" for 2000 the 9 before the colon would rule the hit out; a "19" standing alone
    // there lets it count, placed at the 1.
    const bool nineteen = at >= 2 && line.substr(at - 2, 2) == "19" && !(at >= 3 && IsDigit(line[at - 3]));
    if ((at == 0 || !IsDigit(line[at - 1]) || nineteen) && !DigitAt(line, at + 2)) add(tens, nineteen ? at - 2 : at);
  }
  for (const std::size_t at : Bounded(line, "19" + number)) add("19" + number, at);
  // "19100" is not reported again as "100": a digit stands before it.
  for (const std::size_t at : Bounded(line, number)) add(number, at);
  const std::string twoDigits = number.substr(number.size() - 2);
  for (const std::size_t at : Bounded(line, "19" + twoDigits)) add("19" + twoDigits, at);
  for (const std::size_t at : Bounded(line, "1999")) add("1999", at);
  for (const std::size_t at : Bounded(line, "99")) {
    const bool dated = (at > 0 && IsSeparator(line[at - 1])) || (at + 2 < line.size() && IsSeparator(line[at + 2]));
    if (dated) add("99", at);
  }
  std::sort(faults.begin(), faults.end(), [](const TYearFault& a, const TYearFault& b) { return a.At < b.At; });
  return faults;
}

}  // namespace tolvane::trial
