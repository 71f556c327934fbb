// The COPYFILE.BAT line of a file fixed through a copy. The line is run later by a DOS prompt,
// so a path must never change what the line does: a name with a blank or a character the
// command interpreter acts on goes in double quotes, and names that no quoting can carry are
// refused rather than written.
#include <string>

#include "engine/Fix.h"
#include "text/Text.h"

namespace tolvane {

namespace {

enum class TArgChar { Plain, NeedsQuotes, Unsafe };

TArgChar Classify(unsigned char c) {
  // A double quote ends the quoting; control characters break or end the line (CR, LF, Ctrl-Z);
  // wildcards would copy other files; "/" starts a switch of COPY even inside a name; and the
  // DOS prompt redirects at < > | even between quotes. None of these is valid in a DOS name.
  if (c < 0x20 || c == 0x7F) return TArgChar::Unsafe;
  switch (c) {
    case '"':
    case '*':
    case '?':
    case '/':
    case '<':
    case '>':
    case '|': return TArgChar::Unsafe;
    default: break;
  }
  if (c >= 0x80) return TArgChar::Plain;  // code-page letters
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return TArgChar::Plain;
  switch (c) {
    case '\\':
    case ':':
    case '.':
    case '_':
    case '-':
    case '~':
    case '!':
    case '#':
    case '$':
    case '\'':
    case '@':
    case '{':
    case '}':
    case '`': return TArgChar::Plain;
    default:
      // Blank, separators (, ; =), COPY's "+", the command characters of newer prompts (& ^),
      // "%" (batch variables), brackets and parentheses.
      return TArgChar::NeedsQuotes;
  }
}

}  // namespace

std::optional<std::string> CopyFileArg(std::string_view path) {
  if (path.empty()) return std::nullopt;
  bool quote = false;
  for (const char c : path) {
    const TArgChar kind = Classify(static_cast<unsigned char>(c));
    if (kind == TArgChar::Unsafe) return std::nullopt;
    if (kind == TArgChar::NeedsQuotes) quote = true;
  }
  if (!quote) return std::string(path);
  std::string arg = "\"";
  for (const char c : path) {
    // A batch file expands "%" even inside quotes; "%%" stands for one.
    if (c == '%') arg += '%';
    arg += c;
  }
  arg += '"';
  return arg;
}

namespace {

// One argument of a COPY line from the front of rest: plain up to the next blank, or quoted with
// "%%" for each "%".
std::optional<std::string> TakeArg(std::string_view& rest) {
  if (rest.empty()) return std::nullopt;
  std::string arg;
  if (rest.front() != '"') {
    const std::size_t end = rest.find(' ');
    arg = std::string(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return arg;
  }
  for (std::size_t i = 1; i < rest.size(); ++i) {
    if (rest[i] == '"') {
      rest.remove_prefix(i + 1);
      return arg;
    }
    if (rest[i] == '%' && i + 1 < rest.size() && rest[i + 1] == '%') ++i;
    arg += rest[i];
  }
  return std::nullopt;
}

}  // namespace

std::optional<TCopyLine> ParseCopyFileLine(std::string_view line) {
  constexpr std::string_view kCopy = "COPY ";
  if (!line.starts_with(kCopy)) return std::nullopt;
  std::string_view rest = line.substr(kCopy.size());
  std::optional<std::string> copy = TakeArg(rest);
  if (!copy || !rest.starts_with(' ')) return std::nullopt;
  rest.remove_prefix(1);
  std::optional<std::string> original = TakeArg(rest);
  if (!original || !rest.empty() || copy->empty() || original->empty()) return std::nullopt;
  return TCopyLine{std::move(*copy), std::move(*original)};
}

std::string CopyFileLine(std::string_view copy, std::string_view original) {
  const std::optional<std::string> from = CopyFileArg(copy);
  const std::optional<std::string> to = CopyFileArg(original);
  if (!from || !to) return {};
  std::string line = "COPY " + *from + " " + *to;
  // A cut line would name another file: the DOS prompt reads at most 127 characters of a batch
  // line (well within the 255 of the file's lines).
  if (line.size() > kBatchLineMax) return {};
  return line;
}

}  // namespace tolvane
