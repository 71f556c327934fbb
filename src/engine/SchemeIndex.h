#pragma once
// Where in a stretch of a file the scheme records that can lead to a hit occur, found in one pass
// over it. FindHit returns -1 for every window without a complete occurrence of such a scheme, so
// the region scan needs FindHit only where this index reports one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvane {

class TRVXSeek;

// One occurrence of a scheme's bytes, as file offsets [Start, End).
struct TSchemeOccurrence {
  std::int64_t Start;
  std::int64_t End;
};

class TSchemeIndex {
 public:
  // The schemes that can select a match record: one of the first sixteen, with its bit set in some
  // match record's mask, and bytes that FindBytes can find at all.
  explicit TSchemeIndex(const TRVXSeek& seek);

  // No window of any file can produce a hit.
  bool Empty() const { return literals_.empty(); }
  // Longest scheme: an occurrence this long or shorter can reach into a changed byte.
  int LongestLiteral() const { return longest_; }

  // False when FindHit cannot hit in these bytes: every match record that FindHit may try holds
  // a run of literal bytes, and none of those runs occurs here. Most windows with a scheme
  // occurrence are passed over by this test alone.
  bool MayHit(const std::uint8_t* window, std::int64_t length) const;

  // Appends every occurrence that lies wholly in data[0, length) and starts below startLimit, in
  // order of start, with offsets counted from base; at one start only the shortest scheme.
  void Find(const std::uint8_t* data, std::int64_t length, std::int64_t base, std::int64_t startLimit,
            std::vector<TSchemeOccurrence>& out) const;

 private:
  // The index of the given byte strings (for the match records' literal runs).
  explicit TSchemeIndex(const std::vector<std::string>& literals);
  void AddLiterals(const std::vector<std::string>& literals);
  // The shortest scheme that starts at data[at] and fits before length; 0 for none.
  int MatchingLength(const std::uint8_t* data, std::int64_t length, std::int64_t at) const;
  void FindScalar(const std::uint8_t* data, std::int64_t from, std::int64_t to, std::int64_t length,
                  std::int64_t base, std::vector<TSchemeOccurrence>& out) const;
  // Occurrences at the positions at + k of the set bits k, below to.
  void VerifyCandidates(const std::uint8_t* data, std::int64_t at, std::uint64_t bits, std::int64_t to,
                        std::int64_t length, std::int64_t base, std::vector<TSchemeOccurrence>& out) const;
  void FindWide(const std::uint8_t* data, std::int64_t& from, std::int64_t to, std::int64_t length,
                std::int64_t base, std::vector<TSchemeOccurrence>& out) const;
  void FindVector(const std::uint8_t* data, std::int64_t& from, std::int64_t to, std::int64_t length,
                  std::int64_t base, std::vector<TSchemeOccurrence>& out) const;

  std::vector<std::string> literals_;  // shortest first
  int longest_ = 0;
  // First two bytes of every scheme of two or more bytes, and first bytes of one-byte schemes:
  // the filter that the byte-parallel pass tests at every position.
  std::vector<std::pair<std::uint8_t, std::uint8_t>> pairs_;
  std::vector<std::uint8_t> singles_;
  // Bit (b0 << 8 | b1) set when some filter entry accepts those two bytes; for the scalar pass.
  std::vector<std::uint64_t> pairBits_;
  bool singleFirst_[256] = {};
  // The literal runs of the match records; null when some record has none (every window may hit).
  std::shared_ptr<const TSchemeIndex> recordRuns_;
};

}  // namespace tolvane
