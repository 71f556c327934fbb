#pragma once
// One instance found by a run: a line in the message pane and an entry in the fix log.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

class TMMatch;
class TRVXSeek;

// The pane line "%3d %s,%d" (or "%3d %s,%4d Modified" when after is not empty) with the run's
// FoundInstances, then the entry: head line, the before-dump, for a changed instance "Repl With "
// and the after-dump, and an empty line. The position is the window's file offset.
void LogHit(std::string_view fileName, std::int64_t position, std::string_view before, std::string_view after,
            const TMMatch& record, const TRVXSeek& seek);

// LogHit's two steps, for a fix that writes its entry before its bytes: the pane line, and the
// entry (whole, or, after a failed write, not at all).
void ShowHit(std::string_view fileName, std::int64_t position, bool changed, const TRVXSeek& seek);
void WriteHitEntry(std::string_view fileName, std::int64_t position, std::string_view before, std::string_view after,
                   const TMMatch& record);

}  // namespace tolvane
