#pragma once
// The program's two output files, appended to during a run: the fix log and COPYFILE.BAT of
// deferred copies. Every line, or group of lines that belong together, goes out with one write
// call as soon as it is built, so after a failure the file holds everything written before it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/DosFs.h"
#include "text/Format.h"
#include "text/Text.h"

namespace tolvane {

struct TOutputSlot {
  dos::THandle Handle = dos::kNoHandle;  // kNoHandle while closed (or when the open failed)
  std::string Path;                      // as opened; named in the write errors
  bool Written = false;                  // a line has been written since the slot was opened
  // Where the next line goes, kept here so that no line has to ask the file; -1 when the open or
  // its seek failed (the file is then asked).
  std::int64_t End = -1;
};

// The fix log (every Fix, Scan and Deep Scan run) and COPYFILE.BAT (Fix runs).
extern TOutputSlot LogSlot;
extern TOutputSlot BatchSlot;

// Closes the slot, then opens the file for appending (created empty when missing). A file that
// cannot be opened is not reported here: the slot's first write fails instead.
void OpenOutput(TOutputSlot& slot, std::string_view path);
void CloseOutput(TOutputSlot& slot);

// Appends the text and CR LF in one write call. A short write raises "File \"%s\" write error"
// with the slot's path.
void WriteLine(TOutputSlot& slot, std::string_view text);
// Formats, then as WriteLine, except that a short write raises "Log File %s write error".
void WriteLineFmt(TOutputSlot& slot, std::string_view format, std::initializer_list<FormatArg> args = {});

// Appends the lines, each as WriteLine writes it, with one write call: lines that belong
// together (a log entry) reach the file whole or, after a failure, not at all. A failure raises
// WriteLineFmt's error, the one of the first line that did not reach the file.
// Each line is at most `longest` characters with its CR LF (see OutputLine).
void WriteLines(TOutputSlot& slot, std::initializer_list<std::string_view> lines, std::size_t longest = kShortMax);

// Where the next line will start, for taking back a group of lines later.
std::int64_t OutputEnd(const TOutputSlot& slot);
// Cuts the file back to an end taken with OutputEnd: lines written since then are gone.
void TakeBackTo(TOutputSlot& slot, std::int64_t end);

// The line as written: at most `longest` characters with its CR LF, 255 unless told. A text too
// long for both keeps its line end and loses its last characters, so a reader never joins two lines.
std::string OutputLine(std::string_view text, std::size_t longest = kShortMax);

// The longest line of the fix log with its CR LF: a head line names a DOS path of up to 255
// characters whole, so Undo finds every fix; its dumps stay within 255 like every text.
inline constexpr std::size_t kLogLineMax = 1023;

}  // namespace tolvane
