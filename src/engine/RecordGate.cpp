#include "engine/RecordGate.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/VectorPasses.h"
#include "patterns/PatternSet.h"

namespace tolvane {

namespace {

// A key spelled out in more byte strings than this costs the filter more than it saves.
constexpr std::size_t kMaxSpellings = 8;
// Positions beyond these add little: the record's own match decides at every key found.
constexpr std::size_t kMaxKeyPositions = 4;
// Key places looked at in one window; beyond, FindHit decides (a window crowded with keys).
constexpr int kMaxPlaces = 32;

// One position of a match string: the bytes it takes, or any byte ("??", a variable).
struct TPosition {
  bool any = false;
  std::vector<std::uint8_t> bytes;
};

// The positions between two gaps, and the most the gap after them can add.
struct TSegment {
  std::vector<TPosition> positions;
  int gapAfter = 0;
};

std::vector<TSegment> Segments(const TMMatch& record) {
  std::vector<TSegment> segments(1);
  const int count = record.ElementCount();
  for (int i = 0; i < count; ++i) {
    switch (record.KindAt(i)) {
      case ekByte: segments.back().positions.push_back({false, {record.ByteAt(i)}}); break;
      case ekAlt: {  // a run of bracket bytes is one position
        TPosition position;
        for (; i < count && record.KindAt(i) == ekAlt; ++i)
          if (std::find(position.bytes.begin(), position.bytes.end(), record.ByteAt(i)) == position.bytes.end())
            position.bytes.push_back(record.ByteAt(i));
        --i;
        segments.back().positions.push_back(std::move(position));
        break;
      }
      case ekGap:
        segments.back().gapAfter = record.ByteAt(i);
        segments.emplace_back();
        break;
      default: segments.back().positions.push_back({true, {}}); break;  // any byte, or what binds one
    }
  }
  return segments;
}

// How well the positions [from, to) of a segment keep windows out: literal bytes count most,
// 00 and FF (common in any file) and wide brackets least; a start on a scheme's first two bytes
// counts against it, since the windows the gate is asked about hold those.
int KeyScore(const std::vector<TPosition>& positions, std::size_t from, std::size_t to, std::size_t spellings,
             const std::vector<std::string>& schemes) {
  int score = 0;
  for (std::size_t k = from; k < to; ++k) {
    const std::vector<std::uint8_t>& bytes = positions[k].bytes;
    if (bytes.size() == 1)
      score += bytes[0] == 0x00 || bytes[0] == 0xFF ? 1 : 4;
    else
      score += bytes.size() <= 2 ? 3 : bytes.size() <= 4 ? 2 : 1;
  }
  for (const std::string& scheme : schemes) {
    if (scheme.size() < 2) continue;
    const auto& first = positions[from].bytes;
    const auto& second = positions[from + 1].bytes;
    if (std::find(first.begin(), first.end(), static_cast<std::uint8_t>(scheme[0])) != first.end() &&
        std::find(second.begin(), second.end(), static_cast<std::uint8_t>(scheme[1])) != second.end())
      score -= 6;
  }
  for (std::size_t n = spellings; n > 1; n /= 2) --score;
  return score;
}

}  // namespace

std::vector<TRecordGate::TUse> RecordKeys(const TMMatch& record, const std::vector<std::string>& schemes) {
  const std::vector<TSegment> segments = Segments(record);
  int bestScore = 0;
  std::vector<TRecordGate::TUse> best;
  int before = 0;
  int span = 0;
  for (const TSegment& segment : segments) {
    const std::vector<TPosition>& positions = segment.positions;
    for (std::size_t from = 0; from < positions.size(); ++from) {
      std::size_t spellings = 1;
      for (std::size_t to = from; to < positions.size() && to - from < kMaxKeyPositions; ++to) {
        if (positions[to].any) break;
        spellings *= positions[to].bytes.size();
        if (spellings > kMaxSpellings) break;
        if (to == from) continue;  // two positions at least
        const int score = KeyScore(positions, from, to + 1, spellings, schemes);
        if (!best.empty() && score <= bestScore) continue;
        bestScore = score;
        // Every byte string the positions stand for.
        std::vector<std::string> keys{""};
        for (std::size_t k = from; k <= to; ++k) {
          std::vector<std::string> longer;
          for (const std::string& key : keys)
            for (const std::uint8_t b : positions[k].bytes) longer.push_back(key + static_cast<char>(b));
          keys = std::move(longer);
        }
        best.clear();
        for (std::string& key : keys) best.push_back({0, std::move(key), before + static_cast<int>(from), span});
      }
    }
    before += static_cast<int>(positions.size());
    span += segment.gapAfter;
  }
  return best;
}

std::shared_ptr<TRecordGate> TRecordGate::Make(const TPatternSet& patterns, const std::vector<std::string>& schemes) {
  std::vector<TMMatch> records;
  std::vector<const TMMatch*> listed;
  std::vector<std::size_t> listIndex;
  std::vector<TUse> uses;
  for (std::size_t j = 0; j < patterns.MatchList.size(); ++j) {
    const auto& match = patterns.MatchList[j];
    if (match->SchemeMask == 0) continue;  // never tried
    std::vector<TUse> keys = RecordKeys(*match, schemes);
    if (keys.empty()) return nullptr;
    for (TUse& use : keys) {
      use.record = records.size();
      uses.push_back(std::move(use));
    }
    records.push_back(*match);
    listed.push_back(match.get());
    listIndex.push_back(j);
  }
  return std::shared_ptr<TRecordGate>(new TRecordGate(std::move(records), std::move(listed), std::move(listIndex),
                                                      patterns.MatchList.size(), uses, schemes));
}

namespace {

// Which of the 16 values of one nibble a bucket's keys take, for each nibble of their first
// kFilterBytes bytes (low, high).
using TNibbleSets = std::array<std::uint16_t, 2 * TRecordGate::kFilterBytes>;

TNibbleSets NibblesOf(const std::string& key) {
  TNibbleSets sets{};
  for (std::size_t j = 0; j < TRecordGate::kFilterBytes; ++j) {
    if (j >= key.size()) {  // past a short key: any byte
      sets[2 * j] = sets[2 * j + 1] = 0xFFFF;
      continue;
    }
    const auto b = static_cast<std::uint8_t>(key[j]);
    sets[2 * j] = static_cast<std::uint16_t>(1u << (b & 15));
    sets[2 * j + 1] = static_cast<std::uint16_t>(1u << (b >> 4));
  }
  return sets;
}

bool Accepts(const TNibbleSets& sets, const std::uint8_t* bytes) {
  for (std::size_t j = 0; j < TRecordGate::kFilterBytes; ++j)
    if (((sets[2 * j] >> (bytes[j] & 15)) & (sets[2 * j + 1] >> (bytes[j] >> 4)) & 1) == 0) return false;
  return true;
}

// True when sets let through some kFilterBytes bytes of a scheme repeated, at any offset, that
// before let nothing through.
bool AcceptsNew(const TNibbleSets& sets, const TNibbleSets& before, const std::vector<std::string>& schemes) {
  for (const std::string& scheme : schemes) {
    if (scheme.empty()) continue;
    std::string run;
    while (run.size() < scheme.size() + TRecordGate::kFilterBytes) run += scheme;
    for (std::size_t at = 0; at < scheme.size(); ++at) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(run.data() + at);
      if (Accepts(sets, bytes) && !Accepts(before, bytes)) return true;
    }
  }
  return false;
}

// How many byte strings a bucket of these nibble sets lets through, roughly: the product of the
// sets' sizes.
double Breadth(const TNibbleSets& sets) {
  double product = 1;
  for (const std::uint16_t set : sets) product *= __builtin_popcount(set);
  return product;
}

}  // namespace

TRecordGate::TRecordGate(std::vector<TMMatch> records, std::vector<const TMMatch*> listed,
                         std::vector<std::size_t> listIndex, std::size_t listSize, const std::vector<TUse>& uses,
                         const std::vector<std::string>& schemes)
    : records_(std::move(records)),
      listed_(std::move(listed)),
      listIndex_(std::move(listIndex)),
      listSize_(listSize),
      pairs_(65536 / 64, 0) {
  // The keys go into buckets by their first byte, each group of one first byte where it widens
  // a bucket least: a position passes the filter when its bytes fall into some bucket's sets.
  std::vector<std::vector<const TUse*>> byFirst(256);
  for (const TUse& use : uses) byFirst[static_cast<std::uint8_t>(use.key[0])].push_back(&use);
  std::vector<int> firsts;
  for (int b = 0; b < 256; ++b)
    if (!byFirst[b].empty()) firsts.push_back(b);
  std::stable_sort(firsts.begin(), firsts.end(), [&](int a, int b) { return byFirst[a].size() > byFirst[b].size(); });
  std::array<TNibbleSets, kBuckets> buckets{};
  for (const int first : firsts) {
    std::size_t best = 0;
    double bestGrowth = 0;
    TNibbleSets bestSets{};
    for (std::size_t k = 0; k < kBuckets; ++k) {
      TNibbleSets sets = buckets[k];
      for (const TUse* use : byFirst[first]) {
        const TNibbleSets own = NibblesOf(use->key);
        for (std::size_t t = 0; t < sets.size(); ++t) sets[t] |= own[t];
      }
      double growth = Breadth(sets) - Breadth(buckets[k]);
      // A bucket that lets a run of scheme bytes through would pass most places of the windows
      // asked about, and every place of a file made of them.
      if (AcceptsNew(sets, buckets[k], schemes)) growth += 1e12;
      if (k == 0 || growth < bestGrowth) {
        best = k;
        bestGrowth = growth;
        bestSets = sets;
      }
    }
    buckets[best] = bestSets;
    for (const TUse* use : byFirst[first]) uses_[best].push_back(*use);
  }
  for (std::vector<TUse>& bucket : uses_)  // one compare for the records that share a key
    std::stable_sort(bucket.begin(), bucket.end(), [](const TUse& a, const TUse& b) { return a.key < b.key; });
  for (const TUse& use : uses) {
    const int pair = static_cast<std::uint8_t>(use.key[0]) << 8 | static_cast<std::uint8_t>(use.key[1]);
    pairs_[pair / 64] |= 1ULL << (pair % 64);
  }
  for (std::size_t t = 0; t < 2 * kFilterBytes; ++t)
    for (int nibble = 0; nibble < 16; ++nibble)
      for (std::size_t k = 0; k < kBuckets; ++k)
        if ((buckets[k][t] >> nibble) & 1)
          for (int lane = 0; lane < 64; lane += 16) nibbles_[t][lane + nibble] |= static_cast<std::uint8_t>(1u << k);
}

// The buckets whose sets hold the bytes from window[at] on (at + 1 < length).
std::uint8_t TRecordGate::BucketsAt(const std::uint8_t* window, std::int64_t length, std::int64_t at) const {
  std::uint8_t buckets = 0xFF;
  for (std::size_t j = 0; j < kFilterBytes && at + static_cast<std::int64_t>(j) < length; ++j) {
    const std::uint8_t b = window[at + j];
    buckets &= nibbles_[2 * j][b & 15] & nibbles_[2 * j + 1][b >> 4];
  }
  return buckets;
}

// Calls visit(use, at) for every use whose key occurs at window[at] (at + 1 < length); true when
// visit returned true, or when the window holds more places of keys than the gate looks at.
template <class TVisit>
bool TRecordGate::VisitAt(const std::uint8_t* window, std::int64_t length, std::int64_t at, int& places,
                          TVisit& visit) const {
  const int pair = window[at] << 8 | window[at + 1];
  if (((pairs_[pair / 64] >> (pair % 64)) & 1) == 0) return false;  // no key starts with these two bytes
  bool keyHere = false;
  for (std::uint8_t buckets = BucketsAt(window, length, at); buckets != 0; buckets &= buckets - 1) {
    const std::string* key = nullptr;  // the last key compared, and whether it is here
    bool here = false;
    for (const TUse& use : uses_[__builtin_ctz(buckets)]) {
      if (key == nullptr || use.key != *key) {
        key = &use.key;
        here = at + static_cast<std::int64_t>(use.key.size()) <= length &&
               std::memcmp(window + at, use.key.data(), use.key.size()) == 0;
      }
      if (!here) continue;
      if (!keyHere && ++places > kMaxPlaces) return true;
      keyHere = true;
      if (visit(use, at)) return true;
    }
  }
  return false;
}

// True when the use's record matches from one of the starts that put its key at window[at].
bool TRecordGate::MatchesAround(const TUse& use, const std::uint8_t* window, std::int64_t length,
                                std::int64_t at) const {
  TMatchState state;
  const std::int64_t last = at - use.before;
  for (std::int64_t start = std::max<std::int64_t>(last - use.span, 0); start <= last; ++start) {
    std::memset(state.VarBound, 0, sizeof state.VarBound);
    bool changed = false;
    if (MatchAt(window, static_cast<int>(length), 0, static_cast<int>(start), changed, records_[use.record], state))
      return true;
  }
  return false;
}

// The filter passes 64 positions at a time with AVX-512, 32 with AVX2, where the processor has
// them; elsewhere (and at a window's end) one at a time through the same tables.
#if TOLVANE_X86_PASSES

namespace {

// The buckets of the 32 positions from at by their byte j.
__attribute__((target("avx2"))) inline __m256i Buckets32(const __m256i* low, const __m256i* high,
                                                         const std::uint8_t* at, std::size_t j) {
  const __m256i mask = _mm256_set1_epi8(0x0F);
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + j));
  return _mm256_and_si256(_mm256_shuffle_epi8(low[j], _mm256_and_si256(bytes, mask)),
                          _mm256_shuffle_epi8(high[j], _mm256_and_si256(_mm256_srli_epi16(bytes, 4), mask)));
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i Buckets64(const __m512i* low, const __m512i* high,
                                                                     const std::uint8_t* at, std::size_t j) {
  const __m512i mask = _mm512_set1_epi8(0x0F);
  const __m512i bytes = _mm512_loadu_si512(at + j);
  return _mm512_and_si512(_mm512_shuffle_epi8(low[j], _mm512_and_si512(bytes, mask)),
                          _mm512_shuffle_epi8(high[j], _mm512_and_si512(_mm512_srli_epi16(bytes, 4), mask)));
}

// The rounds of 32 positions from at while the bytes they read lie before length, the last one
// ending there: try is called for each position whose bytes fall into some bucket, and ends the
// rounds when it returns true. Returns where the rounds ended, or -1 when try ended them. The
// third byte is looked at only in rounds where two bytes already let some position through.
template <class TTry>
__attribute__((target("avx2"))) std::int64_t Rounds32(const std::uint8_t (&nibbles)[6][64], const std::uint8_t* window,
                                                      std::int64_t length, std::int64_t at, TTry& tryAt) {
  __m256i low[TRecordGate::kFilterBytes];
  __m256i high[TRecordGate::kFilterBytes];
  for (std::size_t j = 0; j < TRecordGate::kFilterBytes; ++j) {
    low[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(nibbles[2 * j]));
    high[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(nibbles[2 * j + 1]));
  }
  for (; at + 32 + static_cast<std::int64_t>(TRecordGate::kFilterBytes) - 1 <= length; at += 32) {
    __m256i passed = _mm256_and_si256(Buckets32(low, high, window + at, 0), Buckets32(low, high, window + at, 1));
    if (_mm256_testz_si256(passed, passed)) continue;
    for (std::size_t j = 2; j < TRecordGate::kFilterBytes; ++j)
      passed = _mm256_and_si256(passed, Buckets32(low, high, window + at, j));
    auto bits = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(passed, _mm256_setzero_si256())));
    for (; bits != 0; bits &= bits - 1)
      if (tryAt(at + __builtin_ctz(bits))) return -1;
  }
  // The last round ends where the window's bytes do; its positions before at were looked at.
  const std::int64_t last = length - 32 - static_cast<std::int64_t>(TRecordGate::kFilterBytes) + 1;
  if (last >= 0 && at > last && at - last < 32) {
    __m256i passed = Buckets32(low, high, window + last, 0);
    for (std::size_t j = 1; j < TRecordGate::kFilterBytes; ++j)
      passed = _mm256_and_si256(passed, Buckets32(low, high, window + last, j));
    auto bits = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(passed, _mm256_setzero_si256())));
    for (bits &= ~0u << (at - last); bits != 0; bits &= bits - 1)
      if (tryAt(last + __builtin_ctz(bits))) return -1;
    at = last + 32;
  }
  return at;
}

// The same with 64 positions a round, where the processor has AVX-512.
template <class TTry>
__attribute__((target("avx512f,avx512bw"))) std::int64_t Rounds64(const std::uint8_t (&nibbles)[6][64],
                                                                  const std::uint8_t* window, std::int64_t length,
                                                                  std::int64_t at, TTry& tryAt) {
  __m512i low[TRecordGate::kFilterBytes];
  __m512i high[TRecordGate::kFilterBytes];
  for (std::size_t j = 0; j < TRecordGate::kFilterBytes; ++j) {
    low[j] = _mm512_load_si512(nibbles[2 * j]);
    high[j] = _mm512_load_si512(nibbles[2 * j + 1]);
  }
  for (; at + 64 + static_cast<std::int64_t>(TRecordGate::kFilterBytes) - 1 <= length; at += 64) {
    __m512i passed = _mm512_and_si512(Buckets64(low, high, window + at, 0), Buckets64(low, high, window + at, 1));
    if (_mm512_test_epi8_mask(passed, passed) == 0) continue;
    for (std::size_t j = 2; j < TRecordGate::kFilterBytes; ++j)
      passed = _mm512_and_si512(passed, Buckets64(low, high, window + at, j));
    for (std::uint64_t bits = _mm512_test_epi8_mask(passed, passed); bits != 0; bits &= bits - 1)
      if (tryAt(at + __builtin_ctzll(bits))) return -1;
  }
  return at;
}

}  // namespace

#endif

template <class TVisit>
bool TRecordGate::VisitKeys(const std::uint8_t* window, std::int64_t length, TVisit&& visit) const {
  int places = 0;
  std::int64_t at = 0;
#if TOLVANE_X86_PASSES
  const auto tryAt = [&](std::int64_t position) { return VisitAt(window, length, position, places, visit); };
  if (pass_ >= TSchemePass::Avx512) at = Rounds64(nibbles_, window, length, at, tryAt);
  if (at >= 0 && pass_ >= TSchemePass::Avx2) at = Rounds32(nibbles_, window, length, at, tryAt);
  if (at < 0) return true;
#endif
  for (; at + 1 < length; ++at)
    if (BucketsAt(window, length, at) != 0 && VisitAt(window, length, at, places, visit)) return true;
  return false;
}

bool TRecordGate::MatchingRecords(const std::uint8_t* window, std::int64_t length, TRecordAnswer& answer) const {
  answer.Matching.assign(listSize_, false);
  bool any = false;
  answer.Known = !VisitKeys(window, length, [&](const TUse& use, std::int64_t at) {
    const std::size_t j = listIndex_[use.record];
    if (!answer.Matching[j] && MatchesAround(use, window, length, at)) answer.Matching[j] = any = true;
    return false;
  });  // a visit that ends early found too many places to look at
  return any || !answer.Known;
}

bool TRecordGate::MadeFrom(const TPatternSet& patterns) const {
  if (patterns.MatchList.size() != listSize_) return false;
  for (std::size_t r = 0; r < records_.size(); ++r)
    if (patterns.MatchList[listIndex_[r]].get() != listed_[r]) return false;
  return true;
}

}  // namespace tolvane
