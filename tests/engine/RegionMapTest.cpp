// The region of a scan read through a map of the file against the same region read: the same
// bytes, also for a file that grows after its open or that another program cuts during the scan
// (the map is left before the cut, which waits for it; nothing faults).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/FileScan.h"
#include "engine/RegionReader.h"
#include "support/DosDrive.h"

namespace tolvane::test {
namespace {

class RegionMapTest : public DosDrive {
 protected:
  void TearDown() override {
    FileMapSettings() = {};
    DosDrive::TearDown();
  }

  static std::string Bytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
  }

  // Steps through the region as the block loop does (keep the last bytes, want a block more),
  // collecting every byte once; step(region, before) runs after each Cover, before being where the
  // region ended before it.
  template <class TStep>
  static std::string Walk(TRegionReader& region, TStep&& step) {
    std::string seen;
    std::int64_t at = 0;
    for (;;) {
      region.Cover(std::max<std::int64_t>(0, at - 255), at + kScanBlockSize);
      if (region.End() <= at) break;
      seen.append(reinterpret_cast<const char*>(region.At(at)), static_cast<std::size_t>(region.End() - at));
      const std::int64_t before = at;
      at = region.End();
      step(region, before);
    }
    return seen;
  }
};

TEST_F(RegionMapTest, MappedAndReadGiveTheSameBytesAlsoForAFileThatGrew) {
  struct TCase {
    std::size_t size;
    std::size_t grown;  // appended after the open
  } cases[] = {{1, 0}, {4096, 0}, {64 * 1024 + 1, 0}, {1000 * 1000, 0}, {300 * 1000, 5000}, {200 * 1024, 70000}};
  for (const TCase& c : cases) {
    for (const std::int64_t mapFrom : {std::int64_t{-1}, std::int64_t{0}}) {
      SCOPED_TRACE(std::to_string(c.size) + (mapFrom < 0 ? " read" : " mapped"));
      FileMapSettings() = {mapFrom, 64 * 1024};
      const std::string bytes = Bytes(c.size + c.grown, static_cast<unsigned>(c.size));
      File("f.bin", bytes.substr(0, c.size));
      std::int64_t sizeAtOpen = -1;
      dos::THandle h = dos::FileOpenRead("C:\\F.BIN", sizeAtOpen);
      ASSERT_NE(h, dos::kNoHandle);
      std::ofstream(HostPath("f.bin"), std::ios::binary | std::ios::app) << bytes.substr(c.size);
      {
        TRegionReader region(h, true, sizeAtOpen, sizeAtOpen);
        bool mapped = false;
        const std::string seen =
            Walk(region, [&](const TRegionReader& r, std::int64_t) { mapped = mapped || r.Mapped(); });
        EXPECT_EQ(seen.size(), bytes.size());
        EXPECT_TRUE(seen == bytes);
        EXPECT_FALSE(region.Mapped());  // the map is left at its end: the growth is read
        // Reading maps nothing; mapping maps wherever the file system gives the lease.
        if (mapFrom < 0) {
          EXPECT_FALSE(mapped);
        }
      }
      dos::FileClose(h);
    }
  }
}

TEST_F(RegionMapTest, AFileCutWhileMappedIsLeftBeforeTheCutAndReadOnWithoutAFault) {
  FileMapSettings() = {0, 64 * 1024};
  const std::string bytes = Bytes(1 << 20, 7);
  File("cut.bin", bytes);
  std::int64_t sizeAtOpen = -1;
  dos::THandle h = dos::FileOpenRead("C:\\CUT.BIN", sizeAtOpen);
  ASSERT_NE(h, dos::kNoHandle);
  const std::string path = HostPath("cut.bin").string();
  pid_t child = -1;
  std::int64_t leftAt = -1;  // where the map was left: its end when the next bytes were wanted
  std::string seen;
  {
    TRegionReader region(h, true, sizeAtOpen, sizeAtOpen);
    if (region.Cover(0, kScanBlockSize), !region.Mapped()) {
      dos::FileClose(h);
      GTEST_SKIP() << "this file system gives no read lease";
    }
    seen = Walk(region, [&](const TRegionReader& r, std::int64_t before) {
      if (child < 0 && r.End() > 300 * 1024) {
        // Another program cuts the file to 100 KB: it waits for the lease, which is told. Until
        // the map is left, every byte of it is still there.
        const unsigned breaks = dos::TMappedFile::BreaksSeen();
        child = fork();
        if (child == 0) _exit(truncate(path.c_str(), 100 * 1000) == 0 ? 0 : 1);
        while (dos::TMappedFile::BreaksSeen() == breaks) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } else if (child > 0 && leftAt < 0 && !r.Mapped()) {
        leftAt = before;
      }
    });
    if (child > 0 && leftAt < 0) leftAt = static_cast<std::int64_t>(seen.size());  // left at the end
  }
  dos::FileClose(h);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(std::filesystem::file_size(path), 100u * 1000u);
  // The map was left at the first window's end after the break; what it gave was the file's.
  ASSERT_GT(leftAt, 300 * 1024);
  EXPECT_LE(leftAt, 300 * 1024 + 64 * 1024 + 4096);
  ASSERT_GE(static_cast<std::int64_t>(seen.size()), leftAt);
  EXPECT_TRUE(seen.compare(0, static_cast<std::size_t>(leftAt), bytes, 0, static_cast<std::size_t>(leftAt)) == 0);
  // What was read after it raced the cut, as any read does; the scan ended without a fault.
  EXPECT_LE(seen.size(), bytes.size());
}

}  // namespace
}  // namespace tolvane::test
