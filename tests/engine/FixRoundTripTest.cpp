// Fix with "Yes all", then Undo, over random files and random patterns: every file comes back
// byte for byte, with its mode and time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/EngineDrive.h"
#include "support/FileStamp.h"
#include "text/Errors.h"
#include "undo/UndoCommand.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// MakePattern builds both members together, so the bytes MakeFile plants are the ones the entry in
// the pattern file searches for.
struct TRandomPattern {
  std::string bytes;  // what the match record finds
  std::string text;   // its entry in the pattern file
};

// The parameter is unsigned so that a negative char still gives two digits: '\xE9' becomes E9. The
// buffer holds those two digits and the terminating null.
std::string Hex(unsigned char byte) {
  char pair[3];
  std::snprintf(pair, sizeof pair, "%02X", byte);
  return pair;
}

class FixRoundTripTest : public test::EngineDrive {
 protected:
  // A match record of 3 to 12 plain bytes, its scheme its first two bytes; the replacement keeps
  // or changes each byte at random.
  TRandomPattern MakePattern(int number) {
    TRandomPattern pattern;
    const int length = Between(3, 12);
    std::string match, repl;
    for (int i = 0; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(Between(0, 255));
      pattern.bytes += static_cast<char>(byte);
      match += Hex(byte) + " ";
      // One position in three keeps its byte. A random replacement byte may also equal the
      // original, so a hit need not change the file.
      repl += Between(0, 2) == 0 ? std::string("?? ") : Hex(static_cast<unsigned char>(Between(0, 255))) + " ";
    }
    const std::string name = "R" + std::to_string(number);
    pattern.text = "@ S" + std::to_string(number) + "\r\n" + Hex(pattern.bytes[0]) + " " + Hex(pattern.bytes[1]) +
                   "\r\n# " + name + " " + std::to_string(number) + "\r\n" + match + "\r\n" + repl + "\r\n";
    return pattern;
  }

  // Random bytes with instances of the patterns planted at random places (some across block
  // boundaries, some at the very end).
  std::string MakeFile(const std::vector<TRandomPattern>& patterns) {
    const std::size_t size = static_cast<std::size_t>(Between(8, 6000));
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(Between(0, 255));
    const int planted = Between(0, 8);
    for (int i = 0; i < planted; ++i) {
      const std::string& piece =
          patterns[static_cast<std::size_t>(Between(0, static_cast<int>(patterns.size()) - 1))].bytes;
      // A file can be as short as 8 bytes and a pattern as long as 12. Without this check the
      // unsigned subtraction below would wrap.
      if (piece.size() > size) continue;
      std::size_t at = static_cast<std::size_t>(Between(0, static_cast<int>(size - piece.size())));
      // The first piece ends exactly on the file's last byte.
      if (i == 0) at = size - piece.size();
      // The second piece straddles offset 1024 if it fits: 12 bytes start at 1018 and end at 1029.
      // Later pieces may overwrite earlier ones.
      if (i == 1 && size > 1024 + piece.size()) at = 1024 - piece.size() / 2;
      bytes.replace(at, piece.size(), piece);
    }
    return bytes;
  }

  // Both ends are included, and low must not exceed high. Every random choice draws from the one
  // generator, so adding or reordering calls changes all that follows for a seed.
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  std::mt19937 random;
};

TEST_F(FixRoundTripTest, FixThenUndoGivesEveryFileBack) {
  const mode_t modes[] = {0644, 0444, 0755, 0600};
  const char* const folders[] = {"APPS/", "APPS/SUB/", "APPS/SUB/DEEP/"};
  int fixedRuns = 0;
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    random.seed(seed);
    // Files, backups and the log of the previous seed must not carry over into this round.
    fs::remove_all(HostPath("APPS"));
    fs::remove(HostPath("TOLVANE/RVXFind.Log"));

    std::vector<TRandomPattern> patterns;
    std::string patternFile;
    const int count = Between(1, 6);
    for (int i = 0; i < count; ++i) {
      patterns.push_back(MakePattern(i + 1));
      patternFile += patterns.back().text;
    }
    File("TOLVANE/Pattern.RVX", patternFile);

    struct TOriginal {
      std::string relative;
      std::string bytes;
      mode_t mode;
      timespec time;
    };
    std::vector<TOriginal> originals;
    const int files = Between(1, 6);
    for (int i = 0; i < files; ++i) {
      // The index in the name keeps files apart even when they land in the same folder.
      TOriginal original{std::string(folders[Between(0, 2)]) + "F" + std::to_string(i) + ".EXE",
                         MakeFile(patterns),
                         modes[Between(0, 3)],
                         {800000000 + Between(0, 1000000), Between(0, 999999999)}};
      File(original.relative, original.bytes);
      // Stamped after the contents are written, since writing would set a new modification time.
      ASSERT_NO_FATAL_FAILURE(test::Stamp(HostPath(original.relative), original.mode, original.time));
      originals.push_back(original);
    }

    TMainState state;
    SetDefaults(state);
    state.EditDir = "C:\\APPS";
    state.BackUpIf = Between(0, 1) == 1;
    host.fixAnswers = {TFixAnswer::YesAll};
    ASSERT_NO_THROW(RunSearchCommand(state, TSearchCommand::Fix));
    bool changed = false;
    // Compared before Undo runs, because afterwards a round that fixed nothing would look the same
    // as one that was restored.
    for (const TOriginal& original : originals) changed |= Read(original.relative) != original.bytes;
    // Counts rounds, not files. Up to 5 of the 25 may change nothing, for instance when no piece
    // was planted.
    fixedRuns += changed ? 1 : 0;

    ASSERT_NO_THROW(RunUndoCommand(state));
    for (const TOriginal& original : originals) {
      SCOPED_TRACE(original.relative);
      EXPECT_EQ(Read(original.relative), original.bytes);
      struct stat st {};
      ASSERT_EQ(stat(HostPath(original.relative).c_str(), &st), 0);
      // The mask drops the file type bits and leaves the permission bits that were stamped.
      EXPECT_EQ(st.st_mode & 07777, original.mode);
      EXPECT_EQ(st.st_mtim.tv_sec, original.time.tv_sec);
      EXPECT_EQ(st.st_mtim.tv_nsec, original.time.tv_nsec);
    }
  }
  // The round trips must have had something to undo.
  EXPECT_GE(fixedRuns, 20);
}

}  // namespace
}  // namespace tolvane
