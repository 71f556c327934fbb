// The log read from its file a piece at a time gives the same lines and entries as the whole text,
// also where a line end, a long line or an entry's next head line falls on a piece boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogText.h"
#include "platform/DosFs.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "undo/LogEntry.h"
#include "undo/LogStream.h"

namespace tolvane {
namespace {

using test::Entry;
using test::Ramp;

// Entries of every kind, and a line end that falls on each side of the 64 KB piece boundary.
std::string BigLog(std::size_t pad) {
  std::string log(pad, '\r');  // blank lines shift everything after them
  int k = 0;
  while (log.size() < 200 * 1024) {
    const std::string path = "C:\\T\\F" + std::to_string(k) + ".EXE";
    if (k % 3 == 0)
      log += Entry(path, k, Ramp(80, k));
    else
      log += Entry(path, k, Ramp(80, k), Ramp(33, k) + "\x01");
    if (k % 7 == 0) log += "Find In C:\\T\\CUT.EXE at 1, (R)\r\n2D 6C\r\n";  // cut short by a kill
    if (k % 11 == 0)
      log += "Find In C:\\T\\L.EXE at 2, (R)\r\n" + std::string(300, 'A') + "\r\n\r\n";  // too long a line
    ++k;
  }
  return log + "\x1A" + Entry("C:\\T\\AFTER.EXE", 0, Ramp(4), Ramp(2));
}

struct TRead {
  std::string path;
  TFindRec record;
  bool operator==(const TRead& o) const {
    return path == o.path && record.HasRepl == o.record.HasRepl && record.FilePos == o.record.FilePos &&
           record.OldBytes == o.record.OldBytes && record.NewBytes == o.record.NewBytes;
  }
};

template <typename Reader>
std::vector<TRead> ReadAll(Reader& log) {
  std::vector<TRead> entries;
  TFindRec record;
  while (std::optional<std::string> path = ReadLogEntry(log, record, "C:\\LOG")) entries.push_back({*path, record});
  return entries;
}

TEST(LogStream, GivesTheSameEntriesAsTheWholeText) {
  test::TRecordingHost host;
  THostGuard guard(host);
  test::TTempDir folder;
  for (const std::size_t pad : {0u, 1u, 2u, 47u, 48u, 49u, 250u}) {
    const std::string log = BigLog(pad);
    const std::string file = folder.Write("LOG", log).string();
    TextLineReader whole(log);
    const std::vector<TRead> expected = ReadAll(whole);
    const dos::THandle handle = dos::FileOpen("Z:" + file, dos::TOpenMode::Read);
    ASSERT_NE(handle, dos::kNoHandle);
    TLogStream stream(handle);
    const std::vector<TRead> streamed = ReadAll(stream);
    dos::FileClose(handle);
    EXPECT_FALSE(stream.Failed());
    ASSERT_GT(expected.size(), 300u);
    EXPECT_TRUE(streamed == expected) << "pad " << pad << ": " << streamed.size() << " of " << expected.size();
  }
}

TEST(LogStream, AnEntryReadAgainAtItsOffsetInSmallPiecesIsTheSame) {
  // As Undo reads each file's entries again: a fresh reader of small pieces, sent to where the
  // whole read found the entry, wherever the file stood before.
  test::TRecordingHost host;
  THostGuard guard(host);
  test::TTempDir folder;
  const std::string file = folder.Write("LOG", BigLog(3)).string();
  const dos::THandle handle = dos::FileOpen("Z:" + file, dos::TOpenMode::Read);
  ASSERT_NE(handle, dos::kNoHandle);
  std::vector<std::uint64_t> starts;
  std::vector<TRead> whole;
  {
    TLogStream stream(handle);
    TFindRec record;
    for (;;) {
      const std::uint64_t start = stream.Mark();
      const std::optional<std::string> path = ReadLogEntry(stream, record, "C:\\LOG");
      if (!path) break;
      starts.push_back(start);
      whole.push_back({*path, record});
    }
  }
  ASSERT_GT(whole.size(), 300u);
  for (const std::int64_t piece : {std::int64_t{64}, std::int64_t{4096}}) {
    TLogStream again(handle, piece);
    // Backwards, so that every read moves somewhere the last piece does not hold.
    for (std::size_t i = whole.size(); i-- > 0;) {
      again.Reset(starts[i]);
      TFindRec record;
      const std::optional<std::string> path = ReadLogEntry(again, record, "C:\\LOG", false);
      ASSERT_TRUE(path.has_value()) << i;
      EXPECT_TRUE((TRead{*path, record}) == whole[i]) << "piece " << piece << ", entry " << i;
    }
  }
  dos::FileClose(handle);
}

}  // namespace
}  // namespace tolvane
