#include "engine/SchemeIndex.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "engine/RVXSeek.h"
#include "patterns/TMMatch.h"

namespace tolvane {

namespace {

// More filter entries than this make the byte-parallel pass slower than the table lookup.
constexpr std::size_t kMaxVectorFilters = 12;

bool SelectsAnyMatch(const TRVXSeek& seek, std::size_t scheme) {
  if (scheme >= 16) return false;  // only the first sixteen schemes own a mask bit
  for (const auto& match : seek.MatchList)
    if ((match->SchemeMask >> scheme) & 1) return true;
  return false;
}

// The longest run of literal bytes next to each other in the match string. A hit lies wholly in
// the bytes FindMatch is given, so these bytes occur there too. Empty when there is none.
std::string LiteralRun(const TMMatch& match) {
  std::string best;
  std::string run;
  for (int i = 0; i < match.ElementCount(); ++i) {
    if (match.KindAt(i) == ekByte) {
      run += static_cast<char>(match.ByteAt(i));
      if (run.size() > best.size()) best = run;
    } else {
      run.clear();  // a gap, bracket, variable or any byte: what follows is not next to it
    }
  }
  return best;
}

}  // namespace

TSchemeIndex::TSchemeIndex(const TRVXSeek& seek) : pairBits_(65536 / 64, 0) {
  std::vector<std::string> literals;
  for (std::size_t i = 0; i < seek.SchemeList.size(); ++i) {
    const TMMatch& scheme = *seek.SchemeList[i];
    // The bytes FindBytes compares; it finds nothing when they are missing.
    if (scheme.MatchLen <= 0 || scheme.MatchLen > static_cast<int>(scheme.MatchBytes.size())) continue;
    if (!SelectsAnyMatch(seek, i)) continue;
    literals.push_back(scheme.MatchBytes.substr(0, static_cast<std::size_t>(scheme.MatchLen)));
  }
  AddLiterals(literals);
  // Every record that some scheme may select needs a literal run, or no window can be ruled out.
  std::vector<std::string> runs;
  for (const auto& match : seek.MatchList) {
    if (match->SchemeMask == 0) continue;  // never tried
    std::string run = LiteralRun(*match);
    if (run.empty()) return;
    runs.push_back(std::move(run));
  }
  recordRuns_.reset(new TSchemeIndex(runs));
}

TSchemeIndex::TSchemeIndex(const std::vector<std::string>& literals) : pairBits_(65536 / 64, 0) {
  AddLiterals(literals);
}

void TSchemeIndex::AddLiterals(const std::vector<std::string>& literals) {
  for (const std::string& literal : literals)
    if (std::find(literals_.begin(), literals_.end(), literal) == literals_.end()) literals_.push_back(literal);
  std::stable_sort(literals_.begin(), literals_.end(),
                   [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  for (const std::string& literal : literals_) {
    longest_ = std::max(longest_, static_cast<int>(literal.size()));
    const auto first = static_cast<std::uint8_t>(literal[0]);
    if (literal.size() == 1) {
      if (!singleFirst_[first]) singles_.push_back(first);
      singleFirst_[first] = true;
      for (int second = 0; second < 256; ++second) pairBits_[(first << 8 | second) / 64] |= 1ULL << (second % 64);
      continue;
    }
    const auto second = static_cast<std::uint8_t>(literal[1]);
    const auto pair = std::make_pair(first, second);
    if (std::find(pairs_.begin(), pairs_.end(), pair) == pairs_.end()) pairs_.push_back(pair);
    const int key = first << 8 | second;
    pairBits_[key / 64] |= 1ULL << (key % 64);
  }
}

bool TSchemeIndex::MayHit(const std::uint8_t* window, std::int64_t length) const {
  if (!recordRuns_) return true;
  thread_local std::vector<TSchemeOccurrence> found;  // reused: no allocation per window
  found.clear();
  recordRuns_->Find(window, length, 0, length, found);
  return !found.empty();
}

int TSchemeIndex::MatchingLength(const std::uint8_t* data, std::int64_t length, std::int64_t at) const {
  for (const std::string& literal : literals_) {
    const auto n = static_cast<std::int64_t>(literal.size());
    if (at + n <= length && std::memcmp(data + at, literal.data(), literal.size()) == 0) return static_cast<int>(n);
  }
  return 0;
}

void TSchemeIndex::FindScalar(const std::uint8_t* data, std::int64_t from, std::int64_t to, std::int64_t length,
                              std::int64_t base, std::vector<TSchemeOccurrence>& out) const {
  for (std::int64_t at = from; at < to; ++at) {
    const bool candidate = at + 1 < length ? ((pairBits_[(data[at] << 8 | data[at + 1]) / 64] >> (data[at + 1] % 64)) & 1) != 0
                                           : singleFirst_[data[at]];
    if (!candidate) continue;
    if (const int n = MatchingLength(data, length, at)) out.push_back({base + at, base + at + n});
  }
}

// Sixteen positions at a time: a position passes when its byte and the next one equal a filter
// pair (or its byte a one-byte scheme). Stops where the next byte would lie past length.
void TSchemeIndex::FindVector(const std::uint8_t* data, std::int64_t& from, std::int64_t to, std::int64_t length,
                              std::int64_t base, std::vector<TSchemeOccurrence>& out) const {
  __m128i firsts[kMaxVectorFilters];
  __m128i seconds[kMaxVectorFilters];
  __m128i singles[kMaxVectorFilters];
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    firsts[k] = _mm_set1_epi8(static_cast<char>(pairs_[k].first));
    seconds[k] = _mm_set1_epi8(static_cast<char>(pairs_[k].second));
  }
  for (std::size_t k = 0; k < singles_.size(); ++k) singles[k] = _mm_set1_epi8(static_cast<char>(singles_[k]));
  const std::int64_t stop = std::min(to, length - 16);  // the load at + 1 reads 16 bytes
  std::int64_t at = from;
  for (; at < stop; at += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1));
    __m128i hit = _mm_setzero_si128();
    for (std::size_t k = 0; k < pairs_.size(); ++k)
      hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(here, firsts[k]), _mm_cmpeq_epi8(next, seconds[k])));
    for (std::size_t k = 0; k < singles_.size(); ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(here, singles[k]));
    VerifyCandidates(data, at, static_cast<std::uint32_t>(_mm_movemask_epi8(hit)), to, length, base, out);
  }
  from = std::max(from, std::min(at, to));
}

namespace {

struct TWideFilter {
  __m256i firsts[kMaxVectorFilters];
  __m256i seconds[kMaxVectorFilters];
  __m256i singles[kMaxVectorFilters];
  std::size_t pairs = 0;
  std::size_t ones = 0;
};

// Bytes set where a position passes the filter, for the 32 positions from at.
__attribute__((target("avx2"))) inline __m256i WideCandidates(const TWideFilter& filter, const std::uint8_t* at) {
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
  __m256i hit = _mm256_setzero_si256();
  for (std::size_t k = 0; k < filter.pairs; ++k)
    hit = _mm256_or_si256(hit, _mm256_and_si256(_mm256_cmpeq_epi8(here, filter.firsts[k]),
                                                _mm256_cmpeq_epi8(next, filter.seconds[k])));
  for (std::size_t k = 0; k < filter.ones; ++k) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(here, filter.singles[k]));
  return hit;
}

__attribute__((target("avx2"))) inline std::uint64_t RoundBits(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// The rounds of 64 positions for a filter of a few pairs and no single bytes (the usual sets):
// the filter stays in registers and the loop over it is unrolled. Returns where the rounds end.
template <std::size_t Pairs, class TVerify>
__attribute__((target("avx2"))) std::int64_t FewPairRounds(const TWideFilter& filter, const std::uint8_t* data,
                                                            std::int64_t at, std::int64_t stop, TVerify& verify) {
  __m256i firsts[Pairs];
  __m256i seconds[Pairs];
  for (std::size_t k = 0; k < Pairs; ++k) {
    firsts[k] = filter.firsts[k];
    seconds[k] = filter.seconds[k];
  }
  for (; at < stop; at += 64) {
    const __m256i here0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
    const __m256i next0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 1));
    const __m256i here1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 32));
    const __m256i next1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 33));
    __m256i low = _mm256_setzero_si256();
    __m256i high = _mm256_setzero_si256();
    for (std::size_t k = 0; k < Pairs; ++k) {
      low = _mm256_or_si256(low, _mm256_and_si256(_mm256_cmpeq_epi8(here0, firsts[k]), _mm256_cmpeq_epi8(next0, seconds[k])));
      high = _mm256_or_si256(high, _mm256_and_si256(_mm256_cmpeq_epi8(here1, firsts[k]), _mm256_cmpeq_epi8(next1, seconds[k])));
    }
    const __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    verify(at, RoundBits(low, high));
  }
  return at;
}

}  // namespace

// The same with 64 positions a round, where the processor has AVX2: most rounds hold no
// candidate and cost one test.
__attribute__((target("avx2"))) void TSchemeIndex::FindWide(const std::uint8_t* data, std::int64_t& from,
                                                             std::int64_t to, std::int64_t length, std::int64_t base,
                                                             std::vector<TSchemeOccurrence>& out) const {
  TWideFilter filter;
  filter.pairs = pairs_.size();
  filter.ones = singles_.size();
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    filter.firsts[k] = _mm256_set1_epi8(static_cast<char>(pairs_[k].first));
    filter.seconds[k] = _mm256_set1_epi8(static_cast<char>(pairs_[k].second));
  }
  for (std::size_t k = 0; k < singles_.size(); ++k) filter.singles[k] = _mm256_set1_epi8(static_cast<char>(singles_[k]));
  const std::int64_t stop = std::min(to, length - 64);  // the last load, at + 33, reads 32 bytes
  const auto verify = [&](std::int64_t round, std::uint64_t bits) {
    VerifyCandidates(data, round, bits, to, length, base, out);
  };
  std::int64_t at = from;
  if (filter.ones == 0 && filter.pairs == 1)
    at = FewPairRounds<1>(filter, data, at, stop, verify);
  else if (filter.ones == 0 && filter.pairs == 2)
    at = FewPairRounds<2>(filter, data, at, stop, verify);
  else if (filter.ones == 0 && filter.pairs == 3)
    at = FewPairRounds<3>(filter, data, at, stop, verify);
  else if (filter.ones == 0 && filter.pairs == 4)
    at = FewPairRounds<4>(filter, data, at, stop, verify);
  else
    for (; at < stop; at += 64) {
      const __m256i low = WideCandidates(filter, data + at);
      const __m256i high = WideCandidates(filter, data + at + 32);
      const __m256i any = _mm256_or_si256(low, high);
      if (_mm256_testz_si256(any, any)) continue;
      verify(at, RoundBits(low, high));
    }
  from = std::max(from, std::min(at, to));
}

void TSchemeIndex::VerifyCandidates(const std::uint8_t* data, std::int64_t at, std::uint64_t bits, std::int64_t to,
                                    std::int64_t length, std::int64_t base,
                                    std::vector<TSchemeOccurrence>& out) const {
  while (bits != 0) {
    const std::int64_t candidate = at + __builtin_ctzll(bits);
    bits &= bits - 1;
    if (candidate >= to) return;
    if (const int n = MatchingLength(data, length, candidate)) out.push_back({base + candidate, base + candidate + n});
  }
}

void TSchemeIndex::Find(const std::uint8_t* data, std::int64_t length, std::int64_t base, std::int64_t startLimit,
                        std::vector<TSchemeOccurrence>& out) const {
  if (literals_.empty() || length <= 0) return;
  std::int64_t from = 0;
  const std::int64_t to = std::min(length, startLimit - base);
  if (to <= 0) return;
  if (pairs_.size() + singles_.size() <= kMaxVectorFilters) {
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) FindWide(data, from, to, length, base, out);
    FindVector(data, from, to, length, base, out);
  }
  FindScalar(data, from, to, length, base, out);
}

}  // namespace tolvane
