#pragma once
// The program's one format operation, for exactly its directives:
//   %s a text, %d a whole number, %3d and %4d padded with blanks on the left,
//   %f a real number with two decimals, %% a percent sign.
// Arguments are taken in order and checked against their directive; the result is cut at 255.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace tolvane {

class FormatArg {
 public:
  FormatArg(std::string_view s) : value_(s) {}
  FormatArg(const std::string& s) : value_(std::string_view(s)) {}
  FormatArg(const char* s) : value_(std::string_view(s)) {}
  FormatArg(int v) : value_(static_cast<long long>(v)) {}
  FormatArg(long v) : value_(static_cast<long long>(v)) {}
  FormatArg(long long v) : value_(v) {}
  FormatArg(unsigned v) : value_(static_cast<long long>(v)) {}
  FormatArg(short v) : value_(static_cast<long long>(v)) {}
  FormatArg(double v) : value_(v) {}

  const std::variant<std::string_view, long long, double>& Value() const { return value_; }

 private:
  std::variant<std::string_view, long long, double> value_;
};

// Formats without cutting (for callers that cut at a place of their own).
std::string FormatUncut(std::string_view format, std::initializer_list<FormatArg> args);

// Formats and cuts at 255 characters. A directive without a fitting argument raises
// std::logic_error: that is a fault of the program, never of the user's input.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args = {});

// Format into out, which it replaces (a caller that formats often keeps one string's room).
void FormatTo(std::string& out, std::string_view format, std::initializer_list<FormatArg> args = {});

}  // namespace tolvane
