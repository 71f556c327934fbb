#include "engine/RecordGate.h"

#include <algorithm>
#include <cstring>

#include "engine/SchemeIndex.h"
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

std::shared_ptr<const TRecordGate> TRecordGate::Make(const TPatternSet& patterns,
                                                     const std::vector<std::string>& schemes) {
  std::vector<TMMatch> records;
  std::vector<const TMMatch*> listed;
  std::vector<TUse> uses;
  for (const auto& match : patterns.MatchList) {
    if (match->SchemeMask == 0) continue;  // never tried
    std::vector<TUse> keys = RecordKeys(*match, schemes);
    if (keys.empty()) return nullptr;
    for (TUse& use : keys) {
      use.record = records.size();
      uses.push_back(std::move(use));
    }
    records.push_back(*match);
    listed.push_back(match.get());
  }
  return std::shared_ptr<const TRecordGate>(new TRecordGate(std::move(records), std::move(listed), uses));
}

TRecordGate::TRecordGate(std::vector<TMMatch> records, std::vector<const TMMatch*> listed,
                         const std::vector<TUse>& uses)
    : records_(std::move(records)), listed_(std::move(listed)), groupOf_(65536, 0) {
  std::vector<std::string> spellings;
  for (const TUse& use : uses) {
    spellings.push_back(use.key);
    const int pair = static_cast<std::uint8_t>(use.key[0]) << 8 | static_cast<std::uint8_t>(use.key[1]);
    if (groupOf_[pair] == 0) {
      groups_.emplace_back();
      groupOf_[pair] = static_cast<std::uint16_t>(groups_.size());
    }
    groups_[groupOf_[pair] - 1].push_back(use);
  }
  keys_ = std::make_unique<TSchemeIndex>(spellings);
}

template <class TVisit>
bool TRecordGate::VisitKeys(const std::uint8_t* window, std::int64_t length, TVisit&& visit) const {
  TSchemeOccurrence found{};
  int places = 0;
  // Every place where a key starts, in order: the index reports one key per place (the shortest),
  // and every use whose spelling begins with the same two bytes is tried there.
  for (std::int64_t from = 0; keys_->FindFirst(window, length, 0, from, length, found); from = found.Start + 1) {
    if (++places > kMaxPlaces) return true;
    const std::int64_t at = found.Start;
    for (const TUse& use : groups_[groupOf_[window[at] << 8 | window[at + 1]] - 1])
      if (at + static_cast<std::int64_t>(use.key.size()) <= length &&
          std::memcmp(window + at, use.key.data(), use.key.size()) == 0 && visit(use, at))
        return true;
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

bool TRecordGate::MayHit(const std::uint8_t* window, std::int64_t length) const {
  return VisitKeys(window, length,
                   [&](const TUse& use, std::int64_t at) { return MatchesAround(use, window, length, at); });
}

bool TRecordGate::MatchingRecords(const std::uint8_t* window, std::int64_t length, const TPatternSet& patterns,
                                  std::vector<bool>& matching) const {
  // The records in the pattern set's order, as they were when the gate was made.
  thread_local std::vector<std::size_t> listIndex;
  listIndex.assign(records_.size(), 0);
  std::size_t k = 0;
  for (std::size_t j = 0; j < patterns.MatchList.size() && k < records_.size(); ++j)
    if (patterns.MatchList[j].get() == listed_[k]) listIndex[k++] = j;
  if (k != records_.size()) return false;
  thread_local std::vector<bool> found;
  found.assign(records_.size(), false);
  if (VisitKeys(window, length, [&](const TUse& use, std::int64_t at) {
        if (!found[use.record] && MatchesAround(use, window, length, at)) found[use.record] = true;
        return false;
      }))
    return false;  // too many places to look at
  matching.assign(patterns.MatchList.size(), false);
  for (std::size_t r = 0; r < records_.size(); ++r) matching[listIndex[r]] = found[r];
  return true;
}

}  // namespace tolvane
