// A whole pattern file through the loader of every run.
#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "engine/RVXSeek.h"
#include "patterns/PatternFile.h"
#include "text/Errors.h"

namespace tolvane::fuzz {

namespace {

void CheckRecord(const TMMatch& record) {
  FUZZ_CHECK(record.MatchBytes.size() == record.MatchKinds.size());
  FUZZ_CHECK(record.MatchLen >= 0 && record.MatchLen <= kMaxElements);
  FUZZ_CHECK(static_cast<int>(record.ReplBytes.size()) == record.MatchLen);
  FUZZ_CHECK(record.Name.size() <= 255);
}

void CheckLongestFirst(const TMatchList& list) {
  for (std::size_t i = 1; i < list.size(); ++i) FUZZ_CHECK(list[i - 1]->MatchLen >= list[i]->MatchLen);
}

}  // namespace

int FuzzPatternFile(const std::uint8_t* data, std::size_t size) {
  TScratchDrive& drive = TScratchDrive::Get();
  drive.Reset();
  drive.Write("TOLVANE/FUZZ.RVX", std::string_view(reinterpret_cast<const char*>(data), size));

  TRVXSeek seek;
  bool loaded = false;
  try {
    LoadPatterns(seek, "C:\\TOLVANE\\FUZZ.RVX");
    loaded = true;
  } catch (const EError&) {
    // Bad files end the command with a message; what was loaded before stays with the engine.
  }

  int maxLen = 0;
  for (const auto* list : {&seek.SchemeList, &seek.ExcludeList, &seek.MatchList})
    for (const auto& record : *list) CheckRecord(*record);
  for (const auto* list : {&seek.ExcludeList, &seek.MatchList})
    for (const auto& record : *list) maxLen = std::max<int>(maxLen, record->MatchLen);
  if (loaded) {
    CheckLongestFirst(seek.ExcludeList);
    CheckLongestFirst(seek.MatchList);
    FUZZ_CHECK(seek.MaxMatchLen == maxLen);
    const int schemes = std::min<int>(static_cast<int>(seek.SchemeList.size()), kSchemeBits);
    const unsigned ownedBits = (1u << schemes) - 1;
    for (const auto& record : seek.MatchList) {
      // Every match record holds a scheme's bytes, or the file would have been refused.
      FUZZ_CHECK(record->SchemeMask != 0);
      FUZZ_CHECK((record->SchemeMask & ~ownedBits) == 0);
      FUZZ_CHECK(record->SchemeMask == SchemeMaskOf(*record, seek.SchemeList));
    }
  }
  return 0;
}

}  // namespace tolvane::fuzz
