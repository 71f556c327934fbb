#pragma once
// The end-of-run line about the entries the walk left out (SkippedEntries.h), on standard error:
// "3 entries skipped: 2 links, 1 path over 255 characters; --verbose lists them", and with
// --verbose one line per entry after it. Nothing when none was left out.
#include <cstdio>
#include <string>

#include "platform/SkippedEntries.h"

namespace tolvane::cli {

// The summary line without its ending ("; --verbose lists them" or ":").
std::string SkippedSummary(const dos::TSkipCount& skipped);

void ReportSkipped(const dos::TSkipCount& skipped, bool verbose, std::FILE* out);

}  // namespace tolvane::cli
