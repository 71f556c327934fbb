// Writing one fix: the replacement goes into the buffer over the found bytes, then to the file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/FileScan.h"
#include "engine/Fix.h"
#include "engine/RVXSeek.h"
#include "patterns/TMMatch.h"
#include "text/Errors.h"

namespace tolvane {

namespace {

bool WriteAt(dos::THandle handle, std::int64_t offset, const std::uint8_t* bytes, int count) {
  return dos::FileSeek(handle, offset, dos::TSeekOrigin::Begin) == offset &&
         dos::FileWrite(handle, bytes, count) == count;
}

}  // namespace

TChangedRange WriteFix(TFileScan& scan, int hit) {
  const TMMatch& record = *scan.Record;
  // A gap counts as a position but may match no byte, so near the end of the data the
  // positions can reach past it; nothing beyond the valid bytes is ever written.
  const int length = std::max(0, std::min<int>(record.MatchLen, scan.Filled - hit));
  const std::int64_t offset = scan.Base + hit;
  // The found bytes, to put back if the write stops halfway: such a change would be in no log.
  const std::vector<std::uint8_t> before(scan.Buffer + hit, scan.Buffer + hit + length);

  ApplyRepl(scan.Buffer, scan.Filled, hit, record, scan.Bindings);
  if (!WriteAt(scan.Handle, offset, scan.Buffer + hit, length)) {
    WriteAt(scan.Handle, offset, before.data(), length);
    if (!scan.Modified) {
      // ScanFile puts time and mode back only for a file that holds a fix.
      dos::FileSetTime(scan.Handle, scan.Entry);
      dos::FileRestoreAttr(scan.Handle, scan.Entry);
    }
    RaiseUserError("File %s write error. Search has been canceled.", {scan.FileName});
  }
  scan.Modified = true;
  NoteOwnWrite(scan);
  ++scan.Seek->ModifiedInstances;
  return {offset, length};
}

}  // namespace tolvane
