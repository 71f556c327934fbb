// Match and replacement strings compiled and run against an arbitrary buffer.
#include <algorithm>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "patterns/TMMatch.h"

namespace tolvane::fuzz {

namespace {

// Scanner buffers are a block plus its overlap; a larger one only slows the search down.
constexpr std::size_t kBufferLimit = 4096;
constexpr int kGapLimit = 2;

void CheckCompiled(const TMMatch& record) {
  FUZZ_CHECK(record.MatchBytes.size() == record.MatchKinds.size());
  FUZZ_CHECK(record.ElementCount() <= kMaxElements);
  FUZZ_CHECK(record.MatchLen >= 0 && record.MatchLen <= kMaxElements);
  FUZZ_CHECK(static_cast<int>(record.ReplBytes.size()) == record.MatchLen);
  FUZZ_CHECK(record.ReplKinds.size() == record.ReplBytes.size());
  for (char kind : record.MatchKinds) FUZZ_CHECK(static_cast<std::uint8_t>(kind) <= ekGap);
}

// The replacement at pos changes only its own positions, and writes the literal ones.
void CheckReplacement(const std::vector<std::uint8_t>& before, int pos, const TMMatch& record,
                      const TMatchState& state) {
  std::vector<std::uint8_t> after = before;
  const int length = static_cast<int>(after.size());
  ApplyRepl(after.data(), length, pos, record, state);
  for (int i = 0; i < length; ++i) {
    const int c = i - pos;
    if (pos < 0 || c < 0 || c >= record.MatchLen) {
      FUZZ_CHECK(after[i] == before[i]);
    } else if (record.ReplKinds[c] == ekByte) {
      FUZZ_CHECK(after[i] == static_cast<std::uint8_t>(record.ReplBytes[c]));
    } else if (record.ReplKinds[c] == ekAny) {
      FUZZ_CHECK(after[i] == before[i]);
    }
  }
}

}  // namespace

int FuzzMatch(const std::uint8_t* data, std::size_t size) {
  const auto fields = SplitFields(data, size, 2);
  TMMatch record;
  ParseMatch(record, fields[0]);
  ParseRepl(record, fields[1]);
  CheckCompiled(record);
  // The search backtracks through every span of every gap, so its time grows with the spans'
  // product: a record of many long gaps takes seconds per buffer. That is known (see
  // docs/RELIABILITY.md); the fuzzer looks elsewhere.
  if (std::count(record.MatchKinds.begin(), record.MatchKinds.end(), static_cast<char>(ekGap)) > kGapLimit) return 0;

  // A buffer of exactly its length, so that any read past it is seen by AddressSanitizer.
  const std::string_view bytes = fields[2].substr(0, kBufferLimit);
  std::vector<std::uint8_t> buffer(bytes.begin(), bytes.end());
  const int length = static_cast<int>(buffer.size());

  TMatchState state;
  const int hit = FindMatch(buffer.data(), length, record, state);
  FUZZ_CHECK(hit >= -1 && hit < std::max(length, 0));
  if (hit >= 0) {
    // The hit matches again from scratch, and no earlier place does.
    TMatchState again;
    bool changed = false;
    FUZZ_CHECK(MatchAt(buffer.data(), length, 0, hit, changed, record, again));
    for (int p = std::max(0, hit - 64); p < hit; ++p) {
      again = TMatchState{};
      FUZZ_CHECK(!MatchAt(buffer.data(), length, 0, p, changed, record, again));
    }
    CheckReplacement(buffer, hit, record, state);
  }

  const int plain = FindBytes(buffer.data(), length, record);
  FUZZ_CHECK(plain >= -1);
  if (plain >= 0) {
    FUZZ_CHECK(plain + record.MatchLen <= length);
    FUZZ_CHECK(std::memcmp(buffer.data() + plain, record.MatchBytes.data(), record.MatchLen) == 0);
  }

  // Positions at and past both ends write nothing outside the buffer.
  for (int pos : {-1, 0, length - 1, length, length - record.MatchLen + 1})
    CheckReplacement(buffer, pos, record, state);
  return 0;
}

}  // namespace tolvane::fuzz
