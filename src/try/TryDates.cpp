/*
 * Turns the dates of a try into YYYY-MM-DD text and back. ParseTryDates cuts a list at its commas,
 * trims each item and hands it to ParseTryDate, which checks the layout, then the numbers, then
 * the calendar. The first item refused ends the list with a user error.
 */
#include "try/TryDates.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "text/Errors.h"

namespace tolvane::trial {
namespace {

// Succeeds only when the number reaches the end of the text, so "1a" fails. A leading minus is
// read too: the month of "2000--1-01" becomes -1, which ParseTryDate's range check refuses.
bool Number(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string TTryDate::Text() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", Year, Month, Day);
  return text;
}

std::vector<TTryDate> DefaultTryDates() { return {{1999, 12, 31}, {2000, 1, 1}, {2000, 2, 29}, {2003, 1, 2}}; }

std::optional<TTryDate> ParseTryDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  TTryDate date;
  if (!Number(text.substr(0, 4), date.Year) || !Number(text.substr(5, 2), date.Month) ||
      !Number(text.substr(8, 2), date.Day))
    return std::nullopt;
  if (date.Year < 1980 || date.Year > 2099 || date.Month < 1 || date.Month > 12) return std::nullopt;
  // The month must be checked before this, as DaysIn indexes its table with month - 1.
  if (date.Day < 1 || date.Day > DaysIn(date.Year, date.Month)) return std::nullopt;
  return date;
}

std::vector<TTryDate> ParseTryDates(std::string_view list) {
  std::vector<TTryDate> dates;
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string_view item = Trimmed(list.substr(at, comma - at));
    at = comma + 1;
    // One comma at the end is allowed: "1999-12-31," leaves an empty last item after a date. An
    // empty list has no date yet, so it goes on to the error.
    if (item.empty() && comma == list.size() && !dates.empty()) break;
    const auto date = ParseTryDate(item);
    if (!date)
      RaiseUserError("'%s' is not a date from 1980-01-01 to 2099-12-31 written YYYY-MM-DD", {std::string(item)});
    if (std::find(dates.begin(), dates.end(), *date) == dates.end()) dates.push_back(*date);
  }
  return dates;
}

}  // namespace tolvane::trial
