#pragma once
// The file and directory pickers. They work in DOS paths over the drive table: the dialog opens
// at the host folder a DOS path resolves to, shows and takes DOS paths (TDosFileDialog), and a
// chosen host path comes back as its DOS path.
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace tolvane::app {

struct TFileFilter {
  QString name;
  std::vector<QString> masks;  // DOS masks: "*.*", "*.EXE"
};

struct TFilePick {
  QString title;  // empty: the platform's default
  std::vector<TFileFilter> filters;
  std::string fileName;        // DOS path (or name) shown at first; cut to 79 characters
  std::string initialDir;      // DOS directory to start in; empty: the file name's folder
  bool masksAccepted = false;  // a mask in the name box is an answer ("C:\DEMO\*.EXE")
};

// The Qt filter text: DOS masks in both letter cases, "*.*" as every file.
QString QtFilter(const std::vector<TFileFilter>& filters);
// The picker's folder for an EditDir text: a trailing backslash dropped unless a drive root.
std::string PickerDirOf(std::string_view editDir);
// A chosen DOS path split into its directory (with a trailing backslash) and its name.
struct TPickedFile {
  std::string dir;
  std::string name;
};
TPickedFile SplitPicked(std::string_view dosPath);
// The DOS path of a chosen host path; raises EInOutError when no drive reaches it.
std::string DosPathOfChosen(const QString& hostPath);

// Runs a picker's dialog, set up and not yet shown, and gives the chosen host path, or nothing
// when it was not accepted. The forms keep one as a member so that a test can answer the dialog
// itself: what a shown QFileDialog hands back depends on when its file system model, which lists
// folders on a thread of its own, has caught up.
using TChooseInDialog = std::function<std::optional<QString>(QFileDialog&)>;
// The person's answer: the dialog shown modally, its first selected file on OK.
std::optional<QString> ChooseByExec(QFileDialog& dialog);

// Shows a file-open dialog; the chosen file's DOS path, or nothing on cancel.
std::optional<std::string> PickFile(QWidget* parent, const TFilePick& pick,
                                    const TChooseInDialog& choose = ChooseByExec);
// Shows a select-directory dialog (no new folders) starting at a DOS directory.
std::optional<std::string> PickDirectory(QWidget* parent, std::string_view startDir,
                                         const TChooseInDialog& choose = ChooseByExec);

}  // namespace tolvane::app
