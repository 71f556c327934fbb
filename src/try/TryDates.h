#pragma once
// The dates a program is tried on: YYYY-MM-DD, a real calendar day DOS can hold (1980..2099).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::trial {

struct TTryDate {
  int Year = 0;
  int Month = 0;
  int Day = 0;

  std::string Text() const;  // "2000-02-29"
  bool operator==(const TTryDate&) const = default;
};

// The dates of a try without --dates: the last day before 2000, its first day, its leap day and
// a day a few years on.
std::vector<TTryDate> DefaultTryDates();

// One date; nothing when the text is not YYYY-MM-DD or names no day between 1980-01-01 and
// 2099-12-31 (what the DOS date calls accept).
std::optional<TTryDate> ParseTryDate(std::string_view text);

// A comma-separated list ("1999-12-31,2000-01-01"), each date once, in the order given. Raises a
// user error naming the first wrong date, or when the list is empty.
std::vector<TTryDate> ParseTryDates(std::string_view list);

}  // namespace tolvane::trial
