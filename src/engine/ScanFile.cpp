#include "engine/ScanFile.h"

#include <algorithm>

#include "engine/FileScan.h"
#include "engine/FindHit.h"
#include "engine/Fix.h"
#include "engine/HexText.h"
#include "engine/RVXSeek.h"
#include "engine/ScanSteps.h"
#include "engine/FastScan.h"
#include "fixlog/LogHit.h"
#include "host/Feedback.h"
#include "patterns/TMMatch.h"

namespace tolvane {

namespace {

// Appends the next block after the valid bytes, once the buffer runs low. False when the scan
// is over: Stop was chosen, or nothing is left to search. A read that fails ends the file as its
// end would: nothing more is read from it.
bool RefillIfLow(TFileScan& scan, bool& readEnded) {
  if (scan.Filled >= kScanRefillThreshold) return true;
  ProcessMessages();
  if (StopFlag.load()) return false;
  const std::int64_t size = scan.Entry.Size;
  const std::int64_t percent = size > 0 ? scan.Base * 100 / size : 0;
  ShowStatus("File %s %d / %d, %d%% finished", {scan.FileName, scan.Base, size, percent});
  GaugeShow(scan.Base / 1024);
  if (!readEnded) {
    const std::int64_t offset = scan.Base + scan.Filled;
    std::int64_t read = -1;
    if (dos::FileSeek(scan.Handle, offset, dos::TSeekOrigin::Begin) == offset)
      read = dos::FileRead(scan.Handle, scan.Buffer + scan.Filled, kScanBlockSize);
    if (read > 0)
      scan.Filled += static_cast<int>(read);
    else
      readEnded = true;
  }
  return scan.Filled > 0;
}

// A fix whose log entry could not be written would be in no log, and Undo could never find it:
// its bytes go back before the run ends.
void TakeBackFix(TFileScan& scan, int hit, const std::string& original, bool wasModified) {
  const std::int64_t offset = scan.Base + hit;
  const auto length = static_cast<std::int64_t>(original.size());
  if (dos::FileSeek(scan.Handle, offset, dos::TSeekOrigin::Begin) != offset ||
      dos::FileWrite(scan.Handle, original.data(), length) != length)
    return;  // the fix stays; its backup (when made) still holds the file as it was
  --scan.Seek->ModifiedInstances;
  if (!wasModified) {
    // ScanFile puts time and mode back only for a file that holds a fix.
    scan.Modified = false;
    dos::FileSetTime(scan.Handle, scan.Entry);
    dos::FileRestoreAttr(scan.FileName, scan.Entry);
  }
}

}  // namespace

// Counts the hit, shows and logs it, and in a Fix run lets the fix step change it.
void TreatHit(TFileScan& scan, int hit) {
  TRVXSeek& seek = *scan.Seek;
  if (scan.Hits == 0) ++seek.FoundFiles;
  ++seek.FoundInstances;
  ++scan.Hits;
  // The window starts 32 bytes before the hit, never before the first byte still in Buffer.
  const int start = std::max(hit - kScanLeadIn, 0);
  const std::int64_t position = scan.Base + start;
  const std::string found = HexText(scan.Buffer + start, kScanWindowBytes, scan.Filled - start);
  std::string after;
  const bool wasModified = scan.Modified;
  const int length = std::max(0, std::min<int>(scan.Record->MatchLen, scan.Filled - hit));
  const std::string original(reinterpret_cast<const char*>(scan.Buffer + hit), static_cast<std::size_t>(length));
  if (AskFix(scan.FileName, position, found, seek) && PrepareForWrite(scan)) {
    scan.Prepared = true;
    after = WriteFix(scan, hit, start);
  }
  // Read after PrepareForWrite: on the indirect route the log names the copy.
  try {
    LogHit(scan.FileName, position, found, after, *scan.Record, seek);
  } catch (...) {
    if (!after.empty()) TakeBackFix(scan, hit, original, wasModified);
    throw;
  }
}

// How many bytes to drop after a search of the buffer. A miss keeps the last MaxMatchLen - 1
// bytes, so that a match across the block boundary is found with the next block; a hit drops
// everything through the hit's last position (never more than the buffer holds: a match with
// gaps may cover fewer bytes than it counts positions).
int Advance(const TFileScan& scan, int hit) {
  if (hit < 0) {
    const int advance = scan.Filled - scan.Seek->MaxMatchLen + 1;
    return advance > 0 ? advance : scan.Filled;
  }
  return std::clamp(hit + static_cast<int>(scan.Record->MatchLen), 1, scan.Filled);
}

namespace {

void DropBytes(TFileScan& scan, int advance) {
  std::copy(scan.Buffer + advance, scan.Buffer + scan.Filled, scan.Buffer);
  scan.Filled -= advance;
  scan.Base += advance;
}

// The block loop: the one place that decides what is read, searched and kept.
void ScanBlocks(TFileScan& scan) {
  scan.Base = 0;
  scan.Filled = 0;
  bool readEnded = false;
  while (RefillIfLow(scan, readEnded)) {
    const int hit = FindHit(scan.Buffer, scan.Filled, scan.Record, *scan.Seek);
    if (hit >= 0) TreatHit(scan, hit);
    DropBytes(scan, Advance(scan, hit));
  }
}

// Puts a changed file's attributes and time back (the time through the handle, so that closing
// does not overwrite it) and closes it; runs however the scan ended.
void FinishFile(TFileScan& scan) {
  if (scan.Modified) {
    ++scan.Seek->ModifiedFiles;
    dos::FileRestoreAttr(scan.FileName, scan.Entry);
    dos::FileSetTime(scan.Handle, scan.Entry);
  }
  if (scan.Handle != dos::kNoHandle) dos::FileClose(scan.Handle);
  scan.Handle = dos::kNoHandle;
}

}  // namespace

int ScanFile(const std::string& path, const dos::TFileEntry& entry, TRVXSeek& seek) {
  TFileScan scan;
  scan.FileName = path;
  scan.Entry = entry;
  scan.Seek = &seek;
  ++seek.SearchedFiles;
  // A failed open shows up as a failed first read.
  scan.Handle = dos::FileOpen(path, dos::TOpenMode::Read);
  try {
    if (ScanMethod == TScanMethod::Regions)
      ScanRegions(scan);
    else
      ScanBlocks(scan);
  } catch (...) {
    FinishFile(scan);
    throw;
  }
  FinishFile(scan);
  return scan.Hits;
}

std::int64_t ScanEntry(const std::string& path, const dos::TFileEntry& entry) {
  return ScanFile(path, entry, *CurrentSeek);
}

}  // namespace tolvane
