// Fix with "Yes all" and then Undo, over random files and random patterns: every file comes
// back byte for byte, with its mode and time.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "UndoDrive.h"
#include "engine/Commands.h"
#include "undo/UndoCommand.h"

namespace tolvane {
namespace {

// Seeds run from 1 to this number, and the failing seed is named in the trace. The data comes from
// plain remainders of mt19937, whose sequence the standard fixes, so a seed gives the same files
// with any library.
constexpr int kSeeds = 25;

// Both members have the same length, and byte i of the instance is governed by repl[i].
struct TPattern {
  std::string match;      // bytes
  std::vector<int> repl;  // per byte: -1 keeps it, otherwise the new value
};

std::string HexByte(int value) {
  // Two digits and the closing null fit easily, but only thanks to the mask: where char is signed,
  // F0 arrives as -16 and would print as FFFFFFF0, cut to FFF.
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// Every pattern begins with its own two lead bytes (its scheme record), which no replacement
// writes and the filler never holds, so no fix can make or break another instance.
std::vector<TPattern> RandomPatterns(std::mt19937& random) {
  // One to four patterns, with the lead bytes F0 E5 to F3 E5.
  std::vector<TPattern> patterns(1 + random() % 4);
  for (std::size_t k = 0; k < patterns.size(); ++k) {
    TPattern& p = patterns[k];
    p.match = {static_cast<char>(0xF0 + k), static_cast<char>(0xE5)};
    const int tail = 2 + static_cast<int>(random() % 6);
    // Tail bytes stay below E0, so no lead byte can occur inside a tail.
    for (int i = 0; i < tail; ++i) p.match += static_cast<char>(random() % 0xE0);
    p.repl = {-1, -1};
    bool changed = false;
    for (int i = 0; i < tail; ++i) {
      // Each tail byte changes with an even chance; the last one is forced if none before it did,
      // so that every fix alters its file.
      const bool change = random() % 2 == 0 || (i == tail - 1 && !changed);
      const int old = static_cast<unsigned char>(p.match[2 + i]);
      // Adds 1 to DE hex and wraps at E0, so the result is never the old byte and never reaches
      // the lead bytes. For example, old DF plus 1 wraps to 00.
      p.repl.push_back(change ? (old + 1 + static_cast<int>(random() % 0xDE)) % 0xE0 : -1);
      changed = changed || change;
    }
  }
  return patterns;
}

std::string PatternFile(const std::vector<TPattern>& patterns) {
  std::string text;
  for (std::size_t k = 0; k < patterns.size(); ++k) {
    const TPattern& p = patterns[k];
    // Scheme k and pattern k are written as a pair, and the pattern's heading ends in k to name
    // the scheme record it belongs to.
    text += "@ S" + std::to_string(k) + "\r\n" + HexByte(p.match[0]) + " " + HexByte(p.match[1]) + "\r\n";
    text += "# P" + std::to_string(k) + " " + std::to_string(k) + "\r\n";
    for (const char c : p.match) text += HexByte(static_cast<unsigned char>(c)) + " ";
    text += "\r\n";
    for (const int r : p.repl) text += (r < 0 ? std::string("??") : HexByte(r)) + " ";
    text += "\r\n";
  }
  return text;
}

// Filler below 0xE0 with instances at gaps of at least 90 bytes.
std::string RandomFile(std::mt19937& random, const std::vector<TPattern>& patterns) {
  std::string bytes;
  const int size = 8 + static_cast<int>(random() % 6000);
  // The size is a lower limit: each round adds whole pieces, so a file can end up several hundred
  // bytes longer.
  while (static_cast<int>(bytes.size()) < size) {
    const int gap = static_cast<int>(random() % 400);
    for (int i = 0; i < gap; ++i) bytes += static_cast<char>(random() % 0xE0);
    // About one round in three adds no instance, so a file may hold none and must then come
    // through both commands untouched.
    if (random() % 3 != 0) bytes += patterns[random() % patterns.size()].match;
    for (int i = 0; i < 90; ++i) bytes += static_cast<char>(random() % 0xE0);
  }
  return bytes;
}

class RoundTripTest : public test::UndoDrive {};

TEST_F(RoundTripTest, FixThenUndoGivesEveryFileBack) {
  const char* const names[] = {"APPS/A.EXE", "APPS/B.COM", "APPS/SUB/C.DLL", "APPS/SUB/DEEP/D.EXE", "APPS/E.SYS"};
  for (int seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Clears what the last seed left. An old log would mix that seed's entries with the new files.
    std::filesystem::remove_all(HostPath("APPS"));
    std::filesystem::remove(HostPath("TOLVANE/RVXFind.Log"));
    std::mt19937 random(static_cast<unsigned>(seed));
    const std::vector<TPattern> patterns = RandomPatterns(random);
    File("TOLVANE/Pattern.RVX", PatternFile(patterns));
    std::vector<std::string> originals;
    // Two of the modes, 0444 and 0555, are read-only, so both Fix and Undo have to lift the
    // attribute and put it back.
    const mode_t modes[] = {0644, 0444, 0755, 0600, 0555};
    for (std::size_t i = 0; i < std::size(names); ++i) {
      originals.push_back(RandomFile(random, patterns));
      File(names[i], originals.back());
      Stamp(names[i], modes[i], {800000000 + static_cast<long>(i), 1000 * seed});
    }

    TMainState state;
    SetDefaults(state);
    state.EditDir = "C:\\APPS";
    host.fixAnswers = {TFixAnswer::YesAll};
    RunSearchCommand(state, TSearchCommand::Fix);
    int changed = 0;
    // Counted between the two commands, because after the undo no file differs from its original
    // any more.
    for (std::size_t i = 0; i < std::size(names); ++i) changed += Read(names[i]) != originals[i];
    int fixes = 0;
    // Each fixed instance has a line ending in Modified, so this is the number of instances that
    // Undo must report. Requiring more than zero keeps a Fix that did nothing from passing as a
    // perfect round trip.
    for (const std::string& line : host.messages) fixes += line.ends_with(" Modified");
    EXPECT_GT(fixes, 0);

    host.messages.clear();
    RunUndoCommand(state);
    for (std::size_t i = 0; i < std::size(names); ++i) {
      EXPECT_EQ(Read(names[i]), originals[i]) << names[i];
      const struct stat st = Stat(names[i]);
      EXPECT_EQ(st.st_mode & 07777, modes[i]) << names[i];
      EXPECT_EQ(st.st_mtim.tv_sec, 800000000 + static_cast<long>(i)) << names[i];
      EXPECT_EQ(st.st_mtim.tv_nsec, 1000 * seed) << names[i];
    }
    ASSERT_FALSE(host.messages.empty());
    // The blank before the number matters: without it, an expected 5 would also be found in 15.
    EXPECT_NE(host.messages.back().find(" " + std::to_string(fixes) + " instance(s) undo in " +
                                        std::to_string(changed) + " File(s)"),
              std::string::npos)
        << host.messages.back();
  }
}

}  // namespace
}  // namespace tolvane
