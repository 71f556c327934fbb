#pragma once
// Qt's file dialog dressed for a DOS drive: the folder is shown as its DOS path ("C:\DEMO") in
// place of the host's "Look in" list, the drive's folder is the top (Up stops at "C:\"), the
// name box understands DOS paths and masks ("C:\DEMO\SUB\*.EXE", "SUB\DATE.COM"), and the
// columns of the detail view are sized to what they show each time a folder is listed.
#include <QFileDialog>
#include <optional>
#include <string>

class QFileSystemModel;
class QLineEdit;

namespace tolvane::app {

// What a DOS text typed into the name box means, taken against the folder shown.
struct TTypedName {
  std::string dir;    // DOS directory, no trailing backslash unless a root
  std::string name;   // last component; empty when the text ends in a backslash
  bool mask = false;  // the name holds "*" or "?"
};
// Empty when the text is not a DOS path (no drive colon and no backslash): Qt's own meaning
// holds then. A relative text is taken against currentDir, "\X" against its drive's root.
std::optional<TTypedName> ParseTypedName(std::string_view currentDir, std::string_view typed);

class TDosFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  explicit TDosFileDialog(QWidget* parent, const QString& title = {});
  // A mask accepted in the name box is the answer (a scan target), rather than a filter.
  void SetMasksAccepted(bool on) { masksAccepted_ = on; }
  // The name box's text, as a person sees it before typing.
  void SetNameText(const QString& text);
  // The DOS path of the folder shown ("C:\DEMO"), and the line that shows it.
  QString DosDirectory() const;
  QLineEdit* LookIn() const { return lookIn_; }
  QLineEdit* NameBox() const;
  QFileSystemModel* Model() const { return model_; }

  void accept() override;

 private:
  void Entered(const QString& hostPath);
  void SizeColumns();

  QFileSystemModel* model_ = nullptr;
  QLineEdit* lookIn_ = nullptr;
  char drive_ = 0;  // the drive shown; Up does not leave its folder
  bool masksAccepted_ = false;
};

}  // namespace tolvane::app
