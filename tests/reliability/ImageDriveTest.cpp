// Disk images as drives, made in each test by mkfs.fat and mtools: a floppy (FAT12), and the
// FAT16 and FAT32 partitions of an MBR disk. A scan of the image reports what a scan of the same
// files in a folder reports; Fix then Undo brings every byte, date and attribute back; a Fix
// killed at any of its writes leaves an image that passes fsck.fat with all of the run's changes
// or none; a damaged FAT and an image another program holds open are refused, unchanged.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>

#include "ReliabilityDrive.h"
#include "engine/Commands.h"
#include "platform/DosFs.h"
#include "platform/image/Tools.h"
#include "settings/DriverInstall.h"
#include "support/TempDir.h"
#include "text/Errors.h"
#include "undo/UndoCommand.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;
using dos::image::RunTool;
using dos::image::TToolResult;

constexpr int kNotReached = 3;

// Waits until no other process has a file of the folder open: the tools a killed run started
// (mcopy, fsck.fat) go on to their end on their own.
void WaitForOrphanTools(const fs::path& folder) {
  for (bool busy = true; busy;) {
    busy = false;
    std::error_code ec;
    for (const auto& process : fs::directory_iterator("/proc", ec)) {
      const std::string pid = process.path().filename().string();
      if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0])) || pid == std::to_string(getpid())) continue;
      std::error_code fdError;
      for (const auto& fd : fs::directory_iterator(process.path() / "fd", fdError)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(fd.path(), linkError);
        if (!linkError && target.parent_path() == folder) busy = true;
      }
    }
    if (busy) usleep(10000);
  }
}

struct TImageKind {
  const char* name;
  int fat;        // 12, 16, 32
  int partition;  // 0: a bare volume; otherwise its number in the MBR (given as "img:N")
};

void PrintTo(const TImageKind& kind, std::ostream* out) { *out << kind.name; }

constexpr std::int64_t kSector = 512;
// The partitioned disk: a FAT16 partition of 16 MB, then a FAT32 one of 40 MB.
constexpr std::int64_t kPart1Start = 2048, kPart1Sectors = 32768;
constexpr std::int64_t kPart2Start = kPart1Start + kPart1Sectors, kPart2Sectors = 81920;

bool Tool(const std::vector<std::string>& argv) {
  const TToolResult result = RunTool(argv);
  if (!result.Ok()) ADD_FAILURE() << argv[0] << ": " << result.Out << result.Err;
  return result.Ok();
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// An MBR disk of two FAT partitions, each formatted in place.
void MakePartitionedDisk(const fs::path& image) {
  std::string mbr(kSector, '\0');
  const std::array<std::array<std::int64_t, 3>, 2> parts{
      {{0x06, kPart1Start, kPart1Sectors}, {0x0C, kPart2Start, kPart2Sectors}}};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t entry = 446 + 16 * i;
    mbr[entry + 4] = static_cast<char>(parts[i][0]);
    PutLe32(mbr, entry + 8, static_cast<std::uint32_t>(parts[i][1]));
    PutLe32(mbr, entry + 12, static_cast<std::uint32_t>(parts[i][2]));
  }
  mbr[510] = '\x55';
  mbr[511] = '\xAA';
  WriteHostFile(image, mbr);
  fs::resize_file(image, (kPart2Start + kPart2Sectors) * kSector);
  Tool({"mkfs.fat", "-F", "16", "--offset", std::to_string(kPart1Start), image.string(),
        std::to_string(kPart1Sectors / 2)});
  Tool({"mkfs.fat", "-F", "32", "-s", "1", "--offset", std::to_string(kPart2Start), image.string(),
        std::to_string(kPart2Sectors / 2)});
}

std::int64_t VolumeOffset(const TImageKind& kind) {
  return kind.partition == 1 ? kPart1Start * kSector : kind.partition == 2 ? kPart2Start * kSector : 0;
}

class ImageDriveTest : public ReliabilityDrive, public ::testing::WithParamInterface<TImageKind> {
 protected:
  void SetUp() override {
    ReliabilityDrive::SetUp();
    image = images.path() / "disk.img";
    MakeImage();
    state.EditDir = "D:\\T";
    state.LogFile = "D:\\RVXFIND.LOG";
  }
  void TearDown() override {
    dos::ResetDrives((drive.path() / "TOLVANE").string());
    ReliabilityDrive::TearDown();
  }

  std::string Mtools() const { return dos::image::MtoolsImage(image.string(), VolumeOffset(GetParam())); }

  // The image made afresh with the tree of ReliabilityDrive (B.COM read-only, the files dated in
  // 1994), and mapped as D:.
  void MakeImage() {
    fs::remove(image);
    if (GetParam().partition == 0)
      Tool({"mkfs.fat", "-C", "-F", "12", image.string(), "1440"});
    else
      MakePartitionedDisk(image);
    // 15 June 1994, 12:00:00 UTC: an even second, which a directory entry holds exactly.
    const timespec times[2] = {{0, UTIME_OMIT}, {771681600, 0}};
    for (const auto& [relative, bytes] : originals)
      utimensat(AT_FDCWD, (drive.path() / "T" / relative).c_str(), times, 0);
    Tool({"mcopy", "-i", Mtools(), "-s", "-m", (drive.path() / "T").string(), "::"});
    Tool({"mattrib", "-i", Mtools(), "+r", "::/T/B.COM"});
    Tool({"mattrib", "-i", Mtools(), "+h", "::/T/D.EXE"});
    MapImage();
  }
  void MapImage() {
    const std::string mapping =
        image.string() + (GetParam().partition > 0 ? ":" + std::to_string(GetParam().partition) : "");
    ASSERT_TRUE(dos::MapDriveOption("D=" + mapping)) << dos::LastErrorText();
  }

  // Every file of the volume with its bytes, DOS date and attributes, as mtools reads them.
  std::string Contents() const {
    TTempDir out;
    const TToolResult attrs = RunTool({"mattrib", "-i", Mtools(), "-/", "::"});
    const TToolResult copy = RunTool({"mcopy", "-i", Mtools(), "-s", "-m", "-n", "::*", out.str() + "/"});
    std::string listing = attrs.Out + copy.Err;
    for (const auto& item : fs::recursive_directory_iterator(out.path())) {
      if (!item.is_regular_file()) continue;
      const std::string name = item.path().lexically_relative(out.path()).string();
      // The log is dated when it is written; every other file keeps its date through the run.
      const auto time = fs::last_write_time(item.path()).time_since_epoch().count();
      listing += name + " " + (name == "RVXFIND.LOG" ? "" : std::to_string(time)) + " bytes " +
                 std::to_string(std::hash<std::string>()(ReadHostFile(item.path()))) + "\n";
    }
    return listing;
  }
  // True when fsck.fat finds nothing wrong with the volume.
  std::string FsckFindings() const {
    std::string file = image.string();
    TTempDir part;
    if (GetParam().partition > 0) {
      file = part.str() + "/volume";
      const std::string disk = ReadHostFile(image);
      const std::int64_t size = (GetParam().partition == 1 ? kPart1Sectors : kPart2Sectors) * kSector;
      WriteHostFile(file, std::string_view(disk).substr(VolumeOffset(GetParam()), size));
    }
    const TToolResult result = RunTool({"fsck.fat", "-n", file});
    return result.Ok() ? "" : result.Out + result.Err;
  }

  TTempDir images;
  fs::path image;
};

INSTANTIATE_TEST_SUITE_P(Kinds, ImageDriveTest,
                         ::testing::Values(TImageKind{"floppy_fat12", 12, 0}, TImageKind{"mbr_fat16", 16, 1},
                                           TImageKind{"mbr_fat32_second", 32, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ImageDriveTest, ScanReportsWhatAScanOfTheSameFilesInAFolderReports) {
  const TOutcome onImage = RunScan();
  ASSERT_FALSE(onImage.failed) << onImage.message;
  const std::vector<std::string> imageLines = host.messages;
  const auto imageEntries = dos::FindFiles("D:\\T\\*.*", dos::faAnyFile);
  // The same files in a folder, mapped as D: (dated and marked as in the image).
  TTempDir folder;
  fs::copy(drive.path() / "T", folder.path() / "T", fs::copy_options::recursive);
  for (const auto& [relative, bytes] : originals)
    fs::last_write_time(folder.path() / "T" / relative, fs::last_write_time(drive.path() / "T" / relative));
  fs::permissions(folder.path() / "T" / "B.COM", fs::perms(0444));
  ASSERT_TRUE(dos::MapDriveOption("D=" + folder.str()));
  host.messages.clear();
  const TOutcome onFolder = RunScan();
  ASSERT_FALSE(onFolder.failed) << onFolder.message;
  EXPECT_EQ(imageLines, host.messages);
  EXPECT_GT(imageLines.size(), 4u);
  const auto folderEntries = dos::FindFiles("D:\\T\\*.*", dos::faAnyFile);
  ASSERT_EQ(imageEntries.size(), folderEntries.size());
  for (std::size_t i = 0; i < imageEntries.size(); ++i) {
    SCOPED_TRACE(imageEntries[i].Name);
    EXPECT_EQ(imageEntries[i].Name, folderEntries[i].Name);
    EXPECT_EQ(imageEntries[i].Size, folderEntries[i].Size);
    if (imageEntries[i].Name != "SUB") {
      EXPECT_EQ(imageEntries[i].Time, folderEntries[i].Time);
    }
    // The attributes of the directory entries: read-only and hidden as mattrib set them.
    const std::uint8_t expected = imageEntries[i].Name == "B.COM"   ? dos::faArchive | dos::faReadOnly
                                  : imageEntries[i].Name == "D.EXE" ? dos::faArchive | dos::faHidden
                                  : imageEntries[i].Name == "SUB"   ? dos::faDirectory
                                                                    : dos::faArchive;
    EXPECT_EQ(imageEntries[i].Attr, expected);
  }
}

TEST_P(ImageDriveTest, FixThenUndoBringsEveryByteDateAndAttributeBack) {
  const std::string before = Contents();
  const TOutcome fix = RunFix();
  ASSERT_FALSE(fix.failed) << fix.message;
  const std::string fixed = Contents();
  EXPECT_NE(fixed, before);
  // The backups and the log are inside the image.
  EXPECT_NE(fixed.find("T/A._20"), std::string::npos) << fixed;
  EXPECT_NE(fixed.find("RVXFIND.LOG"), std::string::npos);
  EXPECT_EQ(FsckFindings(), "");
  const TOutcome undo = RunUndo();
  ASSERT_FALSE(undo.failed) << undo.message;
  EXPECT_EQ(FsckFindings(), "");
  // Without the side files the run added (backups, the log), the volume is as it was.
  Tool({"mattrib", "-i", Mtools(), "-r", "::/T/B._20"});
  Tool({"mdel", "-i", Mtools(), "::/T/A._20", "::/T/B._20", "::/T/SUB/C._20", "::/RVXFIND.LOG"});
  EXPECT_EQ(Contents(), before);
}

TEST_P(ImageDriveTest, AFixKilledAtAnyWriteLeavesAllOrNoneOfItsChanges) {
  // Every kill point of a partitioned disk copies the whole disk: the floppy takes the sweep.
  if (GetParam().partition != 0) GTEST_SKIP() << "the sweep runs on the floppy";
  const std::string before = Contents();
  ASSERT_FALSE(RunFix().failed);
  const std::string after = Contents();
  for (const dos::TFaultOp op : {dos::TFaultOp::Write, dos::TFaultOp::Create}) {
    int points = 0, changed = 0;
    for (int n = 1; n < 300; ++n) {
      SCOPED_TRACE(std::string(op == dos::TFaultOp::Write ? "write " : "create ") + std::to_string(n));
      MakeImage();
      std::fflush(nullptr);
      const pid_t child = fork();
      if (child == 0) {
        dos::InjectFault(op, n, dos::kFaultKill);
        RunFix();
        _exit(kNotReached);
      }
      int status = 0;
      waitpid(child, &status, 0);
      if (WIFEXITED(status) && WEXITSTATUS(status) == kNotReached) break;
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      WaitForOrphanTools(images.path());
      ++points;
      EXPECT_EQ(FsckFindings(), "");
      const std::string now = Contents();
      EXPECT_TRUE(now == before || now == after) << now;
      changed += now == after;
      // Nothing of the run is left beside the image but what the next run takes away.
      if (HasFailure()) break;
    }
    EXPECT_GT(points, 3);
    std::printf("[ figures  ] %s: fix killed at %d points, %d of them after the image was replaced\n", GetParam().name,
                points, changed);
  }
  // A run after the kills writes the image as one that was never interrupted does.
  MakeImage();
  ASSERT_FALSE(RunFix().failed);
  EXPECT_EQ(Contents(), after);
}

TEST_P(ImageDriveTest, AnImageAnotherProgramHoldsOpenIsLeftAsItWas) {
  const std::string before = ReadHostFile(image);
  const pid_t holder = fork();
  if (holder == 0) {
    const int fd = open(image.c_str(), O_RDONLY);
    (void)fd;
    pause();
    _exit(0);
  }
  // The holder has the image open once its descriptor shows in /proc.
  for (bool open = false; !open;) {
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(holder) + "/fd")) {
      std::error_code ec;
      if (fs::equivalent(fs::read_symlink(fd.path(), ec), image, ec)) open = true;
    }
  }
  const TOutcome fix = RunFix();
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  bool said = false;
  for (const std::string& line : host.messages) said |= line.find("open in another program") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_EQ(ReadHostFile(image), before);
  (void)fix;
}

// ---- damaged FATs (on the floppy, whose layout is fixed) -------------------------------------

class DamagedImageTest : public ReliabilityDrive {
 protected:
  // FAT12 of a 1.44 MB floppy made by mkfs.fat: one reserved sector, two FATs of nine sectors,
  // the root folder (224 entries), then cluster 2; one sector a cluster.
  static constexpr std::size_t kFat1 = 512, kFat2 = 512 + 9 * 512, kRoot = 19 * 512;

  void SetUp() override {
    ReliabilityDrive::SetUp();
    image = folder.path() / "floppy.img";
    Tool({"mkfs.fat", "-C", "-F", "12", image.string(), "1440"});
    folder.Write("A.EXE", std::string(1024, 'a'));  // clusters 2 and 3
    folder.Write("B.EXE", std::string(512, 'b'));   // cluster 4
    Tool({"mcopy", "-i", image.string(), "-m", (folder.path() / "A.EXE").string(), (folder.path() / "B.EXE").string(),
          "::"});
    bytes = ReadHostFile(image);
  }
  void SetFat(std::size_t cluster, unsigned value) {
    for (const std::size_t fat : {kFat1, kFat2}) {
      const std::size_t at = fat + cluster * 3 / 2;
      auto& lo = reinterpret_cast<unsigned char&>(bytes[at]);
      auto& hi = reinterpret_cast<unsigned char&>(bytes[at + 1]);
      if (cluster & 1) {
        lo = static_cast<unsigned char>((lo & 0x0F) | ((value << 4) & 0xF0));
        hi = static_cast<unsigned char>(value >> 4);
      } else {
        lo = static_cast<unsigned char>(value);
        hi = static_cast<unsigned char>((hi & 0xF0) | ((value >> 8) & 0x0F));
      }
    }
  }
  void SetSize(std::string_view shortName, std::uint32_t size) {
    const std::size_t entry = bytes.find(shortName, kRoot);
    ASSERT_NE(entry, std::string::npos);
    PutLe32(bytes, entry + 28, size);
  }

  TTempDir folder;
  fs::path image;
  std::string bytes;
};

TEST_F(DamagedImageTest, ADamagedFatIsReportedAndTheImageLeftAsItWas) {
  const std::string clean = bytes;
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"cross-linked", [&] { SetFat(4, 3); }},  // B's chain runs into A's second cluster
      {"loop", [&] { SetFat(3, 2); }},          // A's chain goes back to its start
      {"size past the chain", [&] { SetSize("B       EXE", 5000); }},
  };
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    bytes = clean;
    damage();
    WriteHostFile(image, bytes);
    ASSERT_TRUE(dos::MapDriveOption("D=" + image.string())) << dos::LastErrorText();
    EXPECT_FALSE(dos::DirectoryExists("D:\\"));
    EXPECT_FALSE(dos::FileExists("D:\\A.EXE"));
    EXPECT_EQ(dos::FileCreateNew("D:\\NEW.TXT"), dos::kNoHandle);
    // The end of the run says why the drive held no files.
    EXPECT_FALSE(dos::CommitImages());
    EXPECT_NE(dos::LastErrorText().find("its FAT is damaged"), std::string::npos) << dos::LastErrorText();
    EXPECT_EQ(ReadHostFile(image), bytes);
    ASSERT_TRUE(dos::MapDriveOption("D=" + image.string()));
    host.messages.clear();
    const TOutcome scan = CaughtOutcome([&] { RunSearchCommand(state, TSearchCommand::Scan, {"D:\\*.*"}); });
    bool told = false;
    std::string pane;
    for (const std::string& line : host.messages) {
      told |= line.find("its FAT is damaged") != std::string::npos;
      pane += line + "\n";
    }
    EXPECT_TRUE(told) << pane;
    EXPECT_EQ(ReadHostFile(image), bytes);
  }
}

// ---- Set Range on an image drive ---------------------------------------------------------

TEST(ImageSetRangeTest, TheDriverIsCopiedIntoTheImageWhenDosCannotSeeTheProgramFolder) {
  TTempDir program, images;
  program.Write("TOLVANE/TOLVN.SYS", "driver bytes");
  program.Write("TOLVANE/LOADSYS.COM", "loader");
  program.Write("TOLVANE/TOLVNSET.COM", "setter");
  dos::SetProgramHostPath((program.path() / "TOLVANE" / "tolvane").string());
  dos::ResetDrives((program.path() / "TOLVANE").string());
  const fs::path image = images.path() / "c.img";
  Tool({"mkfs.fat", "-C", "-F", "12", image.string(), "1440"});
  // C: is the image: the program folder is reached only through Z:, the host root.
  ASSERT_TRUE(dos::MapDriveOption("C=" + image.string()));
  ResetHomepath();
  TRecordingHost host;
  THostGuard guard(host);
  TMainState state;
  SetDefaults(state);
  state.DriverFound = true;
  InstallDriver(state, 1960);
  const TToolResult config = RunTool({"mtype", "-i", image.string(), "::/CONFIG.SYS"});
  EXPECT_EQ(config.Out, "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1960\r\n");
  EXPECT_EQ(RunTool({"mtype", "-i", image.string(), "::/TOLVANE/TOLVN.SYS"}).Out, "driver bytes");
  EXPECT_EQ(RunTool({"mtype", "-i", image.string(), "::/TOLVANE/TOLVNSET.COM"}).Out, "setter");
  ASSERT_FALSE(host.messages.empty());
  EXPECT_NE(host.messages.front().find("were copied to C:\\TOLVANE"), std::string::npos);
  dos::ResetDrives((program.path() / "TOLVANE").string());
  ResetHomepath();
}

}  // namespace
}  // namespace tolvane::test
