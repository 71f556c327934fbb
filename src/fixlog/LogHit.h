#pragma once
// One instance found by a run: a line in the message pane and an entry in the fix log.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

// The pane line "%3d %s,%d" (or "%3d %s,%4d Modified" when after is not empty) with the run's
// count of instances so far, then the entry: head line with the match record's name, the
// before-dump, for a changed instance "Repl With " and the after-dump, and an empty line. The
// position is the window's file offset.
void LogHit(std::string_view fileName, std::int64_t position, std::string_view before, std::string_view after,
            std::string_view recordName, std::int32_t foundInstances);

// LogHit's two steps, for a fix that writes its entry before its bytes: the pane line, and the
// entry (whole, or, after a failed write, not at all).
void ShowHit(std::string_view fileName, std::int64_t position, bool changed, std::int32_t foundInstances);
void WriteHitEntry(std::string_view fileName, std::int64_t position, std::string_view before, std::string_view after,
                   std::string_view recordName);

}  // namespace tolvane
