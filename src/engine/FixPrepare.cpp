// Making a file ready for its first fix: the read-only bit, the indirect route through a copy
// when the file cannot be opened for writing, and the backup.
#include "engine/FileScan.h"
#include "engine/Fix.h"
#include "engine/FixSideFile.h"
#include "engine/RVXSeek.h"
#include "fixlog/ModeJournal.h"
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
    // Should the run be killed from here on, the next one leaves the file writable for the COPY
    // line (DOS copies onto no read-only file) and puts the copy's mode and time back.
    if (RunJournal.IsOpen() &&
        !RunJournal.NoteCopy(BatchSlot.Path, line, copy, scan.Entry, dos::HandleState(copyHandle))) {
      AddMessage("file \"%s\" can not be fixed: its mode and time can not be noted (%s)",
                 {scan.FileName, dos::LastErrorText()});
      dos::FileClose(copyHandle);
      dos::DeleteFile(copy);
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
  // The file the scan read is the one opened for writing, through the scan's own handle, never
  // whatever the path names by now; the handle stays for the copy of the indirect route.
  // Its mode and time go where the next run finds them, should this one be killed before it puts
  // them back.
  if (RunJournal.IsOpen() && !RunJournal.Note(scan.FileName, scan.Entry, dos::HandleState(scan.Handle))) {
    AddMessage("file \"%s\" can not be fixed: its mode and time can not be noted (%s)",
               {scan.FileName, dos::LastErrorText()});
    return false;
  }
  bool readOnlyTaken = false;
  const dos::THandle writable = dos::FileReopenWritable(scan.Handle, IsReadOnly(scan.Entry), readOnlyTaken);
  if (writable != dos::kNoHandle) {
    dos::FileClose(scan.Handle);
    scan.Handle = writable;
  }

  bool indirect = false;
  if (writable == dos::kNoHandle) {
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
      case TModAnswer::Skip: PutModeBack(scan, readOnlyTaken); return false;
      case TModAnswer::Cancel:
      case TModAnswer::Closed:
        PutModeBack(scan, readOnlyTaken);
        RaiseUserError("File %s can not be fixed,Search is canceled", {scan.FileName});
    }
  }

  // What the file (or the copy) is as the fix step starts on it; every fix compares with it.
  scan.Expected = dos::HandleState(scan.Handle);
  if (!scan.Seek->BackUpIf) return true;
  std::string backup;
  bool backedUp = false;
  try {
    backedUp = MakeSideFile(scan.Handle, scan.FileName, scan.Entry, kBackupTag, backup);
  } catch (...) {
    // Cancel at the backup warning: the file ends without a fix, so with the mode it had.
    if (!indirect) PutModeBack(scan, readOnlyTaken);
    scan.Expected.reset();
    throw;
  }
  if (backedUp) {
    AddMessage("Backup file \"%s\" to \"%s\"", {scan.FileName, backup});
    return true;
  }
  // Not fixed without its backup; the next instance to be fixed prepares the file again, and is
  // held to the scan's start again (putting the mode back moved the change time).
  if (!indirect) PutModeBack(scan, readOnlyTaken);
  scan.Expected.reset();
  return false;
}

}  // namespace tolvane
