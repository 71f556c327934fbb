// Loading a pattern file into a pattern set.
#include <memory>
#include <optional>

#include "host/Feedback.h"
#include "patterns/PatternFile.h"
#include "patterns/SelfMatch.h"
#include "platform/DosFs.h"
#include "platform/WholeFile.h"
#include "text/Errors.h"

namespace tolvane {

namespace {

enum class TEntryKind { Scheme, Exclude, Match };

TEntryKind KindOfHeader(std::string_view header) {
  if (header.front() == '@') return TEntryKind::Scheme;
  if (header.front() == '^') return TEntryKind::Exclude;
  return TEntryKind::Match;
}

}  // namespace

std::uint16_t SchemeMaskOf(const TMMatch& record, const TMatchList& schemes) {
  std::uint16_t mask = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.MatchBytes.data());
  const int length = static_cast<int>(record.MatchBytes.size());
  for (int j = 0; j < static_cast<int>(schemes.size()) && j < kSchemeBits; ++j)
    if (FindBytes(bytes, length, *schemes[j]) >= 0) mask |= static_cast<std::uint16_t>(1u << j);
  return mask;
}

int LoadPatterns(TPatternSet& patterns, std::string_view path) {
  if (!dos::FileExists(path)) RaiseUserError("Error! Pattern File \"%s\" was not found.", {path});
  ShowStatus("Creating Patterns ...");
  const std::optional<std::string> contents = dos::ReadWholeFile(path);
  if (!contents) dos::RaiseFileError(path);
  TextLineReader file(*contents);
  patterns.SchemeList.clear();
  patterns.ExcludeList.clear();
  patterns.MatchList.clear();
  patterns.MaxMatchLen = 0;

  for (std::string header = ReadPatternLine(file); !header.empty(); header = ReadPatternLine(file)) {
    const TEntryKind kind = KindOfHeader(header);
    const std::string matchText = ReadPatternLine(file);
    const std::string replText = kind == TEntryKind::Match ? ReadPatternLine(file) : std::string();
    auto record = std::make_unique<TMMatch>();
    ParseHeader(header, *record);
    ParseMatch(*record, matchText);
    if (kind == TEntryKind::Match) ParseRepl(*record, replText);
    if (kind != TEntryKind::Scheme && record->MatchLen > patterns.MaxMatchLen) patterns.MaxMatchLen = record->MatchLen;
    TMatchList& list = kind == TEntryKind::Scheme    ? patterns.SchemeList
                       : kind == TEntryKind::Exclude ? patterns.ExcludeList
                                                     : patterns.MatchList;
    list.push_back(std::move(record));
  }

  const int matchCount = static_cast<int>(patterns.MatchList.size());
  ShowStatus("There are %d kinds of pattern", {matchCount});
  if (!patterns.ExcludeList.empty())
    SortByMatchLen(patterns.ExcludeList, 0, static_cast<int>(patterns.ExcludeList.size()) - 1);
  if (!patterns.MatchList.empty()) SortByMatchLen(patterns.MatchList, 0, matchCount - 1);
  for (auto& record : patterns.MatchList) record->SchemeMask = SchemeMaskOf(*record, patterns.SchemeList);
  for (auto& record : patterns.MatchList)
    if (record->SchemeMask == 0) RaiseUserError("Match record %s not Include in scheme record", {record->Name});
  // A record that finds its own fix again would list every file it fixed as still to be fixed.
  for (const auto& record : patterns.MatchList)
    if (FindsItsOwnReplacement(*record))
      AddMessage(
          "Warning: pattern record %s finds its own replacement again, so a file it fixed still shows "
          "the instance",
          {record->Name});
  return matchCount;
}

void SortByMatchLen(TMatchList& list, int first, int last) {
  if (first >= last) return;  // nothing to order (also keeps an empty list from being read)
  int l = first;
  int i = 0;
  do {
    i = l;
    int j = last;
    const int pivot = list[(l + last) / 2]->MatchLen;
    do {
      while (list[i]->MatchLen > pivot) ++i;
      while (list[j]->MatchLen < pivot) --j;
      if (i <= j) {
        std::swap(list[i], list[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) SortByMatchLen(list, l, j);
    l = i;
  } while (i < last);
}

}  // namespace tolvane
