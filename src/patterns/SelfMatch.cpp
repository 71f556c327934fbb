#include "patterns/SelfMatch.h"

#include <vector>

namespace tolvane {

namespace {

// One instance of the record and whether its fix is found again. With likeFix, every free position
// holds what the replacement writes there (when it writes a byte there); otherwise a byte that
// differs from it, so that the fix changes the position.
bool FoundAgain(const TMMatch& record, bool likeFix) {
  const int positions = record.MatchLen;
  const auto written = [&](int at) -> int {
    return at < positions && record.ReplKinds[at] == ekByte ? static_cast<std::uint8_t>(record.ReplBytes[at]) : -1;
  };
  const auto freeByte = [&](int at) -> std::uint8_t {
    const int byte = written(at);
    if (likeFix) return static_cast<std::uint8_t>(byte >= 0 ? byte : 0);
    return byte == 0 ? 1 : 0;
  };
  // The instance, position by position; a run of ekAlt elements is one position.
  std::vector<std::uint8_t> instance;
  bool varSet[kVarCount] = {};
  std::uint8_t varByte[kVarCount] = {};
  for (int i = 0; i < record.ElementCount();) {
    const int at = static_cast<int>(instance.size());
    switch (record.KindAt(i)) {
      case ekGap: return false;
      case ekByte:
        instance.push_back(record.ByteAt(i));
        ++i;
        break;
      case ekAny:
        instance.push_back(freeByte(at));
        ++i;
        break;
      case ekVar: {
        const int v = record.ByteAt(i) & (kVarCount - 1);
        if (!varSet[v]) {
          varSet[v] = true;
          varByte[v] = freeByte(at);
        }
        instance.push_back(varByte[v]);
        ++i;
        break;
      }
      case ekAlt: {
        std::uint8_t chosen = record.ByteAt(i);
        bool picked = false;
        for (; i < record.ElementCount() && record.KindAt(i) == ekAlt; ++i)
          if (!picked && (record.ByteAt(i) == written(at)) == likeFix) {
            chosen = record.ByteAt(i);
            picked = true;
          }
        instance.push_back(chosen);
        break;
      }
      default: return false;
    }
  }
  if (static_cast<int>(instance.size()) != positions) return false;  // not a plain run of positions
  const int length = static_cast<int>(instance.size());
  TMatchState state;
  if (FindMatch(instance.data(), length, record, state) != 0) return false;
  const std::vector<std::uint8_t> found = instance;
  ApplyRepl(instance.data(), length, 0, record, state);
  // A replacement that writes back what it found changes nothing: such a record only reports.
  if (instance == found) return false;
  TMatchState again;
  return FindMatch(instance.data(), length, record, again) == 0;
}

}  // namespace

bool FindsItsOwnReplacement(const TMMatch& record) {
  const int positions = record.MatchLen;
  if (positions <= 0 || static_cast<int>(record.ReplKinds.size()) < positions) return false;
  bool writes = false;
  for (int i = 0; i < positions; ++i) writes = writes || record.ReplKinds[i] != ekAny;
  if (!writes) return false;  // a record that only reports changes nothing
  return FoundAgain(record, true) || FoundAgain(record, false);
}

}  // namespace tolvane
