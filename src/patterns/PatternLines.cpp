// Reading the lines of a pattern file and its header lines.
#include <limits>

#include "patterns/PatternFile.h"
#include "text/Errors.h"
#include "text/Text.h"

namespace tolvane {

namespace {

constexpr std::string_view kMarkers = "#@^!*&%$";
constexpr std::string_view kWordDelimiters = " ;,.\"";

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsSkippedLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (line.empty()) return true;
  if (i == line.size()) return false;  // a line of spaces is kept
  return line[i] == ';' || line[i] == '*' || IsControl(line[i]);
}

// Skips spaces and tabs, then takes characters up to a control character or a delimiter,
// which is left in place (so a "," after a word gives an empty next word).
std::string ReadWord(std::string_view line, std::size_t& at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  const std::size_t start = at;
  while (at < line.size() && !IsControl(line[at]) && kWordDelimiters.find(line[at]) == std::string_view::npos) ++at;
  return std::string(line.substr(start, at - start));
}

std::int16_t NumberWord(const std::string& word) {
  const long long value = StrToInt(word);
  // Number is a 16-bit integer: a value it cannot hold is no valid integer value either.
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    throw EConvertError(Format("'%s' is not a valid integer value", {word}));
  return static_cast<std::int16_t>(value);
}

}  // namespace

std::string ReadPatternLine(TextLineReader& file) {
  while (!file.AtEnd()) {
    std::string line = file.ReadLine();
    if (!IsSkippedLine(line)) return line;
  }
  return {};
}

void ParseHeader(std::string_view line, TMMatch& record) {
  std::size_t at = 0;
  while (at < line.size() && IsBlank(line[at])) ++at;
  std::size_t marker = std::string_view::npos;
  if (at < line.size() && line[at] != ';' && !IsControl(line[at])) marker = line.find_first_of(kMarkers, at);
  if (marker == std::string_view::npos) RaiseUserError("The pattern file is invalid or has been modified,(%s)", {line});

  at = marker + 1;
  record.Name = ReadWord(line, at);
  const std::string number = ReadWord(line, at);
  record.Number = number.empty() ? 0 : NumberWord(number);
}

}  // namespace tolvane
