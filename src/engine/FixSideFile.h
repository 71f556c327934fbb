#pragma once
// Inside the fix step: making a side file (backup or indirect copy) beside a file.
#include <string>
#include <string_view>

#include "platform/DosFs.h"

namespace tolvane {

// The warning "Can not backup file %s to %s. Would you like to continue searching?" with Cancel,
// Retry and Ignore: true on Retry, false on Ignore; Cancel (or the box closed) raises
// "File %s can not be backed-up. Search has been canceled.".
bool RetryBackup(std::string_view sourceName, std::string_view target);

// CopyTo to the first free side-file name of the tag; name gets the name used. When no name is
// free, the warning names the pattern of the 36 names and Retry looks again.
bool MakeSideFile(dos::THandle source, std::string_view sourceName, const dos::TFileEntry& entry, std::string_view tag,
                  std::string& name);

}  // namespace tolvane
