#pragma once
// Where in a stretch of a file the scheme records that can lead to a hit occur, found in one pass
// over it. FindHit returns -1 for every window without a complete occurrence of such a scheme, so
// the scan needs FindHit only where this index reports one (WindowSkip.h).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvane {

struct TPatternSet;

// One occurrence of a scheme's bytes, as file offsets [Start, End).
struct TSchemeOccurrence {
  std::int64_t Start;
  std::int64_t End;
};

// The passes that test every position against the filter, narrowest first. Each finds the same
// occurrences; a processor runs the widest it has.
enum class TSchemePass { Table, Sse2, Avx2, Avx512 };

// "avx512", "avx2", "sse2" or "table".
const char* SchemePassName(TSchemePass pass);

class TRecordGate;

class TSchemeIndex {
 public:
  // The widest pass this processor runs; TOLVANE_SCHEME_PASS in the environment (a pass's name)
  // narrows it, for measuring a narrower processor's pass on this one.
  static TSchemePass WidestPass();
  // The schemes that can select a match record: one of the first sixteen, with its bit set in some
  // match record's mask, and bytes that FindBytes can find at all.
  explicit TSchemeIndex(const TPatternSet& patterns);
  // An index of the given byte strings (each of one byte or more).
  explicit TSchemeIndex(const std::vector<std::string>& literals);

  // No window of any file can produce a hit.
  bool Empty() const { return literals_.empty(); }
  // Longest scheme: an occurrence this long or shorter can reach into a changed byte.
  int LongestLiteral() const { return longest_; }

  // Runs no pass wider than widest (nor wider than the processor has): for the tests, which hold
  // every pass to the same occurrences, and for comparing them.
  void LimitPass(TSchemePass widest) { pass_ = std::min(widest, WidestPass()); }
  TSchemePass Pass() const { return pass_; }

  // The gate of the match records that FindHit may try (RecordGate.h); null when it cannot rule
  // out any window.
  const TRecordGate* Gate() const { return gate_.get(); }

  // Appends every occurrence that lies wholly in data[0, length) and starts below startLimit, in
  // order of start, with offsets counted from base; at one start only the shortest scheme.
  void Find(const std::uint8_t* data, std::int64_t length, std::int64_t base, std::int64_t startLimit,
            std::vector<TSchemeOccurrence>& out) const;
  // The first of them that starts at or after the offset from (counted like base); false for none.
  bool FindFirst(const std::uint8_t* data, std::int64_t length, std::int64_t base, std::int64_t from,
                 std::int64_t startLimit, TSchemeOccurrence& found) const;

 private:
  void AddLiterals(const std::vector<std::string>& literals);
  // The shortest scheme that starts at data[at] and fits before length; 0 for none.
  int MatchingLength(const std::uint8_t* data, std::int64_t length, std::int64_t at) const;
  // The occurrences starting in [from, startLimit - base) of data; with first, only the first one.
  void FindFrom(const std::uint8_t* data, std::int64_t length, std::int64_t base, std::int64_t from,
                std::int64_t startLimit, std::vector<TSchemeOccurrence>& out, bool first) const;
  // The passes below return true when first is set and they found one (the search is over).
  void FindScalar(const std::uint8_t* data, std::int64_t from, std::int64_t to, std::int64_t length, std::int64_t base,
                  std::vector<TSchemeOccurrence>& out, bool first) const;
  // Occurrences at the positions at + k of the set bits k, below to.
  bool VerifyCandidates(const std::uint8_t* data, std::int64_t at, std::uint64_t bits, std::int64_t to,
                        std::int64_t length, std::int64_t base, std::vector<TSchemeOccurrence>& out, bool first) const;
  bool FindWide(const std::uint8_t* data, std::int64_t& from, std::int64_t to, std::int64_t length, std::int64_t base,
                std::vector<TSchemeOccurrence>& out, bool first) const;
  bool FindVector(const std::uint8_t* data, std::int64_t& from, std::int64_t to, std::int64_t length, std::int64_t base,
                  std::vector<TSchemeOccurrence>& out, bool first) const;
  bool FindNibbles(const std::uint8_t* data, std::int64_t& from, std::int64_t to, std::int64_t length,
                   std::int64_t base, std::vector<TSchemeOccurrence>& out, bool first) const;
  std::uint32_t SecondLook256(const std::uint8_t* at) const;
  std::uint64_t SecondLook512(const std::uint8_t* at, std::int64_t left) const;
  bool FindWide512(const std::uint8_t* data, std::int64_t& from, std::int64_t to, std::int64_t length,
                   std::int64_t base, std::vector<TSchemeOccurrence>& out, bool first) const;

  TSchemePass pass_ = WidestPass();
  std::vector<std::string> literals_;  // shortest first
  int longest_ = 0;
  // First two bytes of every scheme of two or more bytes, and first bytes of one-byte schemes:
  // the filter that the byte-parallel pass tests at every position.
  std::vector<std::pair<std::uint8_t, std::uint8_t>> pairs_;
  std::vector<std::uint8_t> singles_;
  // Bit (b0 << 8 | b1) set when some filter entry accepts those two bytes; for the scalar pass.
  std::vector<std::uint64_t> pairBits_;
  bool singleFirst_[256] = {};
  // The schemes of two or more bytes grouped by their first two bytes, shortest first: a
  // candidate is checked against its own group only, a two-byte scheme without a compare, and a
  // longer one by its third byte before the rest (crowded candidates mostly fail there).
  struct TTail {
    std::size_t literal;  // in literals_
    int length;           // of the scheme
    std::uint8_t third;   // its third byte, when it has one
  };
  std::vector<std::vector<TTail>> groups_;
  std::vector<std::uint16_t> groupOf_;  // by (b0 << 8 | b1): 1 + index into groups_, 0 for none
  // For filters with more entries than the byte-parallel pass holds: a position passes when, for
  // some bit k % 8 of filter entry k, the nibbles of its byte and of the next one all carry it
  // (every entry's bytes do, a few others too: candidates are checked in full as always).
  alignas(64) std::uint8_t nibbles_[4][64] = {};
  // The widest pass takes a second look where those tables pass a position (AddSecondLook): the
  // nibble tables of the entries, eight to a set with a bit each, and of the byte after the pair.
  void AddSecondLook();
  struct alignas(64) TLookSet {
    std::uint8_t tables[6][64] = {};
  };
  std::vector<TLookSet> secondLook_;  // empty: no second look
  std::shared_ptr<const TRecordGate> gate_;
};

}  // namespace tolvane
