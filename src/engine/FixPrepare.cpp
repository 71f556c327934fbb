// Making a file ready for its first fix: the read-only bit, the indirect route through a copy
// when the file cannot be opened for writing, and the backup.
#include "engine/FileScan.h"
#include "engine/Fix.h"
#include "engine/FixSideFile.h"
#include "engine/RVXSeek.h"
#include "fixlog/OutputSlot.h"
#include "host/Feedback.h"
#include "host/Host.h"
#include "text/Errors.h"
#include "text/Format.h"

namespace tolvane {

namespace {

bool IsReadOnly(const dos::TFileEntry& entry) { return (entry.Attr & dos::faReadOnly) != 0; }

// A file that ends without a fix keeps the mode it had; only a file with a fix written, or
// one that the batch file is to replace later, stays writable. Through the open handle where
// there is one: the file prepared, whatever its path leads to by now.
void PutModeBack(const TFileScan& scan, bool readOnlyTaken) {
  if (!readOnlyTaken) return;
  if (scan.Handle != dos::kNoHandle)
    dos::FileRestoreAttr(scan.Handle, scan.Entry);
  else
    dos::FileRestoreAttr(scan.FileName, scan.Entry);
}

// No batch line could put a copy of this file in place without running something else, or
// without being cut; the file is left as it is.
void RefuseUnsafeName(const TFileScan& scan) {
  AddMessage("file \"%s\" can not be named safely in COPYFILE.BAT, not fixed", {scan.FileName});
}

// The copy, patched in place of the file, and its batch line. False when the copy was not made
// (the scan goes on with the file open for reading). On success FileName and Handle are the
// copy's.
bool TakeIndirectRoute(TFileScan& scan) {
  scan.Handle = dos::FileOpen(scan.FileName, dos::TOpenMode::Read);
  const std::string candidate = SideName(scan.FileName, kCopyTag);
  if (!candidate.empty() && CopyFileLine(candidate, scan.FileName).empty()) {
    RefuseUnsafeName(scan);
    return false;
  }
  for (;;) {
    std::string copy;
    if (!MakeSideFile(scan.Handle, scan.FileName, scan.Entry, kCopyTag, copy)) return false;
    const std::string line = CopyFileLine(copy, scan.FileName);
    if (line.empty()) {
      dos::DeleteFile(copy);
      RefuseUnsafeName(scan);
      return false;
    }
    // The copy carries the file's mode; it must take the fix, so it is made writable here and
    // gets its mode back when the scan ends with a fix written.
    if (IsReadOnly(scan.Entry)) dos::FileSetAttr(copy, scan.Entry.Attr & ~dos::faReadOnly);
    const dos::THandle copyHandle = dos::FileOpen(copy, dos::TOpenMode::ReadWrite);
    if (copyHandle == dos::kNoHandle) {
      dos::DeleteFile(copy);
      if (RetryBackup(scan.FileName, copy)) continue;
      return false;
    }
    try {
      WriteLineFmt(BatchSlot, "%s", {line});
    } catch (...) {
      // No line will put the copy in place: it is not left behind.
      dos::FileClose(copyHandle);
      dos::DeleteFile(copy);
      throw;
    }
    AddMessage("copy file \"%s\" to \"%s\"", {scan.FileName, copy});
    dos::FileClose(scan.Handle);
    scan.Handle = copyHandle;
    scan.FileName = copy;
    return true;
  }
}

}  // namespace

bool PrepareForWrite(TFileScan& scan) {
  if (scan.Prepared) return true;
  if (!scan.Writing) scan.Writing.emplace();
  dos::FileClose(scan.Handle);
  scan.Handle = dos::kNoHandle;

  bool readOnlyTaken = false;
  scan.Handle = IsReadOnly(scan.Entry) ? dos::FileOpenTakingReadOnly(scan.FileName, readOnlyTaken)
                                       : dos::FileOpen(scan.FileName, dos::TOpenMode::ReadWrite);

  bool indirect = false;
  if (scan.Handle == dos::kNoHandle) {
    switch (Host().AskIndirect(Format("file \"%s\" ", {scan.FileName}))) {
      case TModAnswer::Modify:
        // The file keeps its write permission: the batch file's COPY replaces it later.
        try {
          if (!TakeIndirectRoute(scan)) {
            PutModeBack(scan, readOnlyTaken);
            return false;
          }
        } catch (...) {
          PutModeBack(scan, readOnlyTaken);
          throw;
        }
        indirect = true;
        break;
      case TModAnswer::Skip:
        PutModeBack(scan, readOnlyTaken);
        scan.Handle = dos::FileOpen(scan.FileName, dos::TOpenMode::Read);
        return false;
      case TModAnswer::Cancel:
      case TModAnswer::Closed:
        PutModeBack(scan, readOnlyTaken);
        RaiseUserError("File %s can not be fixed,Search is canceled", {scan.FileName});
    }
  }

  if (!scan.Seek->BackUpIf) return true;
  std::string backup;
  bool backedUp = false;
  try {
    backedUp = MakeSideFile(scan.Handle, scan.FileName, scan.Entry, kBackupTag, backup);
  } catch (...) {
    // Cancel at the backup warning: the file ends without a fix, so with the mode it had.
    if (!indirect) PutModeBack(scan, readOnlyTaken);
    throw;
  }
  if (backedUp) {
    AddMessage("Backup file \"%s\" to \"%s\"", {scan.FileName, backup});
    return true;
  }
  // Not fixed without its backup; the next instance to be fixed prepares the file again.
  if (!indirect) PutModeBack(scan, readOnlyTaken);
  return false;
}

}  // namespace tolvane
