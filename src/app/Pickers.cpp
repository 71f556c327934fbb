/*
 * Turns DOS paths into host folders for Qt's file dialogs and the chosen host path back into a DOS
 * path. PickFile and PickDirectory set up a TDosFileDialog, hand it to the caller's choose
 * function and convert the answer with DosPathOfChosen. Going in, HostOf and ExistingFolder find a
 * start folder and give an empty string on failure; coming out, a path that no drive reaches
 * raises EInOutError, while a cancel is nullopt.
 */
#include "app/Pickers.h"

#include <QFileInfo>

#include "app/AppText.h"
#include "app/DosFileDialog.h"
#include "platform/DosFs.h"
#include "settings/MainState.h"
#include "text/Errors.h"

namespace tolvane::app {
namespace {

QString HostOf(std::string_view dosPath) {
  if (dosPath.empty()) return {};
  auto host = dos::HostPathOf(dosPath);
  return host ? FromBytes(*host) : QString();
}

// The nearest existing host folder at or above a host path.
QString ExistingFolder(QString hostPath) {
  // With "/a/b/x.exe" and just "/a" on disk, this tries the file, then "/a/b", then returns "/a".
  // A path that is its own parent ends the climb.
  while (!hostPath.isEmpty()) {
    QFileInfo info(hostPath);
    if (info.isDir()) return info.absoluteFilePath();
    QString parent = info.absolutePath();
    if (parent == hostPath) break;
    hostPath = parent;
  }
  return {};
}

}  // namespace

QString QtFilter(const std::vector<TFileFilter>& filters) {
  QStringList entries;
  for (const TFileFilter& filter : filters) {
    QStringList masks;
    for (const QString& mask : filter.masks) {
      if (mask == "*.*") {
        masks << "*";
        continue;
      }
      // A mask without letters, such as "*.123", is the same in both cases and goes in once;
      // "*.exe" gives "*.EXE *.exe".
      masks << mask.toUpper();
      if (mask.toLower() != mask.toUpper()) masks << mask.toLower();
    }
    entries << QString("%1 (%2)").arg(filter.name, masks.join(' '));
  }
  return entries.join(";;");
}

std::string PickerDirOf(std::string_view editDir) {
  std::string dir(editDir);
  // "C:\" keeps its backslash, since "C:" alone names a drive's current directory in DOS;
  // "C:\DEMO\" becomes "C:\DEMO".
  const bool driveRoot = dir.size() == 3 && dir[1] == ':' && dir[2] == '\\';
  if (!driveRoot && dir.size() > 1 && dir.back() == '\\') dir.pop_back();
  return dir;
}

TPickedFile SplitPicked(std::string_view dosPath) {
  const auto slash = dosPath.find_last_of("\\:");
  if (slash == std::string_view::npos) return {"", std::string(dosPath)};
  std::string dir(dosPath.substr(0, slash + 1));
  // "C:A.EXE" splits at the colon and gives "C:\" and "A.EXE", so a non-empty directory always
  // ends in a backslash.
  if (dir.back() == ':') dir += '\\';
  return {dir, std::string(dosPath.substr(slash + 1))};
}

std::string DosPathOfChosen(const QString& hostPath) {
  const QFileInfo chosen(hostPath);
  if (chosen.fileName().contains('*') || chosen.fileName().contains('?')) {
    // A mask is no host name: its folder is mapped and the mask kept as typed.
    if (auto folder = dos::DosPathOf(ToBytes(chosen.absolutePath())))
      return JoinPath(*folder, ToBytes(chosen.fileName()));
  }
  // A mask whose folder has no drive also comes here.
  auto dosPath = dos::DosPathOf(ToBytes(chosen.absoluteFilePath()));
  if (!dosPath) throw EInOutError(ToBytes(hostPath) + ": no drive reaches this folder");
  return *dosPath;
}

std::optional<QString> ChooseByExec(QFileDialog& dialog) {
  // An accepted dialog may still have no selection, and front() needs a non-empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

std::optional<std::string> PickFile(QWidget* parent, const TFilePick& pick, const TChooseInDialog& choose) {
  TDosFileDialog dialog(parent, pick.title);
  dialog.setObjectName("FilePicker");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);  // a name that does not exist yet is accepted too
  dialog.setNameFilter(QtFilter(pick.filters));
  dialog.SetMasksAccepted(pick.masksAccepted);
  const std::string fileName = pick.fileName.substr(0, 79);
  const QString hostFile = HostOf(fileName);
  // A given initialDir that resolves to nothing does not fall back to the file name's folder; the
  // dialog then keeps its own directory.
  const QString startDir = ExistingFolder(pick.initialDir.empty() ? hostFile : HostOf(pick.initialDir));
  if (!startDir.isEmpty()) dialog.setDirectory(startDir);
  // The name box starts with the DOS path as the caller has it ("C:\DEMO\*.*"), which the
  // dialog understands when it is accepted as it stands.
  if (!fileName.empty()) dialog.SetNameText(FromBytes(fileName));
  const auto chosen = choose(dialog);
  if (!chosen) return std::nullopt;
  return DosPathOfChosen(*chosen);
}

std::optional<std::string> PickDirectory(QWidget* parent, std::string_view startDir, const TChooseInDialog& choose) {
  TDosFileDialog dialog(parent);
  dialog.setObjectName("DirectoryPicker");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setOption(QFileDialog::ReadOnly);  // no "new folder"
  const QString start = ExistingFolder(HostOf(PickerDirOf(startDir)));
  if (!start.isEmpty()) dialog.setDirectory(start);
  const auto chosen = choose(dialog);
  if (!chosen) return std::nullopt;
  return DosPathOfChosen(*chosen);
}

}  // namespace tolvane::app
