#pragma once
// The state of one file's scan: what ScanFile reads and the fix step reads and changes.
#include <cstdint>
#include <optional>
#include <string>

#include "host/Unbreakable.h"
#include "patterns/TMMatch.h"
#include "platform/DosFs.h"

namespace tolvane {

class TRVXSeek;
struct TRun;

// One read of a file.
inline constexpr int kScanBlockSize = 1024;
// A block is read whenever fewer valid bytes than this remain in the buffer.
inline constexpr int kScanRefillThreshold = 256;
// The shown window starts at most this many bytes before a hit ...
inline constexpr int kScanLeadIn = 32;
// ... and holds at most this many bytes.
inline constexpr int kScanWindowBytes = 80;
// Fewer than 256 kept bytes plus one block.
inline constexpr int kScanBufferSize = kScanRefillThreshold - 1 + kScanBlockSize;

// Where the shown window of a hit at Buffer[hit] starts: 32 bytes before the hit, never before
// the first byte still in Buffer.
constexpr int WindowStart(int hit) { return hit > kScanLeadIn ? hit - kScanLeadIn : 0; }

struct TFileScan {
  // The file being scanned; on the indirect route the fix step replaces it by the copy's path,
  // and every later message, log entry and attribute change of this file uses the new path.
  std::string FileName;
  // Opened for reading at the start; the fix step may reopen it for writing, maybe on the copy.
  dos::THandle Handle = dos::kNoHandle;
  // The walk's entry; its Size, Attr and Time are used (and put back after a fix).
  dos::TFileEntry Entry;
  // The file's size as the status of Handle gave it at the open, when the walk opened it (-1:
  // not known): the scan reads no further than a short read that reaches it.
  std::int64_t SizeAtOpen = -1;
  TRVXSeek* Seek = nullptr;
  TRun* Run = nullptr;    // the run the walk scans for (null in a worker's quiet scan)
  bool Prepared = false;  // made ready for writing; happens at most once per file
  // From the moment the file is made ready for writing until it is put back and closed.
  std::optional<TUnbreakable> Writing;
  bool Modified = false;  // at least one fix has been written
  // The file (or copy) as the fix step last left it, compared before each fix: a file that anyone
  // else changed since is not written.
  std::optional<dos::TFileState> Expected;
  bool Changed = false;  // it changed under the scan: no fix is asked for or written any more
  // Why a read failed before the file's end (the system's text; empty: it was read to its end), and
  // the bytes read until then: the rest was not searched.
  std::string ReadFault;
  std::int64_t ReadFaultAt = 0;
  int Hits = 0;           // instances found in this file so far
  std::int64_t Base = 0;  // file offset of Buffer[0]
  int Filled = 0;         // valid bytes in Buffer
  std::uint8_t Buffer[kScanBufferSize] = {};
  const TMMatch* Record = nullptr;  // after a hit: the match record that produced it ...
  TMatchState Bindings;             // ... and what its match bound, for the replacement
};

}  // namespace tolvane
