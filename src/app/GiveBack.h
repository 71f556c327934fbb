#pragma once
// Hands freed heap memory back to the system. A pane of a million lines is hundreds of
// megabytes in many small blocks; once freed, the C library keeps them for later use, and the
// program would go on holding them after the result window closed or the pane was cleared.
namespace tolvane::app {

void GiveBackFreedMemory();

}  // namespace tolvane::app
