// Random match strings and buffers against a plain backtracking reference of the matching
// rules (state copied, never restored). Run under AddressSanitizer it also shows that the
// matcher reads and writes nothing outside the record and the buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "PatternTestUtil.h"

namespace tolvane::test {
namespace {

// Bindings of one attempt; a value counts only where its bound flag is set.
struct TRefState {
  std::array<bool, kVarCount> bound{};
  std::array<std::uint8_t, kVarCount> values{};
};

// Matches the elements from i on against the bytes from j on, one element per call. It succeeds
// once the elements run out, even with buffer left over. On failure the caller's state is
// unchanged, because variables and gaps work on a copy and store it back only after the rest has
// matched.
bool RefMatch(const TMMatch& r, const std::vector<std::uint8_t>& buf, int i, int j, TRefState& state) {
  const int n = r.ElementCount();
  if (i >= n) return true;
  // This comes before the look at the kind, so a gap at the buffer's end fails too, although it
  // could span 0 bytes.
  if (j >= static_cast<int>(buf.size())) return false;
  const std::uint8_t b = buf[j];
  switch (r.KindAt(i)) {
    case ekByte: return b == r.ByteAt(i) && RefMatch(r, buf, i + 1, j + 1, state);
    case ekAny: return RefMatch(r, buf, i + 1, j + 1, state);
    case ekVar: {
      const int v = r.ByteAt(i);
      TRefState next = state;
      if (!next.bound[v]) {
        next.bound[v] = true;
        next.values[v] = b;
      } else if (next.values[v] != b) {
        return false;
      }
      if (!RefMatch(r, buf, i + 1, j + 1, next)) return false;
      state = next;
      return true;
    }
    case ekAlt: {
      bool hit = false;
      int k = i;
      // A run of neighbouring alternatives stands for one byte, and k must pass the whole run even
      // after a hit. "[12 34][56 78]" is thus one choice of four bytes.
      for (; k < n && r.KindAt(k) == ekAlt; ++k) hit = hit || r.ByteAt(k) == b;
      return hit && RefMatch(r, buf, k, j + 1, state);
    }
    case ekGap:
      // The shortest span is tried first, each with a fresh copy of the bindings. For "*01 %1 %1"
      // in 01 02 02, span 0 binds 01 and fails on 02; span 1 then starts unbound and binds 02.
      for (int span = 0; span <= r.ByteAt(i); ++span) {
        TRefState next = state;
        if (RefMatch(r, buf, i + 1, j + span, next)) {
          state = next;
          return true;
        }
      }
      return false;
  }
  return false;
}

int RefFind(const TMMatch& r, const std::vector<std::uint8_t>& buf, TRefState& found) {
  // Without this test a record without elements would match at position 0, since RefMatch returns
  // true at once.
  if (r.MatchLen == 0 || r.ElementCount() == 0) return -1;
  for (int p = 0; p < static_cast<int>(buf.size()); ++p) {
    TRefState state;
    if (RefMatch(r, buf, 0, p, state)) {
      found = state;
      return p;
    }
  }
  return -1;
}

int RefFindBytes(const TMMatch& r, const std::vector<std::uint8_t>& buf) {
  const int n = r.MatchLen;
  // A record such as "]]" has MatchLen 2 but no stored bytes, so comparing would read past
  // MatchBytes.
  if (n == 0 || n > static_cast<int>(r.MatchBytes.size())) return -1;
  for (int p = 0; p + n <= static_cast<int>(buf.size()); ++p)
    if (std::equal(buf.begin() + p, buf.begin() + p + n, reinterpret_cast<const std::uint8_t*>(r.MatchBytes.data())))
      return p;
  return -1;
}

class TRandomText {
 public:
  explicit TRandomText(unsigned seed) : rng_(seed) {}
  // Gives 0 to n - 1, so n must be at least 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string MatchString() {
    // Lone digits, lower case, unpaired brackets, ";" and a tab are in the choice so that
    // malformed strings are compiled as well as tidy ones.
    static const char* const bytes[] = {"00", "01", "3C", "FF", "80", "1", "f", "3c"};
    static const char* const other[] = {"?", "??", "[", "]", " ", ";", "G", "x", ",", "%", "\t"};
    std::string text;
    int gaps = 0;
    for (int t = 0, count = Below(24); t < count; ++t) {
      const int pick = Below(10);
      if (pick < 4) {
        text += bytes[Below(8)];
      } else if (pick < 6) {
        text += std::string("%") + "0123456789ABCDEF"[Below(16)];
      } else if (pick == 6 && gaps < 3) {
        ++gaps;  // keep the work per position small: spans of at most 7
        text += std::string("*0") + static_cast<char>('0' + Below(8));
      } else {
        text += other[Below(11)];
      }
      if (Below(2)) text += ' ';
    }
    return text;
  }

  std::vector<std::uint8_t> Buffer() {
    // Few values, all of which the match strings can also name ("f" compiles to 0F), so that hits
    // are frequent. The buffer holds 0 to 63 bytes.
    static const std::uint8_t bytes[] = {0x00, 0x01, 0x3C, 0xFF, 0x80, 0x0F};
    std::vector<std::uint8_t> buf(Below(64));
    for (auto& b : buf) b = bytes[Below(6)];
    return buf;
  }

 private:
  std::mt19937 rng_;
};

TEST(RandomMatch, AgreesWithTheReferenceAndStaysInBounds) {
  TRandomText random(20260101);
  int hits = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string match = random.MatchString();
    const std::string repl = random.MatchString();
    TMMatch r = Compile(match, repl, true);
    const auto buf = random.Buffer();
    SCOPED_TRACE("match \"" + match + "\" in " + HexOf(buf));

    // Searching copies of exactly the buffer's size, so the sanitizer sees any read past it.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[buf.size()]);
    std::copy(buf.begin(), buf.end(), exact.get());
    const int length = static_cast<int>(buf.size());
    TRefState expectedState;
    const int expected = RefFind(r, buf, expectedState);
    TMatchState s;
    ASSERT_EQ(FindMatch(exact.get(), length, r, s), expected);
    // Only the starts below a limit: the lowest of them that matches, with its bindings.
    const int limit = random.Below(length + 3);
    TRefState limitedState;
    int limited = -1;
    // The limit runs from 0 to length + 2, so it may lie past the end; min keeps the starts inside
    // the buffer.
    for (int p = 0; p < std::min(limit, length) && limited < 0 && r.MatchLen > 0 && r.ElementCount() > 0; ++p) {
      TRefState state;
      if (RefMatch(r, buf, 0, p, state)) {
        limited = p;
        limitedState = state;
      }
    }
    TMatchState below;
    ASSERT_EQ(FindMatch(exact.get(), length, r, below, limit), limited) << "starts below " << limit;
    for (int v = 0; v < kVarCount && limited >= 0; ++v) {
      // Variables the reference left unbound are not compared.
      if (limitedState.bound[v]) {
        ASSERT_EQ(below.VarValues[v], limitedState.values[v]) << "variable " << v;
      }
    }
    if (expected >= 0) {
      ++hits;
      for (int v = 0; v < kVarCount; ++v) {
        if (expectedState.bound[v]) {
          ASSERT_EQ(s.VarValues[v], expectedState.values[v]) << "variable " << v;
        }
      }
    }
    // This has to come before ApplyRepl, which changes exact while the reference reads buf.
    ASSERT_EQ(FindBytes(exact.get(), length, r), RefFindBytes(r, buf));

    // From -3 to length + 3, so the position may lie before, inside or after the buffer.
    const int pos = random.Below(length + 7) - 3;
    ApplyRepl(exact.get(), length, pos, r, s);
    for (int k = 0; k < length; ++k) {
      if (k < pos || k >= pos + r.MatchLen) {
        ASSERT_EQ(exact[k], buf[k]) << "byte " << k << " outside the replacement";
      }
    }
  }
  EXPECT_GT(hits, 1000);  // the cases exercise matches, not only misses
}

}  // namespace
}  // namespace tolvane::test
