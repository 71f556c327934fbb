#pragma once
// The per-file action of the search walk: reads a file in blocks, reports every hit and, in a
// Fix run, lets the fix step change it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Walk.h"
#include "platform/DosFs.h"

namespace tolvane {

struct TFileScan;
struct TRun;

// Scans the file for the patterns of the run's engine and returns the instances found. A file
// that cannot be opened is counted as searched, yields nothing and is told (Unreadable.h), as is
// one whose read fails before its end, after what was read of it is searched. Pending events run
// before every block read; Stop leaves the file before its next block.
// With opened, the file is the walk's handle (kNoHandle: the walk's open failed) instead of one
// opened here, and sizeAtOpen the size its status gave at the open (-1: the entry's, which the
// walk took from that status).
int ScanFile(const std::string& path, const dos::TFileEntry& entry, TRun& run,
             std::optional<dos::THandle> opened = std::nullopt, std::int64_t sizeAtOpen = -1);

// "File %s %d / %d, %d%% finished" for the scan's place in its file (scan.Base).
void ShowFileStatus(const TFileScan& scan);
// The same for a place in a file of this size.
void ShowFileStatus(std::string_view fileName, std::int64_t base, std::int64_t size);

// The search walk's action: ScanFile for the run (which must outlive the walk).
TWalkCallback ScanEntry(TRun& run);
// The same for a walk that opens the files it offers (WalkFilesOpening), with the run's output
// files (which grow during the run) listed as WalkFiles lists them.
TOpeningWalk ScanOpenedEntry(TRun& run);

}  // namespace tolvane
