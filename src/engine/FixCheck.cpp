// The file a fix goes to is the file that was scanned: another program may have replaced it
// (a rename over it), cut it short or rewritten it while the question waited or the run went on.
#include <algorithm>
#include <vector>

#include "engine/FileScan.h"
#include "engine/Fix.h"
#include "host/Feedback.h"
#include "patterns/TMMatch.h"
#include "platform/FileAt.h"

namespace tolvane {

namespace {

bool Refuse(TFileScan& scan) {
  AddMessage("file \"%s\" changed since it was scanned, not fixed", {scan.FileName});
  scan.Changed = true;
  // A file that holds no fix of this run gets its own mode back (read-only may have come off).
  if (!scan.Modified && scan.Prepared && scan.Handle != dos::kNoHandle) dos::FileRestoreAttr(scan.Handle, scan.Entry);
  return false;
}

}  // namespace

bool StillAsScanned(TFileScan& scan, int hit) {
  const std::optional<dos::TFileState> now = dos::HandleState(scan.Handle);
  if (!now || !dos::IsFileAt(scan.Handle, scan.FileName)) return Refuse(scan);
  if (scan.Expected) {
    if (!(*now == *scan.Expected)) return Refuse(scan);
  } else {
    // Before the first fix: the size and last-write time the scan started from.
    const std::int64_t size = scan.SizeAtOpen >= 0 ? scan.SizeAtOpen : scan.Entry.Size;
    if (now->Size != size || now->Modified.tv_sec != scan.Entry.HostTime.tv_sec ||
        now->Modified.tv_nsec != scan.Entry.HostTime.tv_nsec)
      return Refuse(scan);
  }
  const int length = std::max(0, std::min<int>(scan.Record->MatchLen, scan.Filled - hit));
  const std::int64_t offset = scan.Base + hit;
  if (offset + length > now->Size) return Refuse(scan);  // a fix never makes a file longer
  std::vector<std::uint8_t> there(static_cast<std::size_t>(length));
  if (dos::FileReadAt(scan.Handle, offset, there.data(), length) != length ||
      !std::equal(there.begin(), there.end(), scan.Buffer + hit))
    return Refuse(scan);
  return true;
}

void NoteOwnWrite(TFileScan& scan) { scan.Expected = dos::HandleState(scan.Handle); }

}  // namespace tolvane
