#include "text/Format.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "text/Text.h"

namespace tolvane {

namespace {

[[noreturn]] void BadFormat(std::string_view format, const char* why) {
  throw std::logic_error(std::string("Format \"") + std::string(format) + "\": " + why);
}

// Appends text to out, with blanks before it up to width.
void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.append(text);
}

}  // namespace

namespace {

// Status lines are formatted for every file of a walk: literal runs go in whole, no argument is
// copied on its way.
void AppendFormatted(std::string& out, std::string_view format, std::initializer_list<FormatArg> args) {
  auto next = args.begin();
  auto take = [&]() -> const FormatArg& {
    if (next == args.end()) BadFormat(format, "too few arguments");
    return *next++;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    const std::size_t percent = format.find('%', i);
    if (percent != i) {
      const std::size_t end = percent == std::string_view::npos ? format.size() : percent;
      out.append(format.substr(i, end - i));
      i = end - 1;
      continue;
    }
    if (i + 1 >= format.size()) BadFormat(format, "lone % at the end");
    std::size_t width = 0;
    char directive = format[++i];
    if (directive >= '1' && directive <= '9') {
      width = static_cast<std::size_t>(directive - '0');
      if (i + 1 >= format.size()) BadFormat(format, "width without directive");
      directive = format[++i];
    }
    switch (directive) {
      case '%': out += '%'; break;
      case 's': {
        const auto* s = std::get_if<std::string_view>(&take().Value());
        if (!s) BadFormat(format, "%s needs a text");
        AppendPadded(out, *s, width);
        break;
      }
      case 'd': {
        const auto* n = std::get_if<long long>(&take().Value());
        if (!n) BadFormat(format, "%d needs a whole number");
        char digits[24];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, *n);
        AppendPadded(out, std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
        break;
      }
      case 'f': {
        const auto& v = take().Value();
        double d;
        if (const auto* r = std::get_if<double>(&v))
          d = *r;
        else if (const auto* n = std::get_if<long long>(&v))
          d = static_cast<double>(*n);
        else
          BadFormat(format, "%f needs a number");
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", d);
        AppendPadded(out, buffer, width);
        break;
      }
      default: BadFormat(format, "unknown directive");
    }
  }
  if (next != args.end()) BadFormat(format, "too many arguments");
}

}  // namespace

std::string FormatUncut(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 64);
  AppendFormatted(out, format, args);
  return out;
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out = FormatUncut(format, args);
  if (out.size() > kShortMax) out.resize(kShortMax);
  return out;
}

void FormatTo(std::string& out, std::string_view format, std::initializer_list<FormatArg> args) {
  out.clear();
  AppendFormatted(out, format, args);
  if (out.size() > kShortMax) out.resize(kShortMax);
}

}  // namespace tolvane
