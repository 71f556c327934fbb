#pragma once
// An instance as code: where in the executable's structure it lies and the instructions from the
// window start to past the match, as the file holds them and as the fix writes them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "explain/Decode.h"
#include "explain/ExeLayout.h"

namespace tolvane::explain {

// The bytes of one instance: Before[0] is the byte at the window's file offset Position; the
// match starts Hit bytes further on and covers MatchLen positions. After holds the same bytes
// with the replacement written (empty when there is none to show).
struct TInstanceBytes {
  std::int64_t Position = 0;
  int Hit = 0;
  int MatchLen = 0;
  std::span<const std::uint8_t> Before;
  std::span<const std::uint8_t> After;
};

struct TExplanation {
  std::string Place;    // "NE segment 3 (code) 0003:01A2", "unknown layout"
  bool InData = false;  // the match lies in a part that is known not to be code
  std::vector<TCodeLine> Before;
  std::vector<TCodeLine> After;
};

// The explanation of an instance in a file of the layout. The place is that of the match itself.
TExplanation ExplainInstance(const TExeLayout& layout, const TInstanceBytes& instance);

// Code at a file offset without a match: decoding starts at the first byte.
TExplanation ExplainBytes(const TExeLayout& layout, std::int64_t offset, std::span<const std::uint8_t> bytes);

// The explanation as text lines, each begun with indent: the place (", in data" after it when
// the match lies outside code), then the instructions, a marked one begun with "> "; with an
// After part, "before:" and "after:" head the two listings.
std::vector<std::string> ExplanationLines(const TExplanation& explanation, std::string_view indent);

}  // namespace tolvane::explain
