// A whole fix log read back by Undo, its entries applied to a small target, and its lines
// decoded as dumps.
#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "engine/HexText.h"
#include "engine/RVXSeek.h"
#include "platform/DosFs.h"
#include "platform/FileHandle.h"
#include "text/Errors.h"
#include "text/TextFile.h"
#include "undo/HexBytes.h"
#include "undo/LogEntry.h"
#include "undo/ReadLog.h"
#include "undo/UndoFiles.h"

namespace tolvane::fuzz {

namespace {

// The target's one file, and a file outside the target that no entry may touch.
std::string TargetContents() {
  std::string bytes(300, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 1);
  return bytes;
}

void CheckDumps(std::string_view log) {
  for (const std::string& line : SplitTextLines(log)) FUZZ_CHECK(HexToBytes(line).size() <= 255);
  // The log writer's dumps read back as the bytes they show.
  const std::string_view sample = log.substr(0, 80);
  const std::string text =
      HexText(reinterpret_cast<const std::uint8_t*>(sample.data()), 80, static_cast<int>(sample.size()));
  FUZZ_CHECK(HexToBytes(text) == sample);
}

}  // namespace

int FuzzFixLog(const std::uint8_t* data, std::size_t size) {
  const std::string_view log(reinterpret_cast<const char*>(data), size);
  CheckDumps(log);

  TScratchDrive& drive = TScratchDrive::Get();
  drive.Reset();
  const std::string original = TargetContents();
  drive.Empty("T");
  drive.Write("T/A.EXE", original);
  drive.Write("OUT.EXE", original);
  drive.Write("TOLVANE/FUZZ.LOG", log);

  TRVXSeek engine;
  try {
    ReadLog(engine, "C:\\TOLVANE\\FUZZ.LOG");
  } catch (const EError&) {
    return 0;  // a refused log touches no file
  }
  // The entries Undo may write back, read again as Undo reads them, in small pieces so that lines
  // cross the ends of pieces.
  std::vector<TFindRec> fixed;
  const dos::TFile file(dos::FileOpen("C:\\TOLVANE\\FUZZ.LOG", dos::TOpenMode::Read));
  FUZZ_CHECK(static_cast<bool>(file));
  TLogStream stream(file.Get(), 61);
  TFindRec record;
  while (ReadLogEntry(stream, record, "C:\\TOLVANE\\FUZZ.LOG", false))
    if (record.HasRepl) fixed.push_back(record);
  FUZZ_CHECK(fixed.size() == engine.FixedRecList.size());
  for (const TFindRec& item : fixed) {
    FUZZ_CHECK(item.OldBytes.size() <= 255 && item.NewBytes.size() <= 255);
    FUZZ_CHECK(item.OldBytes.size() <= item.NewBytes.size());
  }
  try {
    UndoFiles(engine, "C:\\T\\*.*");
  } catch (const EError&) {
  } catch (const EAbort&) {
  }

  // Undo writes back in place: nothing grows or shrinks, nothing outside the target changes, and
  // only bytes that some entry names are written.
  FUZZ_CHECK(drive.Read("OUT.EXE") == original);
  const std::string after = drive.Read("T/A.EXE");
  FUZZ_CHECK(after.size() == original.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == original[i]) continue;
    const bool named = std::any_of(fixed.begin(), fixed.end(), [&](const TFindRec& item) {
      const auto pos = item.FilePos;
      return pos >= 0 && static_cast<std::int64_t>(i) >= pos &&
             static_cast<std::int64_t>(i) < pos + static_cast<std::int64_t>(item.OldBytes.size());
    });
    FUZZ_CHECK(named);
  }
  return 0;
}

}  // namespace tolvane::fuzz
