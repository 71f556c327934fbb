#include "text/Format.h"

#include <cstdio>
#include <stdexcept>

#include "text/Text.h"

namespace tolvane {

namespace {

[[noreturn]] void BadFormat(std::string_view format, const char* why) {
  throw std::logic_error(std::string("Format \"") + std::string(format) + "\": " + why);
}

std::string PadLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::string FormatUncut(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  auto next = args.begin();
  auto take = [&]() -> const FormatArg& {
    if (next == args.end()) BadFormat(format, "too few arguments");
    return *next++;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      out += c;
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
      case '%':
        out += '%';
        break;
      case 's': {
        const auto* s = std::get_if<std::string_view>(&take().Value());
        if (!s) BadFormat(format, "%s needs a text");
        out += PadLeft(std::string(*s), width);
        break;
      }
      case 'd': {
        const auto* n = std::get_if<long long>(&take().Value());
        if (!n) BadFormat(format, "%d needs a whole number");
        out += PadLeft(std::to_string(*n), width);
        break;
      }
      case 'f': {
        const auto& v = take().Value();
        double d;
        if (const auto* r = std::get_if<double>(&v)) d = *r;
        else if (const auto* n = std::get_if<long long>(&v)) d = static_cast<double>(*n);
        else BadFormat(format, "%f needs a number");
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", d);
        out += PadLeft(buffer, width);
        break;
      }
      default:
        BadFormat(format, "unknown directive");
    }
  }
  if (next != args.end()) BadFormat(format, "too many arguments");
  return out;
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return Cut255(FormatUncut(format, args));
}

}  // namespace tolvane
