#pragma once
// How a file is scanned (the one scan loop of ScanCore.h, with the scheme index or without it),
// and the quiet scan of a worker thread that only writes down what a file holds, for the walk to
// replay. With the index the scan gives the same windows, hits, messages, log entries and fixes
// as without it, with far less work; status, event processing and Stop are looked at every few
// milliseconds instead of every block, and the file's last status line and the gauge are never
// skipped.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileScan.h"
#include "engine/Run.h"
#include "patterns/PatternSet.h"
#include "platform/ListedFileOpener.h"

namespace tolvane {

class TMMatch;
class TSchemeIndex;
class TRVXSeek;

// One hit with the bytes of its window, enough to treat it as the scan would have: Bytes holds
// the buffer from the window's start (Base + start) on, Hit is the hit's place in it.
struct TFoundHit {
  std::int64_t WindowBase = 0;
  int Hit = 0;
  std::string Bytes;
  const TMMatch* Record = nullptr;  // the match record of the hit, in the shared pattern set
  TMatchState Bindings;             // and what its match bound
};

// What a scan that fixes nothing finds in one file, without telling anyone.
struct TFileFindings {
  std::vector<TFoundHit> Hits;
  std::int64_t EndBase = 0;  // Base when the file ended: the offset its last status line shows
  // False when cancelled, given up for holding too many hits, or when the file could not be opened
  // or read to its end (the walk then scans it itself, and tells why).
  bool Complete = false;
};

// Finds the hits of the file at path, exactly as ScanFile would report them in a run that fixes
// nothing, without feedback or logging. The pattern set and index (built from it) are only
// read: every worker shares the run's. Reading stops when cancel is set, and
// when the hits would hold more than a few megabytes (findings then not Complete). progress, when
// given, follows the scan's place in the file as it reads. A worker opens its files through an
// opener of its own (beneath the folder it holds); without one the file is opened by its path.
TFileFindings FindInFile(std::string_view path, const TPatternSet& patterns, const TSchemeIndex& index,
                         const std::atomic<bool>& cancel, std::atomic<std::int64_t>* progress = nullptr,
                         dos::TListedFileOpener* opener = nullptr);

}  // namespace tolvane
