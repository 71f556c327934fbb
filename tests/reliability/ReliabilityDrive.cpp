/*
 * Fills a target tree with files of known bytes, runs the search and undo commands on it and
 * compares the outcome with what was recorded. SetUp writes the pattern file and the settings
 * before BuildTree makes the files; AddFile puts the bytes both on the drive and in `originals`.
 * Unrestorable and ModesChanged walk that map, so a file written past AddFile is not checked by
 * them.
 */
#include "ReliabilityDrive.h"

#include <sys/stat.h>

#include <regex>

#include "engine/Commands.h"
#include "text/Errors.h"
#include "text/TextFile.h"
#include "undo/UndoCommand.h"

namespace tolvane::test {

namespace fs = std::filesystem;

namespace {

// The second line under SUB1900 is what the first becomes; they must stay equal to kInstance and
// kFixed. The year is low byte first: 6C 07 is 0x076C, 1900, and D0 07 is 2000.
constexpr std::string_view kPatterns =
    "; one scheme and one fix\r\n"
    "@ YEAR\r\n6C 07\r\n"
    "# SUB1900\r\n2D 6C 07\r\n2D D0 07\r\n";

}  // namespace

std::string WithInstances(std::size_t size, std::initializer_list<std::size_t> offsets) {
  std::string bytes(size, '\0');
  // The ramp runs from 0x90 to 0x96 and so holds none of an instance's bytes: matches occur at the
  // given offsets alone. An offset needs three bytes before the end, or the replacement makes the
  // string longer than `size`.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(0x90 + i % 7);
  for (std::size_t offset : offsets) bytes.replace(offset, kInstance.size(), kInstance);
  return bytes;
}

bool IsSystemMessage(const std::string& message) {
  static const std::regex known[] = {
      std::regex(R"(File C:\\.+ write error\. Search has been canceled\.)"),
      std::regex(R"(Log File C:\\.+ write error)"),
      std::regex(R"(File "C:\\.+" write error)"),
      std::regex(R"(File C:\\.+ can not be backed-up\. Search has been canceled\.)"),
      std::regex(R"(File C:\\.+ can not be fixed,Search is canceled)"),
      std::regex(R"(File C:\\.+ Can not be restored, Undo will be canceled\.)"),
      std::regex(R"(C:\\[^:]+: .+)"),  // the platform's file error
  };
  // The whole message must fit one pattern; a known text with something before it does not count.
  for (const std::regex& pattern : known)
    if (std::regex_match(message, pattern)) return true;
  return false;
}

void ReliabilityDrive::SetUp() {
  DosDrive::SetUp();
  drive.Write("TOLVANE/Pattern.RVX", kPatterns);
  SetDefaults(state);
  state.EditDir = "C:\\T";
  state.EditFile = "*.*";
  BuildTree();
}

void ReliabilityDrive::AddFile(const std::string& relative, const std::string& bytes) {
  drive.Write("T/" + relative, bytes);
  originals[relative] = bytes;
}

void ReliabilityDrive::BuildTree() {
  std::error_code ec;
  // A run may have left the folder without write permission, which would stop the removal; `ec`
  // lets a first build pass, when there is nothing to remove.
  fs::permissions(drive.path() / "T", fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(drive.path() / "T", ec);
  fs::remove(drive.path() / "TOLVANE" / "RVXFind.Log", ec);
  fs::remove(drive.path() / "TOLVANE" / "COPYFILE.BAT", ec);
  originals.clear();
  // Instances at the start, across the first block boundary and near the end.
  AddFile("A.EXE", WithInstances(3000, {40, 1022, 2990}));
  AddFile("B.COM", WithInstances(1500, {300, 700}));
  AddFile("SUB/C.DLL", WithInstances(5000, {4097}));
  AddFile("D.EXE", WithInstances(800, {}));
  fs::permissions(HostPath("B.COM"), fs::perms(0444));
  // Set outright, so that the umask has no say; ModesChanged expects 0444 for B.COM and 0644 for
  // the rest.
  for (const char* name : {"A.EXE", "SUB/C.DLL", "D.EXE"}) fs::permissions(HostPath(name), fs::perms(0644));
}

TOutcome ReliabilityDrive::RunFix() {
  host.fixAnswers = {TFixAnswer::YesAll};
  return CaughtOutcome([this] { RunSearchCommand(state, TSearchCommand::Fix); });
}

TOutcome ReliabilityDrive::RunScan() {
  return CaughtOutcome([this] { RunSearchCommand(state, TSearchCommand::Scan); });
}

TOutcome ReliabilityDrive::RunUndo() {
  return CaughtOutcome([this] { RunUndoCommand(state); });
}

std::vector<fs::path> ReliabilityDrive::BusyProgramCopies() const {
  std::vector<fs::path> copies;
  const std::regex line(R"(COPY C:\\BUSY\\(RUN\.~2.) C:\\BUSY\\RUN\.EXE)");
  const fs::path batch = drive.path() / "TOLVANE" / "COPYFILE.BAT";
  if (!fs::exists(batch)) return copies;
  for (const std::string& text : SplitTextLines(ReadHostFile(batch))) {
    std::smatch match;
    // A line that does not fit is reported and leaves `match` empty, so the loop goes on to the
    // next.
    EXPECT_TRUE(std::regex_match(text, match, line)) << text;
    if (!match.empty()) copies.push_back(drive.path() / "BUSY" / match[1].str());
  }
  return copies;
}

std::string ReliabilityDrive::ModesChanged() const {
  std::string changed;
  for (const auto& [relative, original] : originals) {
    const fs::perms expected = relative == "B.COM" ? fs::perms(0444) : fs::perms(0644);
    if (fs::exists(HostPath(relative)) && fs::status(HostPath(relative)).permissions() != expected)
      changed += relative + " ";
  }
  return changed;
}

std::vector<fs::path> ReliabilityDrive::SideFiles(const std::string& relative, std::string_view tag) const {
  const fs::path file = HostPath(relative);
  // The tag takes the place of the extension: A.EXE with "._2" gives A._2, and a name one
  // character longer, such as A._20, is found.
  const std::string stem = (file.parent_path() / file.stem()).string() + std::string(tag);
  std::vector<fs::path> found;
  for (const auto& item : fs::directory_iterator(file.parent_path())) {
    const std::string name = item.path().string();
    if (name.size() == stem.size() + 1 && name.compare(0, stem.size(), stem) == 0) found.push_back(item.path());
  }
  return found;
}

std::string ReliabilityDrive::Unrestorable(bool allowBackups, bool checkBackups) const {
  std::string problems;
  for (const auto& [relative, original] : originals) {
    bool backedUp = false;
    // One backup equal to the original is enough to restore from, while checkBackups reports the
    // others that differ.
    for (const fs::path& backup : SideFiles(relative, "._2")) {
      if (ReadHostFile(backup) == original)
        backedUp = true;
      else if (checkBackups)
        problems += backup.filename().string() + " is not its file's original; ";
    }
    if (!fs::exists(HostPath(relative))) {
      problems += relative + " is gone; ";
    } else if (Read(relative) != original && !(allowBackups && backedUp)) {
      problems += relative + (backedUp ? " differs (its backup is good); " : " differs and has no good backup; ");
    }
  }
  return problems;
}

}  // namespace tolvane::test
