#pragma once
// A file's mode and last-write time, noted before a run changes them: a Fix takes the read-only
// mark off and writes, an Undo too, and each puts both back when the file is done. A run killed
// in between (SIGKILL, a crash, a power cut of the process) would leave the file writable and
// dated today for good: the log keeps bytes, not modes. The note says what to put back, and the
// next Fix or Undo, which holds the same run lock, puts it back before it looks at any file.
//
// The journal is a small text file beside COPYFILE.BAT, one line a file in work (at most one at
// a time): "<device> <inode> <mode in octal> <seconds> <nanoseconds> <DOS path>". A file is put
// back only when its path still names the very file noted.
//
// A file fixed through a copy must stay writable: the COPY line of COPYFILE.BAT replaces it later
// under DOS, and DOS refuses to copy onto a read-only file (the fix would never arrive, the log
// saying it was made). So before that line goes out the journal takes two lines more:
// "COPYFILE<tab><batch file's DOS path><tab><the COPY line>", then the copy's own note (with the
// file's mode and time, which a finished run gives the copy). After a kill the file keeps its
// write permission when the batch file holds that very line, and gets its mode back otherwise.
#include <optional>
#include <string>
#include <string_view>

#include "platform/DosFs.h"

namespace tolvane {

// The journal's name in the folder of COPYFILE.BAT.
inline constexpr std::string_view kModeJournalName = "FIXMODES.JNL";

class TModeJournal {
 public:
  // Opens the journal (made 0600 when missing) for a run that holds the run lock, and puts back
  // the mode and time of every file a killed run left noted in it, each named in the pane. A
  // journal that cannot be opened leaves the run without one (Note then fails).
  void OpenAndRecover(std::string_view path);
  void Close();
  bool IsOpen() const { return handle_ != dos::kNoHandle; }

  // Before the first change of the file (state: the file itself, as its handle or path gives it):
  // its path, mode and time as the walk's entry lists them. False when the note could not be
  // written (the file must then not be changed).
  bool Note(std::string_view path, const dos::TFileEntry& entry, const std::optional<dos::TFileState>& state);
  // On the indirect route, after Note of the file and before batchLine goes to the batch file:
  // the file noted stays writable after a kill once the batch file holds the line, and the copy
  // (state: the copy itself) gets the file's mode and time back. False when it could not be
  // written (the line must then not go out).
  bool NoteCopy(std::string_view batchPath, std::string_view batchLine, std::string_view copy,
                const dos::TFileEntry& entry, const std::optional<dos::TFileState>& state);
  // The file's mode and time are back (or are meant to stay as they are): its note goes.
  void Done();

 private:
  dos::THandle handle_ = dos::kNoHandle;
  std::string path_;
  bool noted_ = false;
  std::int64_t end_ = 0;  // the length of what the journal holds
};

// The journal of the running Fix or Undo (closed between runs).
extern TModeJournal RunJournal;

// Opens RunJournal for a run and closes it again, however the run ends.
class TJournalScope {
 public:
  explicit TJournalScope(std::string_view path) { RunJournal.OpenAndRecover(path); }
  ~TJournalScope() { RunJournal.Close(); }
  TJournalScope(const TJournalScope&) = delete;
  TJournalScope& operator=(const TJournalScope&) = delete;
};

}  // namespace tolvane
