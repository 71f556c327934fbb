#include "fixlog/LogHit.h"

#include "engine/RVXSeek.h"
#include "fixlog/OutputSlot.h"
#include "host/Feedback.h"
#include "patterns/TMMatch.h"

namespace tolvane {

void LogHit(std::string_view fileName, std::int64_t position, std::string_view before, std::string_view after,
            const TMMatch& record, const TRVXSeek& seek) {
  const bool changed = !after.empty();
  AddMessage(changed ? "%3d %s,%4d Modified" : "%3d %s,%d", {seek.FoundInstances, fileName, position});
  WriteLineFmt(LogSlot, "Find In %s at %d, (%s)", {fileName, position, record.Name});
  WriteLine(LogSlot, before);
  if (changed) {
    WriteLine(LogSlot, "Repl With ");
    WriteLine(LogSlot, after);
  }
  WriteLine(LogSlot, "");
}

}  // namespace tolvane
