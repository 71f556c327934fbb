#pragma once
// "Try...": the dialog, then the runs under DOSBox in the try window, from the Commands menu and
// from the result window's lines that name a file.
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tolvane::app {

class TLinesView;

// Asks for the command line (starting with the program given, a DOS path or empty), then plans
// the try, fixes a copy for a comparison and shows the runs in the try window until it is closed.
// Errors raise as everywhere (the caller runs it guarded).
void StartTry(QWidget* parent, const std::string& program);

// The DOS file a pane line names: an instance's line ("   1 C:\DEMO\X.COM,290 ...") or a line
// that quotes a file ("file \"C:\X.EXE\" ...").
std::optional<std::string> FileOfPaneLine(const std::string& line);

// Gives the view a context menu with "Try..." for the file its line under the mouse names.
void AddTryMenu(TLinesView* view, const std::vector<std::string>& lines);

}  // namespace tolvane::app
