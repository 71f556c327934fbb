#pragma once
// The engine object of one command: the pattern set, Undo's kept log entries, the run's
// counters and the switches that decide whether found instances are fixed. It owns every
// record in its lists; destroying it releases them.
#include <cstdint>
#include <vector>

#include "fixlog/FixedRecList.h"
#include "patterns/PatternSet.h"

namespace tolvane {

class TSchemeIndex;

// The pattern set (MaxMatchLen and the three lists) is the engine's own part of it.
class TRVXSeek : public TPatternSet {
 public:
  TFixedRecList FixedRecList;  // Undo only: where the log's fixed entries are, by file

  // The run's counters, widened to 32 bits (the messages that show them stay the same).
  std::int32_t SearchedFiles = 0;
  std::int32_t FoundFiles = 0;
  std::int32_t FoundInstances = 0;
  std::int32_t ModifiedInstances = 0;  // Undo: instances restored
  std::int32_t ModifiedFiles = 0;      // Undo: files restored
  std::int32_t WouldFixInstances = 0;  // a dry run: instances Fix would change
  // Files and directories the search walk could not read (each told on a pane line).
  std::int32_t UnreadableFiles = 0;
  std::int32_t UnreadableDirectories = 0;

  bool FixIf = false;     // fix without asking (when AskIf is false)
  bool AskIf = false;     // ask before each fix
  bool BackUpIf = false;  // back a file up before its first change
  bool FixRun = false;    // the run is a Fix, whatever the answers make of FixIf and AskIf

  // The scheme index of the pattern set, built once for a walk that does not change the set;
  // null outside one (each file then builds its own).
  const TSchemeIndex* RunIndex = nullptr;

  void ZeroCounters() {
    SearchedFiles = FoundFiles = FoundInstances = ModifiedInstances = ModifiedFiles = WouldFixInstances = 0;
    UnreadableFiles = UnreadableDirectories = 0;
  }
};

}  // namespace tolvane
