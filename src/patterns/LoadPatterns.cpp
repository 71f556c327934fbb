// Loading a pattern file into a pattern set.
#include <algorithm>
#include <memory>
#include <optional>

#include "host/Feedback.h"
#include "patterns/PatternErrorPlace.h"
#include "patterns/PatternFile.h"
#include "patterns/SelfMatch.h"
#include "platform/DosFs.h"
#include "platform/WholeFile.h"
#include "text/Errors.h"

namespace tolvane {

namespace {

// The kind decides how many body lines follow the header and which list takes the record.
enum class TEntryKind { Scheme, Exclude, Match };

// Needs a non-empty header, which the loading loop ensures. Only the very first character counts,
// so an "@" after a leading space gives a match record.
TEntryKind KindOfHeader(std::string_view header) {
  if (header.front() == '@') return TEntryKind::Scheme;
  if (header.front() == '^') return TEntryKind::Exclude;
  return TEntryKind::Match;
}

thread_local TPatternErrorPlace errorPlace;

// The number of the line that ends where the reader now stands (lines end at CR; a LF after it
// belongs to it), from 1.
int LineEndingAt(std::string_view contents, std::size_t mark) {
  const std::string_view before = contents.substr(0, std::min(mark, contents.size()));
  int number = static_cast<int>(std::count(before.begin(), before.end(), '\r'));
  if (before.empty() || (before.back() != '\r' && before.back() != '\n')) ++number;  // the last line, unended
  return number;
}

// The line (counted as the reader counts them, from 1) that holds the first LF not right after a
// CR, or 0. The reader takes such a LF as part of the line's text, so a file saved with LF line
// ends would be read as one line and its patterns would be lost without a word.
int LineWithLoneLf(std::string_view contents) {
  const std::string_view text = contents.substr(0, contents.find('\x1A'));  // Ctrl-Z ends the file
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
    if (at == 0 || text[at - 1] != '\r')
      return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\r')) + 1;
  return 0;
}

// True when a scheme record after the 16th, which owns no bit of the mask, occurs in the record.
bool HoldsALateScheme(const TMMatch& record, const TMatchList& schemes) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.MatchBytes.data());
  const int length = static_cast<int>(record.MatchBytes.size());
  for (std::size_t j = kSchemeBits; j < schemes.size(); ++j)
    if (FindBytes(bytes, length, *schemes[j]) >= 0) return true;
  return false;
}

}  // namespace

const TPatternErrorPlace& LastPatternErrorPlace() { return errorPlace; }

// Compares raw element bytes and ignores their kinds. If schemes 0 and 2 occur in the record, the
// mask is 1 + 4 = 5.
std::uint16_t SchemeMaskOf(const TMMatch& record, const TMatchList& schemes) {
  std::uint16_t mask = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.MatchBytes.data());
  const int length = static_cast<int>(record.MatchBytes.size());
  for (int j = 0; j < static_cast<int>(schemes.size()) && j < kSchemeBits; ++j)
    if (FindBytes(bytes, length, *schemes[j]) >= 0) mask |= static_cast<std::uint16_t>(1u << j);
  return mask;
}

int LoadPatterns(TPatternSet& patterns, std::string_view path) {
  errorPlace = {};
  if (!dos::FileExists(path)) RaiseUserError("Error! Pattern File \"%s\" was not found.", {path});
  ShowStatus("Creating Patterns ...");
  const std::optional<std::string> contents = dos::ReadWholeFile(path);
  if (!contents) dos::RaiseFileError(path);
  TextLineReader file(*contents);
  patterns.SchemeList.clear();
  patterns.ExcludeList.clear();
  patterns.MatchList.clear();
  patterns.MaxMatchLen = 0;
  if (const int lfLine = LineWithLoneLf(*contents); lfLine > 0)
    RaiseUserError("Pattern File \"%s\" line %d ends with LF alone: the lines of a pattern file end with CR LF",
                   {path, lfLine});

  // The line each part of the entry came from, for the place of an error.
  int line = 0;
  const auto readLine = [&file, &contents, &line] {
    std::string text = ReadPatternLine(file);
    line = LineEndingAt(*contents, file.Mark());
    return text;
  };
  for (std::string header = readLine(); !header.empty(); header = readLine()) {
    const int headerLine = line;
    const TEntryKind kind = KindOfHeader(header);
    const std::string matchText = readLine();
    const int matchLine = line;
    const std::string replText = kind == TEntryKind::Match ? readLine() : std::string();
    const int replLine = line;
    auto record = std::make_unique<TMMatch>();
    // An error leaves the place of the line it came from set.
    const auto at = [&path](int number) { errorPlace = {std::string(path), number}; };
    at(headerLine);
    ParseHeader(header, *record);
    at(matchLine);
    ParseMatch(*record, matchText);
    at(replLine);
    if (kind == TEntryKind::Match) ParseRepl(*record, replText);
    errorPlace = {};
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
    if (record->SchemeMask == 0) {
      if (HoldsALateScheme(*record, patterns.SchemeList))
        AddMessage(
            "Match record %s holds only scheme records after the 16th, and only the first 16 select match records",
            {record->Name});
      RaiseUserError("Match record %s not Include in scheme record", {record->Name});
    }
  // A record that finds its own fix again would list every file it fixed as still to be fixed.
  for (const auto& record : patterns.MatchList)
    if (FindsItsOwnReplacement(*record))
      AddMessage(
          "Warning: pattern record %s finds its own replacement again, so a file it fixed still shows "
          "the instance",
          {record->Name});
  return matchCount;
}

// Partitions around the middle element's length, recurses into the left part and loops on the
// right. Lengths 2, 5, 3 with pivot 5 become 5, 2, 3; the next round, on the last two with pivot
// 2, gives 5, 3, 2.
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
      // Equal lengths are swapped too, which moves both indexes on but can reorder equal records.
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
