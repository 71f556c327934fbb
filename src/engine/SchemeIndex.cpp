#include "engine/SchemeIndex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/RecordGate.h"
#include "engine/VectorPasses.h"
#include "patterns/PatternSet.h"
#include "patterns/TMMatch.h"

namespace tolvane {

namespace {

// More filter entries than this make the byte-parallel pass slower than the table lookup.
constexpr std::size_t kMaxVectorFilters = 12;
// The AVX2 pass keeps this many pairs in registers, its loop unrolled.
constexpr std::size_t kMaxRegisterPairs = 4;
// Beyond this many entries the AVX-512 pass's second look costs more than the candidates it
// spares the check: the record gate's keys over the windows it is asked about took about 1.6
// times as long with a second look of up to 64 entries as with one of up to 16
// (BM_RecordGateWindows).
constexpr std::size_t kMaxSecondLookEntries = 16;

bool SelectsAnyMatch(const TPatternSet& seek, std::size_t scheme) {
  if (scheme >= 16) return false;  // only the first sixteen schemes own a mask bit
  for (const auto& match : seek.MatchList)
    if ((match->SchemeMask >> scheme) & 1) return true;
  return false;
}

}  // namespace

TSchemeIndex::TSchemeIndex(const TPatternSet& seek) : pairBits_(65536 / 64, 0), groupOf_(65536, 0) {
  std::vector<std::string> literals;
  for (std::size_t i = 0; i < seek.SchemeList.size(); ++i) {
    const TMMatch& scheme = *seek.SchemeList[i];
    // The bytes FindBytes compares; it finds nothing when they are missing.
    if (scheme.MatchLen <= 0 || scheme.MatchLen > static_cast<int>(scheme.MatchBytes.size())) continue;
    if (!SelectsAnyMatch(seek, i)) continue;
    literals.push_back(scheme.MatchBytes.substr(0, static_cast<std::size_t>(scheme.MatchLen)));
  }
  AddLiterals(literals);
  gate_ = TRecordGate::Make(seek, literals);
}

TSchemeIndex::TSchemeIndex(const std::vector<std::string>& literals) : pairBits_(65536 / 64, 0), groupOf_(65536, 0) {
  AddLiterals(literals);
}

namespace {

using TPair = std::pair<std::uint8_t, std::uint8_t>;

struct TNibbleSets {
  std::uint16_t sets[4];  // one bit for each nibble
};

// The nibbles an entry's bytes may have: the low and high nibble of its first byte, of its second.
TNibbleSets NibblesOf(std::uint8_t first, int second) {  // second < 0: any byte
  const auto one = [](int nibble) { return static_cast<std::uint16_t>(1u << nibble); };
  return {{one(first & 15), one(first >> 4), second < 0 ? std::uint16_t{0xFFFF} : one(second & 15),
           second < 0 ? std::uint16_t{0xFFFF} : one(second >> 4)}};
}

// How many pairs of bytes the nibble tables pass for a bit that carries these nibbles.
std::uint64_t Passed(const TNibbleSets& nibbles) {
  std::uint64_t passed = 1;
  for (const std::uint16_t set : nibbles.sets) passed *= static_cast<std::uint64_t>(__builtin_popcount(set));
  return passed;
}

// Which of the tables' eight bits each entry gets. Up to eight entries, one each: the tables
// then pass exactly the entries' bytes. Beyond, each entry takes the bit at which the fewest
// other pairs come to pass with it, so that entries sharing a byte share a bit.
std::vector<int> TableBits(const std::vector<TNibbleSets>& entries) {
  std::vector<int> bits(entries.size());
  if (entries.size() <= 8) {
    for (std::size_t k = 0; k < entries.size(); ++k) bits[k] = static_cast<int>(k);
    return bits;
  }
  TNibbleSets carried[8] = {};
  for (std::size_t k = 0; k < entries.size(); ++k) {
    std::uint64_t fewest = UINT64_MAX;
    for (int bit = 0; bit < 8; ++bit) {
      TNibbleSets joined = carried[bit];
      for (int table = 0; table < 4; ++table) joined.sets[table] |= entries[k].sets[table];
      const std::uint64_t added = Passed(joined) - Passed(carried[bit]);
      if (added < fewest) {
        fewest = added;
        bits[k] = bit;
      }
    }
    for (int table = 0; table < 4; ++table) carried[bits[k]].sets[table] |= entries[k].sets[table];
  }
  return bits;
}

}  // namespace

void TSchemeIndex::AddLiterals(const std::vector<std::string>& literals) {
  for (const std::string& literal : literals)
    if (std::find(literals_.begin(), literals_.end(), literal) == literals_.end()) literals_.push_back(literal);
  std::stable_sort(literals_.begin(), literals_.end(),
                   [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  for (const std::string& literal : literals_) {
    const std::size_t index = static_cast<std::size_t>(&literal - literals_.data());
    longest_ = std::max(longest_, static_cast<int>(literal.size()));
    const auto first = static_cast<std::uint8_t>(literal[0]);
    if (literal.size() == 1) {
      if (!singleFirst_[first]) singles_.push_back(first);
      singleFirst_[first] = true;
      for (int second = 0; second < 256; ++second) pairBits_[(first << 8 | second) / 64] |= 1ULL << (second % 64);
      continue;
    }
    const auto a = static_cast<std::uint8_t>(literal[0]);
    const auto b = static_cast<std::uint8_t>(literal[1]);
    const auto pair = std::make_pair(a, b);
    if (std::find(pairs_.begin(), pairs_.end(), pair) == pairs_.end()) pairs_.push_back(pair);
    const int key = a << 8 | b;
    pairBits_[key / 64] |= 1ULL << (key % 64);
    if (groupOf_[key] == 0) {
      groups_.emplace_back();
      groupOf_[key] = static_cast<std::uint16_t>(groups_.size());
    }
    groups_[groupOf_[key] - 1].push_back(
        {index, static_cast<int>(literal.size()),
         literal.size() > 2 ? static_cast<std::uint8_t>(literal[2]) : std::uint8_t{0}});
  }
  // The nibble tables: one of eight bits for each filter entry (TableBits), in the low and high
  // nibble tables of its first byte (0, 1) and of its second (2, 3; every nibble for a one-byte
  // scheme), in every 16-byte lane of the widest pass.
  std::vector<TNibbleSets> entries;
  for (const auto& [first, second] : pairs_) entries.push_back(NibblesOf(first, second));
  for (const std::uint8_t single : singles_) entries.push_back(NibblesOf(single, -1));
  const std::vector<int> bits = TableBits(entries);
  for (std::size_t k = 0; k < entries.size(); ++k)
    for (int table = 0; table < 4; ++table)
      for (int nibble = 0; nibble < 16; ++nibble)
        if ((entries[k].sets[table] >> nibble) & 1)
          for (int lane = 0; lane < 64; lane += 16)
            nibbles_[table][lane + nibble] |= static_cast<std::uint8_t>(1u << bits[k]);
  AddSecondLook();
}

// The tables of the second look: entry k has bit k % 8 of set k / 8, in the nibble tables of its
// first byte (0, 1), its second (2, 3) and the byte after them (4, 5). That byte is one of those
// the schemes of the pair's group have there, or any byte when one of them ends with the pair,
// and for a one-byte scheme.
void TSchemeIndex::AddSecondLook() {
  const std::size_t entries = pairs_.size() + singles_.size();
  if (entries > kMaxSecondLookEntries) return;
  secondLook_.resize((entries + 7) / 8);
  std::size_t k = 0;
  const auto add = [&](std::uint8_t first, int second, const std::vector<std::uint8_t>* thirds) {  // null: any
    std::uint8_t(&tables)[6][64] = secondLook_[k / 8].tables;
    const auto bit = static_cast<std::uint8_t>(1u << (k++ % 8));
    for (int lane = 0; lane < 64; lane += 16) {
      tables[0][lane + (first & 15)] |= bit;
      tables[1][lane + (first >> 4)] |= bit;
      for (int nibble = 0; nibble < 16; ++nibble) {
        if (second < 0 || (second & 15) == nibble) tables[2][lane + nibble] |= bit;
        if (second < 0 || (second >> 4) == nibble) tables[3][lane + nibble] |= bit;
        for (int half = 0; half < 2; ++half) {
          const bool any = thirds == nullptr || std::any_of(thirds->begin(), thirds->end(), [&](std::uint8_t third) {
                             return (half == 0 ? third & 15 : third >> 4) == nibble;
                           });
          if (any) tables[4 + half][lane + nibble] |= bit;
        }
      }
    }
  };
  for (const auto& [first, second] : pairs_) {
    std::vector<std::uint8_t> thirds;
    bool any = false;
    for (const TTail& tail : groups_[groupOf_[first << 8 | second] - 1]) {
      if (tail.length <= 2) {
        any = true;
        break;
      }
      thirds.push_back(tail.third);
    }
    add(first, second, any ? nullptr : &thirds);
  }
  for (const std::uint8_t single : singles_) add(single, -1, nullptr);
}

int TSchemeIndex::MatchingLength(const std::uint8_t* data, std::int64_t length, std::int64_t at) const {
  if (singleFirst_[data[at]]) return 1;  // the shortest there is
  if (at + 2 > length) return 0;
  const std::uint16_t group = groupOf_[data[at] << 8 | data[at + 1]];
  if (group == 0) return 0;
  const std::uint8_t* rest = data + at + 2;
  for (const TTail& tail : groups_[group - 1]) {
    const std::string& literal = literals_[tail.literal];
    if (tail.length == 2) return 2;
    if (at + tail.length > length || rest[0] != tail.third) continue;
    if (std::memcmp(rest + 1, literal.data() + 3, static_cast<std::size_t>(tail.length - 3)) == 0) return tail.length;
  }
  return 0;
}

void TSchemeIndex::FindScalar(const std::uint8_t* data, std::int64_t from, std::int64_t to, std::int64_t length,
                              std::int64_t base, std::vector<TSchemeOccurrence>& out, bool first) const {
  for (std::int64_t at = from; at < to; ++at) {
    const bool candidate = at + 1 < length
                               ? ((pairBits_[(data[at] << 8 | data[at + 1]) / 64] >> (data[at + 1] % 64)) & 1) != 0
                               : singleFirst_[data[at]];
    if (!candidate) continue;
    if (const int n = MatchingLength(data, length, at)) {
      out.push_back({base + at, base + at + n});
      if (first) return;
    }
  }
}

#if TOLVANE_X86_PASSES

// Sixteen positions at a time: a position passes when its byte and the next one equal a filter
// pair (or its byte a one-byte scheme). Stops where the next byte would lie past length.
bool TSchemeIndex::FindVector(const std::uint8_t* data, std::int64_t& from, std::int64_t to, std::int64_t length,
                              std::int64_t base, std::vector<TSchemeOccurrence>& out, bool first) const {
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
    if (VerifyCandidates(data, at, static_cast<std::uint32_t>(_mm_movemask_epi8(hit)), to, length, base, out, first))
      return true;
  }
  from = std::max(from, std::min(at, to));
  return false;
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
    hit = _mm256_or_si256(
        hit, _mm256_and_si256(_mm256_cmpeq_epi8(here, filter.firsts[k]), _mm256_cmpeq_epi8(next, filter.seconds[k])));
  for (std::size_t k = 0; k < filter.ones; ++k) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(here, filter.singles[k]));
  return hit;
}

__attribute__((target("avx2"))) inline std::uint64_t RoundBits(__m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// The rounds of 64 positions for a filter of a few pairs and no single bytes (the usual sets):
// the filter stays in registers and the loop over it is unrolled. Returns where the rounds end,
// or -1 when verify asked to stop.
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
      low = _mm256_or_si256(
          low, _mm256_and_si256(_mm256_cmpeq_epi8(here0, firsts[k]), _mm256_cmpeq_epi8(next0, seconds[k])));
      high = _mm256_or_si256(
          high, _mm256_and_si256(_mm256_cmpeq_epi8(here1, firsts[k]), _mm256_cmpeq_epi8(next1, seconds[k])));
    }
    const __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    if (verify(at, RoundBits(low, high))) return -1;
  }
  return at;
}

}  // namespace

// The same with 64 positions a round, where the processor has AVX2: most rounds hold no
// candidate and cost one test.
__attribute__((target("avx2"))) bool TSchemeIndex::FindWide(const std::uint8_t* data, std::int64_t& from,
                                                            std::int64_t to, std::int64_t length, std::int64_t base,
                                                            std::vector<TSchemeOccurrence>& out, bool first) const {
  TWideFilter filter;
  filter.pairs = pairs_.size();
  filter.ones = singles_.size();
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    filter.firsts[k] = _mm256_set1_epi8(static_cast<char>(pairs_[k].first));
    filter.seconds[k] = _mm256_set1_epi8(static_cast<char>(pairs_[k].second));
  }
  for (std::size_t k = 0; k < singles_.size(); ++k)
    filter.singles[k] = _mm256_set1_epi8(static_cast<char>(singles_[k]));
  const std::int64_t stop = std::min(to, length - 64);  // the last load, at + 33, reads 32 bytes
  const auto verify = [&](std::int64_t round, std::uint64_t bits) {
    return VerifyCandidates(data, round, bits, to, length, base, out, first);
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
      if (verify(at, RoundBits(low, high))) return true;
    }
  if (at < 0) return true;
  from = std::max(from, std::min(at, to));
  return false;
}

#endif  // TOLVANE_X86_PASSES

bool TSchemeIndex::VerifyCandidates(const std::uint8_t* data, std::int64_t at, std::uint64_t bits, std::int64_t to,
                                    std::int64_t length, std::int64_t base, std::vector<TSchemeOccurrence>& out,
                                    bool first) const {
  while (bits != 0) {
    const std::int64_t candidate = at + __builtin_ctzll(bits);
    bits &= bits - 1;
    if (candidate >= to) return false;
    if (const int n = MatchingLength(data, length, candidate)) {
      out.push_back({base + candidate, base + candidate + n});
      if (first) return true;
    }
  }
  return false;
}

#if TOLVANE_X86_PASSES

namespace {

struct TNibbleFilter {
  __m256i low0, high0, low1, high1;
};

// Bytes 0xFF where a position of the 32 from at passes the nibble tables.
__attribute__((target("avx2"))) inline __m256i NibbleCandidates(const TNibbleFilter& filter, const std::uint8_t* at) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
  const __m256i a =
      _mm256_and_si256(_mm256_shuffle_epi8(filter.low0, _mm256_and_si256(here, nibble)),
                       _mm256_shuffle_epi8(filter.high0, _mm256_and_si256(_mm256_srli_epi16(here, 4), nibble)));
  const __m256i b =
      _mm256_and_si256(_mm256_shuffle_epi8(filter.low1, _mm256_and_si256(next, nibble)),
                       _mm256_shuffle_epi8(filter.high1, _mm256_and_si256(_mm256_srli_epi16(next, 4), nibble)));
  return _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_and_si256(a, b), _mm256_setzero_si256()), _mm256_set1_epi8(-1));
}

}  // namespace

// 64 positions a round through the nibble tables, for filters with more entries than the
// byte-parallel pass holds.
__attribute__((target("avx2"))) bool TSchemeIndex::FindNibbles(const std::uint8_t* data, std::int64_t& from,
                                                               std::int64_t to, std::int64_t length, std::int64_t base,
                                                               std::vector<TSchemeOccurrence>& out, bool first) const {
  TNibbleFilter filter;
  filter.low0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(nibbles_[0]));
  filter.high0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(nibbles_[1]));
  filter.low1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(nibbles_[2]));
  filter.high1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(nibbles_[3]));
  const std::int64_t stop = std::min(to, length - 66);  // the second look's last load, at + 34, reads 32
  std::int64_t at = from;
  for (; at < stop; at += 64) {
    const __m256i low = NibbleCandidates(filter, data + at);
    const __m256i high = NibbleCandidates(filter, data + at + 32);
    const __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    std::uint64_t bits = RoundBits(low, high);
    if (!secondLook_.empty())
      bits &= SecondLook256(data + at) | static_cast<std::uint64_t>(SecondLook256(data + at + 32)) << 32;
    if (bits != 0 && VerifyCandidates(data, at, bits, to, length, base, out, first)) return true;
  }
  from = std::max(from, std::min(at, to));
  return false;
}

// The second look of the widest pass (SecondLook512) for the 32 positions from at.
__attribute__((target("avx2"))) std::uint32_t TSchemeIndex::SecondLook256(const std::uint8_t* at) const {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
  const __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2));
  const __m256i indexes[6] = {_mm256_and_si256(here, nibble),  _mm256_and_si256(_mm256_srli_epi16(here, 4), nibble),
                              _mm256_and_si256(next, nibble),  _mm256_and_si256(_mm256_srli_epi16(next, 4), nibble),
                              _mm256_and_si256(third, nibble), _mm256_and_si256(_mm256_srli_epi16(third, 4), nibble)};
  __m256i passed = _mm256_setzero_si256();
  for (const TLookSet& set : secondLook_) {
    __m256i all = _mm256_set1_epi8(-1);
    for (int table = 0; table < 6; ++table)
      all = _mm256_and_si256(
          all,
          _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(set.tables[table])), indexes[table]));
    passed = _mm256_or_si256(passed, all);
  }
  const __m256i none = _mm256_cmpeq_epi8(passed, _mm256_setzero_si256());
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
}

// With AVX-512, 64 positions a vector and a round: one or two pairs in registers, compared
// straight into masks, and every other filter through the nibble tables.
#define TOLVANE_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace {

// The bytes from at on, as far as the stretch has them (left), the others 0: a masked load reads
// nothing past the stretch's end.
TOLVANE_AVX512 inline __m512i Load512(const std::uint8_t* at, std::int64_t left) {
  if (left >= 64) return _mm512_loadu_si512(at);
  return _mm512_maskz_loadu_epi8(left > 0 ? (1ULL << left) - 1 : 0, at);
}

// Positions at which a pair of the filter starts, the 64 from at; a round near the stretch's end
// (Tail) reads only bytes of the stretch.
template <std::size_t Pairs, bool Tail>
TOLVANE_AVX512 inline __mmask64 PairRound512(const __m512i (&firsts)[Pairs], const __m512i (&seconds)[Pairs],
                                             const std::uint8_t* at, std::int64_t left) {
  const __m512i here = Tail ? Load512(at, left) : _mm512_loadu_si512(at);
  const __m512i next = Tail ? Load512(at + 1, left - 1) : _mm512_loadu_si512(at + 1);
  __mmask64 bits = 0;
  for (std::size_t k = 0; k < Pairs; ++k)
    bits |= _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(here, firsts[k]), next, seconds[k]);
  return bits;
}

template <std::size_t Pairs, class TVerify>
TOLVANE_AVX512 std::int64_t PairRounds512(const std::vector<TPair>& pairs, const std::uint8_t* data, std::int64_t at,
                                          std::int64_t stop, std::int64_t to, std::int64_t length, TVerify& verify) {
  __m512i firsts[Pairs];
  __m512i seconds[Pairs];
  for (std::size_t k = 0; k < Pairs; ++k) {
    firsts[k] = _mm512_set1_epi8(static_cast<char>(pairs[k].first));
    seconds[k] = _mm512_set1_epi8(static_cast<char>(pairs[k].second));
  }
  for (; at < stop; at += 64) {
    const __mmask64 bits = PairRound512<Pairs, false>(firsts, seconds, data + at, length - at);
    if (bits != 0 && verify(at, bits)) return -1;
  }
  for (; at < to; at += 64) {
    const __mmask64 bits = PairRound512<Pairs, true>(firsts, seconds, data + at, length - at);
    if (bits != 0 && verify(at, bits)) return -1;
  }
  return at;
}

struct TNibbleTables512 {
  __m512i low0, high0, low1, high1;
};

// Positions that pass the nibble tables, the 64 from at.
template <bool Tail>
TOLVANE_AVX512 inline __mmask64 NibbleRound512(const TNibbleTables512& tables, const std::uint8_t* at,
                                               std::int64_t left) {
  const __m512i nibble = _mm512_set1_epi8(0x0F);
  const __m512i here = Tail ? Load512(at, left) : _mm512_loadu_si512(at);
  const __m512i next = Tail ? Load512(at + 1, left - 1) : _mm512_loadu_si512(at + 1);
  // A position passes where some bit is set in all four lookups (0x80: a & b & c).
  const __m512i abc =
      _mm512_ternarylogic_epi32(_mm512_shuffle_epi8(tables.low0, _mm512_and_si512(here, nibble)),
                                _mm512_shuffle_epi8(tables.high0, _mm512_and_si512(_mm512_srli_epi16(here, 4), nibble)),
                                _mm512_shuffle_epi8(tables.low1, _mm512_and_si512(next, nibble)), 0x80);
  return _mm512_test_epi8_mask(abc,
                               _mm512_shuffle_epi8(tables.high1, _mm512_and_si512(_mm512_srli_epi16(next, 4), nibble)));
}

}  // namespace

// Of the 64 positions from at, those whose pair is one of the filter's and whose next byte after
// it one its schemes may have there; all of them when there are more entries than the tables hold.
TOLVANE_AVX512 std::uint64_t TSchemeIndex::SecondLook512(const std::uint8_t* at, std::int64_t left) const {
  if (secondLook_.empty()) return ~0ULL;
  const __m512i nibble = _mm512_set1_epi8(0x0F);
  const __m512i here = Load512(at, left);
  const __m512i next = Load512(at + 1, left - 1);
  const __m512i third = Load512(at + 2, left - 2);
  const __m512i hereLow = _mm512_and_si512(here, nibble);
  const __m512i hereHigh = _mm512_and_si512(_mm512_srli_epi16(here, 4), nibble);
  const __m512i nextLow = _mm512_and_si512(next, nibble);
  const __m512i nextHigh = _mm512_and_si512(_mm512_srli_epi16(next, 4), nibble);
  const __m512i thirdLow = _mm512_and_si512(third, nibble);
  const __m512i thirdHigh = _mm512_and_si512(_mm512_srli_epi16(third, 4), nibble);
  __mmask64 passed = 0;
  for (const TLookSet& set : secondLook_) {
    const std::uint8_t(&tables)[6][64] = set.tables;
    const __m512i pair = _mm512_ternarylogic_epi32(_mm512_shuffle_epi8(_mm512_load_si512(tables[0]), hereLow),
                                                   _mm512_shuffle_epi8(_mm512_load_si512(tables[1]), hereHigh),
                                                   _mm512_shuffle_epi8(_mm512_load_si512(tables[2]), nextLow), 0x80);
    const __m512i after = _mm512_ternarylogic_epi32(_mm512_shuffle_epi8(_mm512_load_si512(tables[3]), nextHigh),
                                                    _mm512_shuffle_epi8(_mm512_load_si512(tables[4]), thirdLow),
                                                    _mm512_shuffle_epi8(_mm512_load_si512(tables[5]), thirdHigh), 0x80);
    passed |= _mm512_test_epi8_mask(pair, after);
  }
  return passed;
}

// Every position from from to to, 64 a round; the rounds near the stretch's end read only its
// bytes, so no narrower pass is left to finish.
TOLVANE_AVX512 bool TSchemeIndex::FindWide512(const std::uint8_t* data, std::int64_t& from, std::int64_t to,
                                              std::int64_t length, std::int64_t base,
                                              std::vector<TSchemeOccurrence>& out, bool first) const {
  const std::int64_t stop = std::min(to, length - 64);  // the load at + 1 reads 64 bytes
  const auto verify = [&](std::int64_t round, std::uint64_t bits) {
    return VerifyCandidates(data, round, bits, to, length, base, out, first);
  };
  std::int64_t at = from;
  if (singles_.empty() && pairs_.size() == 1) {
    at = PairRounds512<1>(pairs_, data, at, stop, to, length, verify);
  } else if (singles_.empty() && pairs_.size() == 2) {
    at = PairRounds512<2>(pairs_, data, at, stop, to, length, verify);
  } else {
    const TNibbleTables512 tables{_mm512_load_si512(nibbles_[0]), _mm512_load_si512(nibbles_[1]),
                                  _mm512_load_si512(nibbles_[2]), _mm512_load_si512(nibbles_[3])};
    for (; at < stop; at += 64) {
      std::uint64_t bits = NibbleRound512<false>(tables, data + at, length - at);
      // The second look, at the rare rounds with a candidate.
      if (bits != 0) bits &= SecondLook512(data + at, length - at);
      if (bits != 0 && verify(at, bits)) return true;
    }
    for (; at < to; at += 64) {
      std::uint64_t bits = NibbleRound512<true>(tables, data + at, length - at);
      if (bits != 0) bits &= SecondLook512(data + at, length - at);
      if (bits != 0 && verify(at, bits)) return true;
    }
  }
  if (at < 0) return true;
  from = std::max(from, std::min(at, to));
  return false;
}

#endif  // TOLVANE_X86_PASSES

const char* SchemePassName(TSchemePass pass) {
  switch (pass) {
    case TSchemePass::Avx512: return "avx512";
    case TSchemePass::Avx2: return "avx2";
    case TSchemePass::Sse2: return "sse2";
    case TSchemePass::Table: break;
  }
  return "table";
}

namespace {

TSchemePass ProcessorPass() {
#if TOLVANE_X86_PASSES
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") ? TSchemePass::Avx512
         : __builtin_cpu_supports("avx2")                                        ? TSchemePass::Avx2
                                                                                 : TSchemePass::Sse2;
#else
  return TSchemePass::Table;
#endif
}

// The processor's pass, no wider than the one the environment names (an unknown name narrows nothing).
TSchemePass ChosenPass() {
  TSchemePass pass = ProcessorPass();
  if (const char* named = std::getenv("TOLVANE_SCHEME_PASS"))
    for (const TSchemePass narrower : {TSchemePass::Table, TSchemePass::Sse2, TSchemePass::Avx2, TSchemePass::Avx512})
      if (std::strcmp(named, SchemePassName(narrower)) == 0) pass = std::min(pass, narrower);
  return pass;
}

}  // namespace

TSchemePass TSchemeIndex::WidestPass() {
  static const TSchemePass widest = ChosenPass();
  return widest;
}

void TSchemeIndex::FindFrom(const std::uint8_t* data, std::int64_t length, std::int64_t base, std::int64_t from,
                            std::int64_t startLimit, std::vector<TSchemeOccurrence>& out, bool first) const {
  if (literals_.empty() || length <= 0 || from >= length) return;
  const std::int64_t to = std::min(length, startLimit - base);
  if (to <= from) return;
#if TOLVANE_X86_PASSES
  const std::size_t entries = pairs_.size() + singles_.size();
  // Each pass leaves from where its rounds ended; a narrower one takes the rest.
  if (pass_ >= TSchemePass::Avx512 && (FindWide512(data, from, to, length, base, out, first) || from >= to)) return;
  if (pass_ >= TSchemePass::Avx2) {
    // Up to four pairs stay in registers; beyond, the nibble tables cost less (and up to eight
    // entries they pass no other bytes).
    if (entries > kMaxRegisterPairs || !singles_.empty()) {
      if (FindNibbles(data, from, to, length, base, out, first)) return;
    } else if (FindWide(data, from, to, length, base, out, first)) {
      return;
    }
  }
  if (pass_ >= TSchemePass::Sse2 && entries <= kMaxVectorFilters &&
      FindVector(data, from, to, length, base, out, first))
    return;
#endif
  FindScalar(data, from, to, length, base, out, first);
}

void TSchemeIndex::Find(const std::uint8_t* data, std::int64_t length, std::int64_t base, std::int64_t startLimit,
                        std::vector<TSchemeOccurrence>& out) const {
  FindFrom(data, length, base, 0, startLimit, out, false);
}

bool TSchemeIndex::FindFirst(const std::uint8_t* data, std::int64_t length, std::int64_t base, std::int64_t from,
                             std::int64_t startLimit, TSchemeOccurrence& found) const {
  thread_local std::vector<TSchemeOccurrence> one;
  one.clear();
  FindFrom(data, length, base, std::max<std::int64_t>(from - base, 0), startLimit, one, true);
  if (one.empty()) return false;
  found = one.front();
  return true;
}

}  // namespace tolvane
