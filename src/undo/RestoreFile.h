#pragma once
// The per-file action of the undo walk: writes the old bytes back wherever the file still holds
// the bytes a fix wrote.
#include <cstdint>
#include <string>

#include "engine/Walk.h"
#include "platform/DosFs.h"

namespace tolvane {

class TRVXSeek;
class TFixedRecIndex;

// Counts the file as searched; for a file of at least 8 bytes that has entries, opens it
// (OpenForRestore) and treats its entries in log order, each against the file as the earlier
// ones left it: where the bytes at FilePos equal NewBytes, OldBytes are written there. The file
// gets its attributes and exact time back and is closed on every path. Returns 0.
std::int64_t RestoreFile(const std::string& path, const dos::TFileEntry& entry, TRVXSeek& engine,
                         const TFixedRecIndex& index);

// The undo walk's action: RestoreFile for the engine with the walk's index (both outlive the walk).
TWalkCallback UndoEntry(TRVXSeek& engine, const TFixedRecIndex& index);

}  // namespace tolvane
