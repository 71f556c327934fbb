// The counting pass's kept files: every path and entry comes back as kept, across the list's
// blocks of files and of text, also after the list was moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CountedList.h"

namespace tolvane::test {
namespace {

// Paths of 1 to 300 characters (longer than a DOS path may be, to cross the text blocks often).
std::string PathOf(std::size_t k) { return "C:\\" + std::string(k % 298, static_cast<char>('A' + k % 26)); }

dos::TFileEntry EntryOf(std::size_t k) {
  dos::TFileEntry entry;
  entry.Name = "IGNORED.EXE";
  entry.Size = static_cast<std::int64_t>(k * 7);
  entry.Time = static_cast<std::uint32_t>(k * 13);
  entry.Attr = static_cast<std::uint8_t>(k % 64);
  entry.HostTime = {static_cast<time_t>(k), static_cast<long>(k * 3)};
  return entry;
}

TEST(CountedListTest, KeepsEveryPathAndEntryThroughBlocksAndMoves) {
  constexpr std::size_t kFiles = 3000;  // about three blocks of files and a dozen of text
  TCountedList list;
  EXPECT_TRUE(list.empty());
  for (std::size_t k = 0; k < kFiles; ++k) list.push_back(PathOf(k), EntryOf(k));
  const TCountedList moved = std::move(list);
  EXPECT_TRUE(list.empty());  // NOLINT: a list moved from is empty
  ASSERT_EQ(moved.size(), kFiles);
  for (std::size_t k = 0; k < kFiles; ++k) {
    const TCountedFile& file = moved[k];
    ASSERT_EQ(file.Path, PathOf(k)) << k;
    EXPECT_TRUE(file.Same(EntryOf(k))) << k;
    EXPECT_EQ(file.Size, EntryOf(k).Size);
  }
}

TEST(CountedListTest, SameComparesSizeTimesAndAttributes) {
  TCountedList list;
  const dos::TFileEntry kept = EntryOf(5);
  list.push_back("C:\\A.EXE", kept);
  std::vector<dos::TFileEntry> changed(5, kept);
  changed[0].Size += 1;
  changed[1].Time += 1;
  changed[2].Attr ^= 1;
  changed[3].HostTime.tv_sec += 1;
  changed[4].HostTime.tv_nsec += 1;
  for (const dos::TFileEntry& entry : changed) EXPECT_FALSE(list[0].Same(entry));
  dos::TFileEntry renamed = kept;
  renamed.Name = "B.EXE";  // the path is the list's; the entry's name is not compared
  EXPECT_TRUE(list[0].Same(renamed));
}

}  // namespace
}  // namespace tolvane::test
