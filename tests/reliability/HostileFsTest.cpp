// A file system that changes under the run, refuses access, swaps files for links and FIFOs,
// and holds names of every kind; a target on a drive that is not mapped; a log that names files
// outside the target.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

#include "ReliabilityDrive.h"
#include "engine/FileScan.h"
#include "engine/RegionReader.h"
#include "platform/DosFs.h"
#include "text/Format.h"
#include "text/Text.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

// Bytes with every instance fixed.
std::string FixedBytes(std::string bytes) {
  for (std::size_t at = bytes.find(kInstance); at != std::string::npos; at = bytes.find(kInstance, at))
    bytes.replace(at, kFixed.size(), kFixed);
  return bytes;
}

// Takes the power to pass over file permissions away from this process (root has it), so that
// a file or folder without read permission is unreadable as it is for every other user.
class TPermissionsApply {
 public:
  TPermissionsApply() {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2];
    std::copy(std::begin(saved_), std::end(saved_), reduced);
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    active_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~TPermissionsApply() {
    if (active_) syscall(SYS_capset, &header_, saved_);
  }
  TPermissionsApply(const TPermissionsApply&) = delete;
  TPermissionsApply& operator=(const TPermissionsApply&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

// access() answers for root with its full powers; an open tells what this process may do.
bool Readable(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

class HostileFsTest : public ReliabilityDrive {
 protected:
  // Runs action once, when a status line begins with the text.
  void AtStatus(std::string text, std::function<void()> action) {
    host.onStatus =
        Once([text = std::move(text)](std::string_view shown) { return shown.rfind(text, 0) == 0; }, std::move(action));
  }
  // Runs action once, at the first pane line that names the file: the walk has listed the
  // file's folder, and the files after it in name order are yet to be opened.
  void AtFirstHitIn(std::string path, std::function<void()> action) {
    host.onMessage = Once([path = std::move(path)](std::string_view line) { return line.find(path) != line.npos; },
                          std::move(action));
  }
  static std::function<void(std::string_view)> Once(std::function<bool(std::string_view)> when,
                                                    std::function<void()> action) {
    return [when = std::move(when), action = std::move(action), done = false](std::string_view text) mutable {
      if (!done && when(text)) {
        done = true;
        action();
      }
    };
  }
  // The originals as the run should see them after a change made under it.
  void NowIs(const std::string& relative, const std::string& bytes) {
    WriteHostFile(HostPath(relative), bytes);
    originals[relative] = bytes;
  }
};

TEST_F(HostileFsTest, FilesThatVanishShrinkOrGrowBetweenCountAndScanAreTakenAsTheyAreThen) {
  const std::string grown = originals["A.EXE"] + WithInstances(600, {100, 500});
  AtStatus("Creating Patterns", [&] {
    fs::remove(HostPath("D.EXE"));
    originals.erase("D.EXE");
    NowIs("SUB/C.DLL", originals["SUB/C.DLL"].substr(0, 4099));  // the instance at 4097 is cut
    NowIs("A.EXE", grown);
  });
  const TOutcome fix = RunFix();
  ASSERT_FALSE(fix.failed) << fix.message;
  EXPECT_EQ(Read("A.EXE"), FixedBytes(grown));
  EXPECT_EQ(Read("SUB/C.DLL"), originals["SUB/C.DLL"]);
  EXPECT_FALSE(fs::exists(HostPath("D.EXE")));
  EXPECT_EQ(host.messages[host.messages.size() - 2], "3 File(s) Searched 7 instance(s) found in 2 File(s)");
  ASSERT_FALSE(RunUndo().failed);
  EXPECT_EQ(Unrestorable(false), "");
}

TEST_F(HostileFsTest, AFileCutShortAfterListingIsReadToItsNewEnd) {
  // B.COM was listed with 1500 bytes; when it is opened it has 500 (the instance at 700 is gone).
  AtFirstHitIn("C:\\T\\A.EXE,", [&] { NowIs("B.COM", originals["B.COM"].substr(0, 500)); });
  ASSERT_FALSE(RunFix().failed);
  EXPECT_EQ(Read("B.COM"), FixedBytes(originals["B.COM"]));
  EXPECT_EQ(Read("B.COM").size(), 500u);
  ASSERT_FALSE(RunUndo().failed);
  EXPECT_EQ(Unrestorable(false), "");
}

TEST_F(HostileFsTest, FilesSwappedForLinksOrAFifoAfterListingAreNeitherFollowedNorWaitedOn) {
  const std::string outside = WithInstances(700, {10, 300});
  drive.Write("OUTSIDE/X.EXE", outside);
  AtFirstHitIn("C:\\T\\A.EXE,", [&] {
    // The walk has listed C:\T; the files it is yet to open are replaced.
    fs::remove(HostPath("D.EXE"));
    fs::create_symlink(drive.path() / "OUTSIDE" / "X.EXE", HostPath("D.EXE"));
    fs::remove(HostPath("B.COM"));
    ASSERT_EQ(mkfifo(HostPath("B.COM").c_str(), 0644), 0);
    fs::remove_all(HostPath("SUB"));
    fs::create_directory_symlink(drive.path() / "OUTSIDE", HostPath("SUB"));
  });
  const TOutcome fix = RunFix();
  ASSERT_FALSE(fix.failed) << fix.message;
  EXPECT_EQ(drive.Read("OUTSIDE/X.EXE"), outside);
  EXPECT_TRUE(fs::is_symlink(HostPath("D.EXE")));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(HostPath("B.COM"))));
  EXPECT_EQ(Read("A.EXE"), FixedBytes(originals["A.EXE"]));
  for (const std::string& line : host.messages) EXPECT_EQ(line.find("OUTSIDE"), std::string::npos) << line;
}

// Each file or folder the walk cannot read gets a pane line with the system's reason and a count
// at the end of the run; the run goes on and fixes the rest, and writes nothing to what it could
// not read (no fix, backup, copy or log entry).
TEST_F(HostileFsTest, WhatTheWalkCannotReadIsToldAndCountedAndTheRestIsFixed) {
  const std::string big = WithInstances(200000, {150000});  // read in more than one piece
  // How far the first read of a file takes the scan (a read-ahead region and the block loop's buffer).
  const std::int64_t firstRead = kRegionBytes + kScanBufferSize;
  const struct {
    const char* name;
    bool permissions;  // made unreadable by its mode: needs file permissions enforced (the last cases)
    std::function<void()> arrange;
    std::string line;
    std::string counts;
    std::vector<std::string> untouched;  // as they were, with nothing beside them
    std::vector<std::string> fixed;
  } cases[] = {
      {"a file gone between the listing and its open",
       false,
       [&] {
         AtFirstHitIn("C:\\T\\A.EXE,", [&] {
           fs::remove(HostPath("B.COM"));
           originals.erase("B.COM");
         });
       },
       "not searched, can not be read (File not found): file \"C:\\T\\B.COM\"",
       "               1 File(s) and 0 Directory(ies) could not be read, not searched",
       {},
       {"A.EXE", "SUB/C.DLL"}},
      {"a read that fails in the middle of a file",
       false,
       [&] {
         AddFile("E.EXE", big);
         // The search walk (not the count, which shows the same line) has opened E.EXE; its second
         // read fails.
         host.onStatus = [loaded = false, done = false](std::string_view shown) mutable {
           loaded = loaded || shown.starts_with("There are ");
           if (loaded && !done && shown == "File \"C:\\T\\E.EXE\"") {
             done = true;
             dos::InjectFault(dos::TFaultOp::Read, 2, EIO);
           }
         };
       },
       Format("not searched past byte %d, can not be read (I/O error): file \"C:\\T\\E.EXE\"", {firstRead}),
       "               1 File(s) and 0 Directory(ies) could not be read, not searched",
       {"E.EXE"},
       {"A.EXE", "B.COM", "SUB/C.DLL"}},
      {"a file without read permission",
       true,
       [&] { fs::permissions(HostPath("A.EXE"), fs::perms::none); },
       "not searched, can not be read (Access denied): file \"C:\\T\\A.EXE\"",
       "               1 File(s) and 0 Directory(ies) could not be read, not searched",
       {"A.EXE"},
       {"B.COM", "SUB/C.DLL"}},
      {"a folder without read permission",
       true,
       [&] { fs::permissions(HostPath("SUB"), fs::perms::none); },
       "not searched, can not be read (Access denied): directory \"C:\\T\\SUB\\\"",
       "               0 File(s) and 1 Directory(ies) could not be read, not searched",
       {"SUB/C.DLL"},
       {"A.EXE", "B.COM"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BuildTree();
    host.onStatus = nullptr;
    host.onMessage = nullptr;
    c.arrange();
    TOutcome fix;
    {
      const TPermissionsApply apply;
      if (c.permissions && Readable(HostPath(c.untouched[0]))) GTEST_SKIP() << "permissions are not enforced here";
      fix = RunFix();
    }
    dos::ClearFaults();
    fs::permissions(HostPath("A.EXE"), fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(HostPath("SUB"), fs::perms::owner_all);
    ASSERT_FALSE(fix.failed) << fix.message;
    const auto& pane = host.messages;
    EXPECT_EQ(std::count(pane.begin(), pane.end(), c.line), 1) << c.line;
    // The count comes right after the two summary lines.
    const auto counts = std::find(pane.begin(), pane.end(), c.counts);
    ASSERT_NE(counts, pane.end()) << c.counts;
    EXPECT_NE(counts[-1].find(" instance(s) modified in "), std::string::npos) << counts[-1];
    const std::string log = drive.Read("TOLVANE/RVXFind.Log");
    for (const std::string& file : c.untouched) {
      EXPECT_EQ(Read(file), originals[file]) << file;
      EXPECT_TRUE(SideFiles(file, "._2").empty()) << file;
      EXPECT_TRUE(SideFiles(file, ".~2").empty()) << file;
      EXPECT_EQ(log.find(UpperCase(fs::path(file).filename().string())), std::string::npos) << file;
    }
    for (const std::string& file : c.fixed) EXPECT_EQ(Read(file), FixedBytes(originals[file])) << file;
  }
}

TEST_F(HostileFsTest, AFolderThatTakesNoBackupLeavesItsFilesUnfixedOnIgnore) {
  fs::permissions(HostPath("SUB"), fs::perms(0555));
  host.boxAnswers = {TMsgButton::Ignore};
  TOutcome fix;
  {
    const TPermissionsApply apply;
    fix = RunFix();
  }
  fs::permissions(HostPath("SUB"), fs::perms::owner_all);
  if (fs::exists(HostPath("SUB/C._20"))) GTEST_SKIP() << "permissions are not enforced here";
  ASSERT_FALSE(fix.failed) << fix.message;
  EXPECT_EQ(Read("SUB/C.DLL"), originals["SUB/C.DLL"]);
  EXPECT_TRUE(SideFiles("SUB/C.DLL", "._2").empty());
  EXPECT_EQ(Read("A.EXE"), FixedBytes(originals["A.EXE"]));
  ASSERT_FALSE(RunUndo().failed);
  EXPECT_EQ(Unrestorable(false), "");
}

TEST_F(HostileFsTest, NamesWithBlanksAmpersandsPercentsAndOtherBytesAreFixedAndUndone) {
  const std::string bytes = WithInstances(900, {64, 512});
  const char* names[] = {"A B.EXE",
                         "X&Y.EXE",
                         "100%.EXE",
                         "%PATH%.EXE",
                         "\xC3\x9C"
                         "ber.EXE",
                         "\xFF\xFE.EXE",
                         "semi;colon.EXE",
                         "(paren).EXE",
                         "caret^.EXE",
                         "dots.in.name.EXE"};
  for (const char* name : names) AddFile(name, bytes);
  // A name a DOS path cannot carry is not listed, so not touched.
  drive.Write("T/quote\".EXE", bytes);

  ASSERT_FALSE(RunFix().failed);
  for (const char* name : names) EXPECT_EQ(Read(name), FixedBytes(bytes)) << name;
  EXPECT_EQ(drive.Read("T/quote\".EXE"), bytes);
  ASSERT_FALSE(RunUndo().failed);
  EXPECT_EQ(Unrestorable(false), "");
}

TEST_F(HostileFsTest, ATargetOnADriveThatIsNotMappedSelectsNothing) {
  state.EditDir = "Q:\\GAMES";
  const TOutcome fix = RunFix();
  ASSERT_FALSE(fix.failed) << fix.message;
  EXPECT_EQ(host.messages[1], "Count 0 file(s),0.00 MB are scanning");
  // Nothing there to read: no line says a directory could not be read.
  EXPECT_EQ(host.messages.size(), 4u) << host.messages.back();
  EXPECT_EQ(host.results.size(), 1u);
  EXPECT_EQ(Unrestorable(false), "");
}

TEST_F(HostileFsTest, ALogNamingFilesOutsideTheTargetChangesNothingThere) {
  const std::string outside = WithInstances(300, {100});
  const std::string outsideFixed = FixedBytes(outside);
  drive.Write("OUT.EXE", outsideFixed);
  drive.Write("ELSE/X.EXE", outsideFixed);
  fs::create_directory_symlink(drive.path() / "ELSE", HostPath("LINK"));
  const auto hostFile = drive.path() / "ELSE" / "X.EXE";
  // Entries whose after-dump is what those files hold: Undo would write them back if it got there.
  auto entry = [&](const std::string& path) {
    std::string text = "Find In " + path + " at 68, (SUB1900)\r\n";
    auto dump = [](std::string_view bytes) {
      std::string out;
      for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (k > 0 && k % 16 == 0) out += "\r\n";
        out += Format("%s ", {std::string{"0123456789ABCDEF"[static_cast<unsigned char>(bytes[k]) >> 4],
                                          "0123456789ABCDEF"[bytes[k] & 15]}});
      }
      return out;
    };
    return text + dump(std::string_view(outside).substr(68, 80)) + "\r\nRepl With \r\n" +
           dump(std::string_view(outsideFixed).substr(68, 35)) + "\r\n\r\n";
  };
  const std::string log = entry("C:\\OUT.EXE") + entry("C:\\T\\..\\OUT.EXE") + entry("C:\\T\\LINK\\X.EXE") +
                          entry("Z:" + UpperCase(hostFile.string())) + entry("Q:\\T\\A.EXE");
  drive.Write("TOLVANE/RVXFind.Log", log);
  const TOutcome undo = RunUndo();
  ASSERT_FALSE(undo.failed) << undo.message;
  EXPECT_EQ(host.messages[1], "There are 5 fixed Record(s)");
  EXPECT_EQ(drive.Read("OUT.EXE"), outsideFixed);
  EXPECT_EQ(drive.Read("ELSE/X.EXE"), outsideFixed);
  EXPECT_EQ(Unrestorable(false), "");
}

}  // namespace
}  // namespace tolvane::test
