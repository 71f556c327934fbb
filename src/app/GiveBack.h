#pragma once
// Hands freed heap memory back to the system. A pane of a million lines is hundreds of
// megabytes in many small blocks; once freed, the C library keeps them for later use, and the
// program would go on holding them after the result window closed or the pane was cleared.
namespace tolvane::app {

void GiveBackFreedMemory();

// Gives the memory back when it goes out of scope: around a command, whose own copy of the
// pane's lines is freed only when the command ends, after its result window closed.
class TGiveBackOnExit {
 public:
  TGiveBackOnExit() = default;
  ~TGiveBackOnExit() { GiveBackFreedMemory(); }
  TGiveBackOnExit(const TGiveBackOnExit&) = delete;
  TGiveBackOnExit& operator=(const TGiveBackOnExit&) = delete;
};

}  // namespace tolvane::app
