// Compiling match and replacement strings into a TMMatch.
#include <algorithm>

#include "patterns/TMMatch.h"
#include "patterns/TokenReader.h"
#include "text/Text.h"

namespace tolvane {

namespace {

constexpr int kQuestion = '?';

// The byte after a first hex digit: a second digit joins it; any other token is consumed.
std::uint8_t ReadByteAfter(TTokenReader& reader, int high) {
  const int next = reader.Next();
  if (TTokenReader::IsHexDigit(next)) return static_cast<std::uint8_t>(16 * high + next);
  return static_cast<std::uint8_t>(high);
}

// After a "?": a second "?" belongs to it, anything else is read again.
void SkipSecondQuestion(TTokenReader& reader) {
  const std::size_t mark = reader.Mark();
  if (reader.Next() != kQuestion) reader.Rewind(mark);
}

// One hex digit, or 0 for any other token (which is consumed).
std::uint8_t ReadDigitOrZero(TTokenReader& reader) {
  const int token = reader.Next();
  return TTokenReader::IsHexDigit(token) ? static_cast<std::uint8_t>(token) : 0;
}

class TElementSink {
 public:
  explicit TElementSink(TMMatch& record) : record_(record) {}
  void Add(TElementKind kind, std::uint8_t byte) {
    if (record_.ElementCount() >= kMaxElements) return;  // later elements are dropped
    record_.MatchKinds.push_back(static_cast<char>(kind));
    record_.MatchBytes.push_back(static_cast<char>(byte));
  }

 private:
  TMMatch& record_;
};

}  // namespace

void ParseMatch(TMMatch& record, std::string_view text) {
  record.MatchBytes.clear();
  record.MatchKinds.clear();
  TElementSink sink(record);
  TTokenReader reader(text.substr(0, std::min(text.size(), kShortMax)));
  int positions = 0;
  bool inBrackets = false;
  for (int token = reader.Next(); !TTokenReader::IsEndLike(token); token = reader.Next()) {
    if (TTokenReader::IsHexDigit(token)) {
      sink.Add(inBrackets ? ekAlt : ekByte, ReadByteAfter(reader, token));
      if (!inBrackets) ++positions;
    } else if (token == kQuestion) {
      SkipSecondQuestion(reader);
      sink.Add(ekAny, kQuestion);
      ++positions;
    } else if (token == '%') {
      sink.Add(ekVar, ReadDigitOrZero(reader));
      ++positions;
    } else if (token == '*') {
      const std::uint8_t high = ReadDigitOrZero(reader);
      const std::uint8_t low = ReadDigitOrZero(reader);
      sink.Add(ekGap, static_cast<std::uint8_t>(16 * high + low));
      ++positions;
    } else if (token == '[') {
      inBrackets = true;
    } else if (token == ']') {
      inBrackets = false;
      ++positions;  // the group's one position, or a stray "]"
    }
  }
  record.MatchLen = static_cast<std::int16_t>(positions);
  record.ReplBytes.assign(positions, '\0');
  record.ReplKinds.assign(positions, static_cast<char>(ekByte));
}

void ParseRepl(TMMatch& record, std::string_view text) {
  const int positions = record.MatchLen;
  record.ReplBytes.assign(positions, '\0');
  record.ReplKinds.assign(positions, static_cast<char>(ekByte));
  auto set = [&record](int c, TElementKind kind, std::uint8_t byte) {
    record.ReplKinds[c] = static_cast<char>(kind);
    record.ReplBytes[c] = static_cast<char>(byte);
  };
  TTokenReader reader(text.substr(0, std::min(text.size(), kShortMax)));
  int c = 0;
  while (c < positions) {
    const int token = reader.Next();
    if (token == TTokenReader::kEnd) {
      for (; c < positions; ++c) set(c, ekAny, kQuestion);  // a short replacement keeps the rest
    } else if (token == TTokenReader::kStop) {
      set(c++, ekAny, kQuestion);
    } else if (TTokenReader::IsHexDigit(token)) {
      set(c++, ekByte, ReadByteAfter(reader, token));
    } else if (token == kQuestion) {
      SkipSecondQuestion(reader);
      set(c++, ekAny, kQuestion);
    } else if (token == '%') {
      set(c++, ekVar, ReadDigitOrZero(reader));
    }
  }
}

}  // namespace tolvane
