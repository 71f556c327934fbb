#pragma once
// A thread's own table of open handles. A process keeps its open handles in one table, and every
// open and close takes that table's lock: threads that each open and close many small files at
// once queue on it (15 scanning threads over 40,000 small files spent half their time there).
namespace tolvane::dos {

// Gives the calling thread a handle table of its own that holds only standard input, output and
// error. From then on the thread sees no handle another thread has open, nor will it see one
// opened later, and its own handles are its alone; locks held through other threads' handles
// stay as they are. For a thread that opens, uses and closes only handles of its own (a
// /proc/self/fd name there is still the process's table: use /proc/thread-self). False, with
// nothing changed, where the system cannot do it.
bool UseOwnHandleTable();

}  // namespace tolvane::dos
