#pragma once
// Making one file ready for Undo to write its old bytes back.
#include <string>

#include "platform/DosFs.h"

namespace tolvane {

// Takes read-only off (when the entry has it) and opens the file for reading and writing. A
// failure asks "Cancel, Retry or Ignore": Retry tries again, Ignore returns false (the file is
// skipped and keeps the attributes it had), Cancel or a box closed otherwise raises
// "File %s Can not be restored, Undo will be canceled.". On true, handle is open.
bool OpenForRestore(const std::string& path, const dos::TFileEntry& entry, dos::THandle& handle);

// The error box of Undo with Cancel, Retry and Ignore: Retry gives true, Ignore false, and every
// other answer raises "File %s Can not be restored, Undo will be canceled." with the path.
bool AskRetryOrIgnore(const std::string& path, const std::string& question);

}  // namespace tolvane
