#pragma once
// What a run killed part-way through a line or an entry left at the end of an output file. The
// next run cuts it back before it appends, so its first line never joins the broken one.
#include "fixlog/OutputSlot.h"

namespace tolvane {

// For the fix log, right after OpenOutput: an entry without its closing empty line at the end is
// cut back to where it began. Its fix was never written (an entry goes out whole before its
// fix), so nothing that Undo needs is lost. An end that is no entry of ours (a hand-edited
// tail) is kept and closed with a line end and an empty line instead.
void CutPartialEntry(TOutputSlot& slot);

// For COPYFILE.BAT: a last line without its line end is cut back.
void CutPartialLine(TOutputSlot& slot);

}  // namespace tolvane
