#pragma once
// The one scan loop of a file: the block loop's windows, each searched by FindHit, each hit
// handed to a sink. The windows are those of the block loop whatever reads the file: a window is
// the bytes kept after the last search plus the block read when fewer than 256 remain; after a
// miss the last MaxMatchLen - 1 bytes are kept, after a hit everything through its last position
// is dropped. Without a scheme index every window is searched and the file is read block by
// block, the reference; with one, the file is read ahead in large pieces and the index passes
// over the windows in which FindHit cannot hit, all but the last of a quiet stretch in bulk.
#include <cstdint>
#include <optional>

#include "engine/FileScan.h"
#include "engine/Fix.h"
#include "engine/RegionReader.h"
#include "engine/WindowSkip.h"
#include "patterns/PatternSet.h"

namespace tolvane {

class TSchemeIndex;

// What a file's scan hands on: the moments around each block read, and each hit.
class TScanSink {
 public:
  // Before a block is read into the window; false ends the scan (Stop, a cancelled run).
  virtual bool BeforeRead(const TFileScan& scan) = 0;
  // After it; last: nothing was left to search, the file is done.
  virtual void AfterRead(const TFileScan& scan, bool last) = 0;
  // A hit at scan.Buffer[hit] of scan.Record; returns what its treatment changed in the buffer
  // and the file (the fix step's range; nothing for a sink that does not fix).
  virtual TChangedRange Hit(TFileScan& scan, int hit) = 0;

 protected:
  ~TScanSink() = default;
};

// The block loop's windows of one file, read from a region. The window is scan.Base and
// scan.Filled; when Next returns it, its bytes are in scan.Buffer.
class TBlockWindows {
 public:
  // scan.Handle is open (or failed to open). index null: every window is searched (the
  // reference). mayFix: a hit's treatment may move or replace the handle.
  TBlockWindows(TFileScan& scan, int maxMatchLen, const TSchemeIndex* index, bool mayFix);

  // Moves on to the next window FindHit must search, reading blocks as the block loop reads them
  // and telling the sink around each read. False when the file is done or the sink ended the scan.
  bool Next(TScanSink& sink);
  // The hit's treatment changed these bytes (and may have moved the handle).
  void Treated(TChangedRange changed);
  // Moves past the window after a search that returned hit (-1 for a miss).
  void Advance(int hit);
  // What the record gate told of the window Next returned, or null (FindHit asks it then).
  const TRecordAnswer* Told() const { return skip_ ? skip_->Told() : nullptr; }

 private:
  void ReadBlock();

  TFileScan& scan_;
  const int maxMatchLen_;
  const bool mayFix_;
  TRegionReader region_;
  std::optional<TWindowSkip> skip_;
  bool readEnded_ = false;
};

// Scans the open file of scan with the pattern set (only read: scans may share it): every window
// of the block loop that index (null: every window) leaves to FindHit, every hit to sink. mayFix:
// the sink may fix a hit.
void ScanWindows(TFileScan& scan, const TPatternSet& patterns, bool mayFix, const TSchemeIndex* index, TScanSink& sink);

}  // namespace tolvane
