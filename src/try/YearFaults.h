#pragma once
// What in a program's output looks like a year gone wrong on a date after 1999: the tens digit
// run past 9 (":0" for 2000, "<6" for 2026), the years since 1900 printed whole ("100"), those
// behind a "19" ("19100"), the century stuck at 19 ("1900" for 2000) and a year of 99 after 1999
// ("31/12/99", "1999"). These are signs for a person to look at, not proof: a line can hold
// such text for other reasons.
#include <string>
#include <string_view>
#include <vector>

#include "try/TryDates.h"

namespace tolvane::trial {

struct TYearFault {
  std::string Shown;   // the text that looks wrong (":0", "100", "19100", "1900", "99")
  std::size_t At = 0;  // where it starts in the line
  bool operator==(const TYearFault&) const = default;
};

// The signs in one line of what a program printed on the date, in the order they stand. None on
// a date before 2000.
std::vector<TYearFault> YearFaults(std::string_view line, const TTryDate& date);

}  // namespace tolvane::trial
