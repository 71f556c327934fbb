#pragma once
// The engine object of one command: the pattern set, Undo's kept log entries, the run's
// counters and the switches that decide whether found instances are fixed. It owns every
// record in its lists; destroying it releases them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/FindRec.h"
#include "patterns/TMMatch.h"

namespace tolvane {

// One item of FixedRecList: the file path in capitals and its entry.
struct TFixedItem {
  std::string Text;
  TFindRec Record;
};

using TMatchList = std::vector<std::unique_ptr<TMMatch>>;
class TSchemeIndex;

class TRVXSeek {
 public:
  // Largest MatchLen among exclusion and match records; sizes the block overlap and window.
  int MaxMatchLen = 0;
  TMatchList SchemeList;   // "@" entries, file order; entry j owns bit j of SchemeMask
  TMatchList ExcludeList;  // "^" entries, longest first
  TMatchList MatchList;    // three-line entries, longest first
  std::vector<TFixedItem> FixedRecList;  // Undo only, in log order

  // The run's counters, widened to 32 bits (the messages that show them stay the same).
  std::int32_t SearchedFiles = 0;
  std::int32_t FoundFiles = 0;
  std::int32_t FoundInstances = 0;
  std::int32_t ModifiedInstances = 0;  // Undo: instances restored
  std::int32_t ModifiedFiles = 0;      // Undo: files restored

  bool FixIf = false;     // fix without asking (when AskIf is false)
  bool AskIf = false;     // ask before each fix
  bool BackUpIf = false;  // back a file up before its first change

  // The scheme index of the pattern set, built once for a walk that does not change the set;
  // null outside one (each file then builds its own).
  const TSchemeIndex* RunIndex = nullptr;

  void ZeroCounters() { SearchedFiles = FoundFiles = FoundInstances = ModifiedInstances = ModifiedFiles = 0; }
};

// Every file is searched whatever its extension (set per run to the opposite of OnlyExecIf).
extern bool AllFilesIf;
// The engine the walk's action callbacks work for; set before each search and undo walk.
extern TRVXSeek* CurrentSeek;

}  // namespace tolvane
