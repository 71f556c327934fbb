#pragma once
// The help engine: a small window that shows the HTML help file "TOLV2000.HLP" of the home
// directory at its contents (its top), with Back to the page or place a link left.
#include <QDialog>

class QPushButton;
class QTextBrowser;

namespace tolvane::app {

inline constexpr const char* kHelpFile = "TOLV2000.HLP";

class THelpViewer : public QDialog {
  Q_OBJECT
 public:
  explicit THelpViewer(QWidget* parent);
  // Loads the help file from the home directory and shows its contents; a missing file shows a
  // line that says so, as a help engine does.
  void ShowContents();
  // Shows an HTML file of the home directory from its top.
  void ShowHomeFile(const char* fileName);
  QTextBrowser* Browser;
  QPushButton* BtnBack;
};

// Where the help window goes: beside the main window (right, else left) so that the run's progress
// and Stop stay in view, as wide as the room there allows (not narrower than kHelpMinWidth); with
// no such room, at the screen's edge that leaves most of the main window uncovered. The rectangles
// are frames (title bar and borders included), so the window lies wholly on the screen.
inline constexpr int kHelpMinWidth = 360;
QRect HelpPlacement(const QRect& mainFrame, const QRect& screen, const QSize& wanted);

// The host path of a file in the home directory ("" when no drive reaches it).
QString HomeFileHostPath(const char* fileName);

}  // namespace tolvane::app
