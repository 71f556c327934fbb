/*
 * Makes Qt's own file dialog work in DOS paths. ParseTypedName splits the typed text into
 * directory, name and mask flag, and accept() decides from these whether to open a folder, set a
 * filter, beep or answer with a host path. Each change of the model's root folder runs Entered(),
 * which keeps the DOS path line, the Up button and a mask in the name box in step. Both share
 * drive_: accept() sets it before it changes folder, since Entered() turns back a folder on
 * another drive.
 */
#include "app/DosFileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <cctype>

#include "app/AppText.h"
#include "platform/DosFs.h"
#include "settings/MainState.h"

namespace tolvane::app {
namespace {

bool IsRoot(std::string_view dosDir) { return dosDir.size() == 3 && dosDir[1] == ':' && dosDir[2] == '\\'; }

// Empty when no host path stands for the DOS path; callers must check before they use it.
std::optional<QString> HostOf(const std::string& dosPath) {
  auto host = dos::HostPathOf(dosPath);
  if (!host) return std::nullopt;
  return FromBytes(*host);
}

}  // namespace

// Builds one full path with a drive, lets ExpandPath work on it and splits the result at its last
// backslash. With "C:\DEMO" shown, "SUB\DATE.COM" gives directory "C:\DEMO\SUB" and name
// "DATE.COM". A bare "DATE.COM" or "*.EXE" gives nothing.
std::optional<TTypedName> ParseTypedName(std::string_view currentDir, std::string_view typed) {
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  const bool hasDrive = typed.size() >= 2 && std::isalpha(static_cast<unsigned char>(typed[0])) && typed[1] == ':';
  if (!hasDrive && typed.find('\\') == std::string_view::npos) return std::nullopt;
  const bool haveCurrent = currentDir.size() >= 3 && currentDir[1] == ':';
  const auto sameDrive = [&](char letter) {
    return haveCurrent &&
           std::toupper(static_cast<unsigned char>(letter)) == std::toupper(static_cast<unsigned char>(currentDir[0]));
  };
  // Needs a non-empty dir, as back() is read at once; both uses come after haveCurrent has proved
  // true.
  const auto under = [](std::string_view dir, std::string_view rest) {
    std::string path(dir);
    if (path.back() != '\\') path += '\\';
    return path + std::string(rest);
  };
  std::string path;
  // "C:" alone, with "C:\DEMO" shown, becomes "C:\DEMO\" and so means the folder shown. "D:SUB"
  // becomes "D:\SUB", since no current folder of another drive is known here.
  if (hasDrive) {
    const std::string_view rest = typed.substr(2);
    if (!rest.empty() && rest.front() == '\\')
      path = std::string(typed);
    else if (sameDrive(typed[0]))  // "C:SUB": against the folder shown when it is on C:
      path = under(currentDir, rest);
    else
      path = std::string(typed.substr(0, 2)) + "\\" + std::string(rest);
  } else {
    if (!haveCurrent) return std::nullopt;
    // The text holds a backslash here, so front() is valid. "\X" takes only the drive of the
    // folder shown: "C:" and "\X" make "C:\X".
    path = typed.front() == '\\' ? std::string(currentDir.substr(0, 2)) + std::string(typed) : under(currentDir, typed);
  }
  const bool endsInBackslash = path.back() == '\\';
  const std::string expanded = dos::ExpandPath(path);
  if (endsInBackslash || IsRoot(expanded)) return TTypedName{expanded, "", false};
  const auto slash = expanded.rfind('\\');
  TTypedName result;
  // A root keeps its backslash: in "C:\X" the last one is at 2, so three characters stay, "C:\".
  // In "C:\DEMO\X" it is at 7 and "C:\DEMO" remains.
  result.dir = expanded.substr(0, slash == 2 ? 3 : slash);
  result.name = expanded.substr(slash + 1);
  result.mask = result.name.find_first_of("*?") != std::string::npos;
  return result;
}

TDosFileDialog::TDosFileDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title) {
  // Must come before the findChild calls: they look for the widgets of Qt's own dialog, which a
  // native dialog does not offer. These are found by Qt's internal object names, so each result is
  // checked for null.
  setOption(QFileDialog::DontUseNativeDialog);
  setViewMode(QFileDialog::Detail);
  model_ = findChild<QFileSystemModel*>();
  // The host's places and the host path of the folder mean nothing on a DOS drive: one line
  // with the folder's DOS path takes the place of the "Look in" list.
  if (auto* places = findChild<QWidget*>("sidebar")) places->hide();
  lookIn_ = new QLineEdit(this);
  lookIn_->setObjectName("DosLookIn");
  lookIn_->setReadOnly(true);
  lookIn_->setFocusPolicy(Qt::ClickFocus);
  if (auto* combo = findChild<QComboBox*>("lookInCombo"); combo && layout()) {
    layout()->replaceWidget(combo, lookIn_);
    // replaceWidget only takes the list out of the layout; it is still a child of the dialog and
    // would stay visible.
    combo->hide();
  }
  if (model_) {
    connect(model_, &QFileSystemModel::rootPathChanged, this, &TDosFileDialog::Entered);
    // The model loads folders in the background and reports others too, so the columns wait for
    // the folder shown.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
      if (QFileInfo(path) == QFileInfo(directory().absolutePath())) SizeColumns();
    });
  }
  resize(std::max(width(), 640), std::max(height(), 400));
}

QLineEdit* TDosFileDialog::NameBox() const { return findChild<QLineEdit*>("fileNameEdit"); }

// Empty when the host folder lies on no DOS drive; ParseTypedName then has no current folder and
// leaves relative text to Qt.
QString TDosFileDialog::DosDirectory() const {
  auto dosPath = dos::DosPathOf(ToBytes(directory().absolutePath()));
  return dosPath ? FromBytes(*dosPath) : QString();
}

void TDosFileDialog::SetNameText(const QString& text) {
  if (QLineEdit* box = NameBox()) box->setText(text);
}

void TDosFileDialog::Entered(const QString& hostPath) {
  const auto dosPath = dos::DosPathOf(ToBytes(QFileInfo(hostPath).absoluteFilePath()));
  if (!dosPath) {
    lookIn_->setText(hostPath);
    return;
  }
  // The first folder that has a DOS path fixes the drive; later only accept() changes it.
  if (drive_ == 0) drive_ = (*dosPath)[0];
  if ((*dosPath)[0] != drive_) {
    // Up from the drive's root (or a step out of it): the drive's folder is the top.
    if (auto root = HostOf(std::string(1, drive_) + ":\\"); root && QFileInfo(*root) != QFileInfo(hostPath)) {
      // This changes the model's root and so brings control back here for the drive's folder,
      // hence the return. The comparison above stops an endless round when that folder itself maps
      // to another drive.
      setDirectory(*root);
      return;
    }
  }
  // A mask in the name box goes with the folder ("C:\DEMO\*.EXE" becomes "C:\DEMO\GAMES\*.EXE"
  // when GAMES is opened): OK takes the folder shown, as the box then says.
  if (QLineEdit* box = NameBox()) {
    // The path line still holds the folder just left, which tells whether the mask belonged to it.
    // This must therefore run before the line gets its new text.
    const auto typed = ParseTypedName(ToBytes(lookIn_->text()), ToBytes(box->text()));
    if (typed && typed->mask && QString::compare(FromBytes(typed->dir), lookIn_->text(), Qt::CaseInsensitive) == 0)
      box->setText(FromBytes(JoinPath(*dosPath, typed->name)));
  }
  lookIn_->setText(FromBytes(*dosPath));
  if (auto* up = findChild<QWidget*>("toParentButton")) up->setEnabled(!IsRoot(*dosPath));
}

void TDosFileDialog::SizeColumns() {
  auto* tree = findChild<QTreeView*>("treeView");
  if (!tree || !tree->model()) return;
  QHeaderView* header = tree->header();
  int needed = 0;
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column)) continue;
    // The cast is needed because sizeHintForColumn is protected in QTreeView but public in its
    // base class.
    const int size =
        std::max(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column), header->sectionSizeHint(column));
    header->resizeSection(column, size);
    needed += size;
  }
  // Wider when the columns do not fit the view (up to the screen), never narrower.
  const int missing =
      needed + tree->verticalScrollBar()->sizeHint().width() + 2 * tree->frameWidth() - tree->viewport()->width();
  // With columns of 700, a scroll bar of 16, a frame of 1 and a viewport of 600, 118 pixels are
  // missing, and a window 640 wide grows to 758 if the screen allows.
  if (missing <= 0) return;
  int room = width() + missing;
  if (const QScreen* where = screen()) room = std::min(room, where->availableGeometry().width());
  if (room > width()) resize(room, height());
}

void TDosFileDialog::accept() {
  QLineEdit* box = NameBox();
  const auto typed = box ? ParseTypedName(ToBytes(DosDirectory()), ToBytes(box->text())) : std::nullopt;
  if (!typed) {
    QFileDialog::accept();
    return;
  }
  const auto hostDir = HostOf(typed->dir);
  if (!hostDir || !dos::DirectoryExists(typed->dir)) {
    QApplication::beep();  // no such folder: the text stays for the person to mend
    return;
  }
  // Set before any setDirectory below, or Entered() would send a folder on another drive back to
  // the old drive's root.
  drive_ = typed->dir[0];
  const auto answer = [this, box](const QString& hostPath) {
    // A selected row would win over the typed text in selectedFiles().
    if (auto* list = findChild<QListView*>("listView"); list && list->selectionModel()) list->selectionModel()->clear();
    // The box gets the host path because selectedFiles() reads it. QDialog::accept then closes the
    // dialog without QFileDialog's own handling of the text.
    box->setText(hostPath);
    QDialog::accept();
  };
  const bool wantsFolder = fileMode() == QFileDialog::Directory;
  // "C:\DEMO\" is an answer when a folder is wanted; otherwise it just opens the folder and
  // empties the box.
  if (typed->name.empty()) {
    if (wantsFolder) return answer(*hostDir);
    setDirectory(*hostDir);
    box->clear();
    return;
  }
  const std::string full = JoinPath(typed->dir, typed->name);
  if (typed->mask) {
    if (masksAccepted_) return answer(*hostDir + "/" + FromBytes(typed->name));
    setDirectory(*hostDir);  // elsewhere a mask lists what it matches
    if (model_) model_->setNameFilters({FromBytes(typed->name).toUpper(), FromBytes(typed->name).toLower()});
    // The folder part has moved to the path line. The bare mask left here has no drive or
    // backslash, so another OK goes to Qt's accept.
    box->setText(FromBytes(typed->name));
    return;
  }
  const auto host = HostOf(full);
  if (!host) {
    QApplication::beep();
    return;
  }
  if (wantsFolder && !dos::DirectoryExists(full)) {
    QApplication::beep();
    return;
  }
  // A folder typed without its last backslash is opened too, unless a folder is what is wanted.
  if (dos::DirectoryExists(full) && !wantsFolder) {
    setDirectory(*host);
    box->clear();
    return;
  }
  answer(*host);
}

}  // namespace tolvane::app
