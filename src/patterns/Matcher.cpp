// Finding a compiled pattern in a buffer, and writing its replacement.
#include <algorithm>
#include <cstring>

#include "patterns/TMMatch.h"

namespace tolvane {

namespace {

// Tries every span 0..max of the gap at index, shortest first; bindings made inside a failed
// span are undone, those made before the gap stay.
bool MatchAfterGap(const std::uint8_t* buffer, int length, int gapIndex, int pos, bool& changed, const TMMatch& record,
                   TMatchState& state) {
  const int maxSpan = record.ByteAt(gapIndex);
  const int next = gapIndex + 1;
  const bool restIsEmpty = next >= record.ElementCount();
  // A literal right after the gap fails at once where the byte differs: test it here.
  const bool literalNext = !restIsEmpty && record.KindAt(next) == ekByte;
  const std::uint8_t literal = literalNext ? record.ByteAt(next) : 0;
  bool saved[kVarCount];
  for (int span = 0; span <= maxSpan; ++span) {
    // Past the buffer nothing more can match; only an empty rest succeeds there.
    if (pos + span >= length && !restIsEmpty) return false;
    if (literalNext && buffer[pos + span] != literal) continue;
    std::memcpy(saved, state.VarBound, sizeof saved);
    if (MatchAt(buffer, length, next, pos + span, changed, record, state)) return true;
    if (changed) std::memcpy(state.VarBound, saved, sizeof saved);
  }
  return false;
}

}  // namespace

// MatchAt and FindMatch hold a scan's hottest loops. They start on a 64-byte line so that the
// loops keep their place in the processor's instruction fetch whatever else the program holds:
// the same code 48 bytes off a line took a tenth more of a whole Scan's time.
[[gnu::aligned(64)]] bool MatchAt(const std::uint8_t* buffer, int length, int index, int pos, bool& changed,
                                  const TMMatch& record, TMatchState& state) {
  const int count = record.ElementCount();
  const auto* kinds = reinterpret_cast<const std::uint8_t*>(record.MatchKinds.data());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.MatchBytes.data());
  int i = index;
  int j = pos;
  for (;; ++i, ++j) {
    if (i >= count) return true;
    if (j >= length) return false;
    const std::uint8_t b = buffer[j];
    switch (kinds[i]) {
      case ekByte:
        if (b != bytes[i]) return false;
        break;
      case ekAny: break;
      case ekVar: {
        const int v = bytes[i] % kVarCount;  // always below 16: one hex digit
        if (!state.VarBound[v]) {
          state.VarValues[v] = b;
          state.VarBound[v] = true;
          changed = true;
        } else if (b != state.VarValues[v]) {
          return false;
        }
        break;
      }
      case ekAlt: {
        bool hit = false;
        for (; i < count && kinds[i] == ekAlt; ++i) hit = hit || b == bytes[i];
        --i;  // i rests on the run's last byte
        if (!hit) return false;
        break;
      }
      case ekGap: return MatchAfterGap(buffer, length, i, j, changed, record, state);
      default: return false;
    }
  }
}

[[gnu::aligned(64)]] int FindMatch(const std::uint8_t* buffer, int length, const TMMatch& record, TMatchState& state,
                                   int startLimit) {
  // Nothing of an earlier search is left: a variable the string does not bind stays 0.
  state = TMatchState{};
  // A record without elements (empty, or only "]") never matches.
  const int count = record.ElementCount();
  if (record.MatchLen == 0 || count == 0 || length <= 0) return -1;
  // The first literal byte that only "??" and brackets stand before anchors every start: those
  // take one position each, so the literal lies at a fixed offset from the start, and a position
  // whose byte there differs fails by then without binding anything. With a literal first
  // element this is the first-byte start.
  int anchor = 0;        // element of the literal
  int anchorOffset = 0;  // its position counted from the start
  while (anchor < count && (record.KindAt(anchor) == ekAny || record.KindAt(anchor) == ekAlt)) {
    if (record.KindAt(anchor) == ekAlt)
      while (anchor + 1 < count && record.KindAt(anchor + 1) == ekAlt) ++anchor;  // one position
    ++anchor;
    ++anchorOffset;
  }
  const bool anchored = anchor < count && record.KindAt(anchor) == ekByte;
  const std::uint8_t anchorByte = anchored ? record.ByteAt(anchor) : 0;
  // Without such a literal, a leading bracket anchors the same way (after leading "??"): a byte
  // outside it fails without binding anything.
  int bracket = 0;
  while (bracket < count && record.KindAt(bracket) == ekAny) ++bracket;
  const bool bracketed = !anchored && bracket < count && record.KindAt(bracket) == ekAlt;
  bool inBracket[256];
  if (bracketed) {
    std::memset(inBracket, 0, sizeof inBracket);
    for (int i = bracket; i < count && record.KindAt(i) == ekAlt; ++i) inBracket[record.ByteAt(i)] = true;
  }
  bool changed = true;
  const int starts = std::min(length, startLimit);  // a start at or past it does not count
  for (int p = 0; p < starts; ++p) {
    if (anchored) {
      // The anchor of a start below starts lies below starts + anchorOffset (and in the buffer).
      const int end = std::min(length, starts + anchorOffset);
      if (p + anchorOffset >= end) return -1;
      const void* at =
          std::memchr(buffer + p + anchorOffset, anchorByte, static_cast<std::size_t>(end - p - anchorOffset));
      if (at == nullptr) return -1;
      p = static_cast<int>(static_cast<const std::uint8_t*>(at) - buffer) - anchorOffset;
    } else if (bracketed) {
      while (p < starts && p + bracket < length && !inBracket[buffer[p + bracket]]) ++p;
      if (p >= starts || p + bracket >= length) return -1;
    }
    if (changed) {
      std::memset(state.VarBound, 0, sizeof state.VarBound);
      changed = false;
    }
    if (MatchAt(buffer, length, 0, p, changed, record, state)) return p;
  }
  return -1;
}

int FindBytes(const std::uint8_t* buffer, int length, const TMMatch& record) {
  const int n = record.MatchLen;
  // Positions without element bytes have nothing to compare: no match.
  if (n <= 0 || n > length || n > static_cast<int>(record.MatchBytes.size())) return -1;
  const auto* needle = reinterpret_cast<const std::uint8_t*>(record.MatchBytes.data());
  const int lastStart = length - n;
  for (int p = 0; p <= lastStart; ++p) {
    const void* at = std::memchr(buffer + p, needle[0], static_cast<std::size_t>(lastStart - p + 1));
    if (at == nullptr) return -1;
    p = static_cast<int>(static_cast<const std::uint8_t*>(at) - buffer);
    if (std::memcmp(buffer + p + 1, needle + 1, static_cast<std::size_t>(n - 1)) == 0) return p;
  }
  return -1;
}

void ApplyRepl(std::uint8_t* buffer, int length, int pos, const TMMatch& record, const TMatchState& state) {
  if (pos < 0 || pos >= length) return;
  const int n = std::min<int>(record.MatchLen, static_cast<int>(record.ReplKinds.size()));
  for (int c = 0; c < n && pos + c < length; ++c) {
    const auto kind = static_cast<std::uint8_t>(record.ReplKinds[c]);
    const auto byte = static_cast<std::uint8_t>(record.ReplBytes[c]);
    if (kind == ekByte) {
      buffer[pos + c] = byte;
    } else if (kind == ekVar) {
      // A variable number not below MatchLen leaves the byte as it was.
      if (byte < record.MatchLen && byte < kVarCount) buffer[pos + c] = state.VarValues[byte];
    }
  }
}

}  // namespace tolvane
