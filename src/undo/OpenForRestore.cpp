/*
 * Opens a file for Undo in a loop that ends with an open handle, a skipped file or an exception.
 * Each failed attempt picks its own question, and the user's answer decides whether the loop goes
 * round again.
 */
#include "undo/OpenForRestore.h"

#include "host/Host.h"
#include "text/Errors.h"
#include "text/Format.h"

namespace tolvane {

bool AskRetryOrIgnore(const std::string& path, const std::string& question) {
  const TMsgButton answer = Host().MessageBox(TQuestionId::RestoreWarning, TMsgKind::Error, question,
                                              TMsgButton::Cancel | TMsgButton::Retry | TMsgButton::Ignore);
  if (answer == TMsgButton::Retry) return true;
  if (answer == TMsgButton::Ignore) return false;
  RaiseUserError("File %s Can not be restored, Undo will be canceled.", {path});
}

bool OpenForRestore(const std::string& path, const dos::TFileEntry& entry, dos::THandle& handle) {
  // Taken from the entry as it was found, so every retry goes the same way.
  const bool readOnly = (entry.Attr & dos::faReadOnly) != 0;
  for (;;) {
    std::string question;
    bool readOnlyTaken = false;
    if (readOnly) handle = dos::FileOpenTakingReadOnly(path, readOnlyTaken);
    // When read-only could not be taken off, the handle is not looked at; only the question is
    // put.
    if (readOnly && !readOnlyTaken) {
      question = Format(
          "Undo file \"%s\", but it is Read-only and It's attribute can not be changed. Would like to "
          "continue with undo?",
          {path});
    } else {
      // A read-only file was already opened by the call that took the attribute off, so only other
      // files are opened here.
      if (!readOnly) handle = dos::FileOpen(path, dos::TOpenMode::ReadWrite);
      if (handle != dos::kNoHandle) return true;
      // Nothing will be written to it now, so it keeps the mode it was found with.
      if (readOnly) dos::FileRestoreAttr(path, entry);
      question = Format("Undo file \"%s\",but it can not be restored. Would you like to continue with undo?", {path});
    }
    if (!AskRetryOrIgnore(path, question)) return false;
  }
}

}  // namespace tolvane
