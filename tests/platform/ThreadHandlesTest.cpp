// A thread with a handle table of its own: it neither sees nor disturbs the handles and locks of
// the others, and its own handles are its alone.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <future>
#include <thread>

#include "DosFixture.h"
#include "platform/FileHandle.h"
#include "platform/ThreadHandles.h"

namespace tolvane::test {
namespace {

using ThreadHandlesTest = DosFixture;

std::string ReadAll(dos::THandle h) {
  char buffer[16] = {};
  const std::int64_t got = dos::FileRead(h, buffer, sizeof buffer);
  return got < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(got));
}

ino_t InodeOf(const std::string& host) {
  struct stat st {};
  EXPECT_EQ(stat(host.c_str(), &st), 0);
  return st.st_ino;
}

TEST_F(ThreadHandlesTest, OwnTableKeepsHandlesAndLocksApart) {
  drive.Write("a.bin", "aaa");
  drive.Write("b.bin", "bbb");
  dos::TFile held(dos::FileOpen("C:\\A.BIN", dos::TOpenMode::Read));
  ASSERT_TRUE(held);
  ASSERT_TRUE(dos::FileTryLock(held.Get(), dos::TLockMode::Exclusive));

  struct TSeen {
    bool own = false;
    bool heldVisible = true;
    dos::THandle handle = dos::kNoHandle;
    std::string read;
  };
  std::promise<TSeen> seen;
  std::promise<void> checked;
  std::thread thread([&] {
    TSeen result;
    result.own = dos::UseOwnHandleTable();
    result.heldVisible = fcntl(held.Get(), F_GETFD) != -1 || errno != EBADF;
    result.handle = dos::FileOpen("C:\\B.BIN", dos::TOpenMode::Read);
    if (result.handle != dos::kNoHandle) result.read = ReadAll(result.handle);
    const dos::THandle own = result.handle;
    seen.set_value(result);
    checked.get_future().wait();  // open until the other side has looked at its number
    dos::FileClose(own);
  });
  const TSeen result = seen.get_future().get();
  if (!result.own) {
    checked.set_value();
    thread.join();
    GTEST_SKIP() << "this system gives no thread a handle table of its own";
  }
  EXPECT_FALSE(result.heldVisible);
  EXPECT_EQ(result.read, "bbb");
  // The thread's handle number means nothing here, or another file.
  struct stat st {};
  EXPECT_TRUE(fstat(result.handle, &st) != 0 || st.st_ino != InodeOf(Host("b.bin")));
  checked.set_value();
  thread.join();

  // The thread's copies went, this side's handle and its lock stayed.
  EXPECT_EQ(ReadAll(held.Get()), "aaa");
  dos::TFile other(dos::FileOpen("C:\\A.BIN", dos::TOpenMode::Read));
  ASSERT_TRUE(other);
  EXPECT_FALSE(dos::FileTryLock(other.Get(), dos::TLockMode::Exclusive));
}

}  // namespace
}  // namespace tolvane::test
