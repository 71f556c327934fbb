// Records back into the normalised notation, with filler.
#include <algorithm>

#include "patterns/Rewrite.h"
#include "text/Errors.h"
#include "text/Text.h"

namespace tolvane {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Our own generator with a fixed start state, so the first rewrite after a start always gives
// the same file: a 32-bit linear congruential generator, taken from its high bits.
constexpr std::uint32_t kFillerSeed = 0x20000101u;
std::uint32_t fillerState = kFillerSeed;

int RandomBelow(int n) {
  fillerState = fillerState * 134775813u + 1u;
  return static_cast<int>((static_cast<std::uint64_t>(fillerState) * static_cast<std::uint64_t>(n)) >> 32);
}

char FillerLetter() { return static_cast<char>('G' + RandomBelow(20)); }

std::string VarText(std::uint8_t number) { return std::string{'%', kHexDigits[number & 15]}; }

void CheckLength(const std::string& text, const TMMatch& record) {
  if (text.size() > kShortMax)
    RaiseUserError("Pattern %s is too long to be written (%d characters)",
                   {record.Name, static_cast<int>(text.size())});
}

// The stand-in for a match text that comes out empty (see Rewrite.h).
std::string EmptyMatchStandIn(const TMMatch& record) {
  if (record.ElementCount() == 0) return record.MatchLen > 0 ? std::string(record.MatchLen, ']') : std::string("-");
  std::string text = "[";  // MatchLen 0 with elements: an unclosed run of alternatives
  for (int i = 0; i < record.ElementCount(); ++i) text += ByteToHex(record.ByteAt(i));
  return text;
}

std::string BodyLine(std::string text) {
  std::string line = AddFiller(text);
  if (!line.empty() && line.front() == '*' && line.size() < kShortMax) line.insert(line.begin(), FillerLetter());
  return line;
}

}  // namespace

void ResetFillerRandom() { fillerState = kFillerSeed; }

std::string ByteToHex(std::uint8_t byte) { return std::string{kHexDigits[byte >> 4], kHexDigits[byte & 15]}; }

std::string MatchToText(const TMMatch& record) {
  std::string text;
  if (record.MatchLen == 0) return text;
  const int count = record.ElementCount();
  for (int i = 0; i < count; ++i) {
    const std::uint8_t b = record.ByteAt(i);
    switch (record.KindAt(i)) {
      case ekByte: text += ByteToHex(b); break;
      case ekAny: text += "??"; break;
      case ekVar: text += VarText(b); break;
      case ekGap: text += '*' + ByteToHex(b); break;
      case ekAlt:
        if (i == 0 || record.KindAt(i - 1) != ekAlt) text += '[';
        text += ByteToHex(b);
        if (i + 1 == count || record.KindAt(i + 1) != ekAlt) text += ']';
        break;
    }
  }
  return text;
}

std::string ReplToText(const TMMatch& record) {
  std::string text;
  const int positions = std::min<int>(record.MatchLen, static_cast<int>(record.ReplKinds.size()));
  for (int c = 0; c < positions; ++c) {
    const auto b = static_cast<std::uint8_t>(record.ReplBytes[c]);
    switch (static_cast<TElementKind>(record.ReplKinds[c])) {
      case ekByte: text += ByteToHex(b); break;
      case ekVar: text += VarText(b); break;
      default: text += "??"; break;
    }
  }
  return text;
}

std::string AddFiller(std::string_view text) {
  std::string out;
  out.reserve(kShortMax);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Room for filler: what is left of 255 after the rest of the text.
    const std::size_t room =
        kShortMax > out.size() + (text.size() - i - 1) ? kShortMax - out.size() - (text.size() - i - 1) : 0;
    int added = 0;
    for (int chance = 0; chance < 2; ++chance)
      if (RandomBelow(100) > 50) {
        const char letter = FillerLetter();
        if (static_cast<std::size_t>(added) < room) {
          out += letter;
          ++added;
        }
      }
  }
  return out;
}

std::string MatchLine(const TMMatch& record) {
  std::string text = MatchToText(record);
  if (text.empty()) text = EmptyMatchStandIn(record);
  CheckLength(text, record);
  return BodyLine(std::move(text));
}

std::string ReplLine(const TMMatch& record) {
  std::string text = ReplToText(record);
  if (text.empty()) text.push_back('-');  // MatchLen 0: nothing to replace
  CheckLength(text, record);
  return BodyLine(std::move(text));
}

}  // namespace tolvane
