// Rewriting pattern sources into pattern files: layout, normalised texts, filler, read-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <tuple>

#include "PatternFileFixture.h"
#include "PatternTestUtil.h"
#include "engine/RewriteCommand.h"
#include "patterns/PatternFile.h"
#include "patterns/Rewrite.h"
#include "text/Errors.h"
#include "text/TextFile.h"

namespace tolvane::test {
namespace {

using RewriteTest = PatternFileFixture;

// Drops the letters G to Z in both cases. A to F stay, as they are hex digits: "12GK3C" gives
// "123C".
std::string StripFiller(std::string_view line) {
  std::string out;
  for (char c : line)
    if (!((c >= 'G' && c <= 'Z') || (c >= 'g' && c <= 'z'))) out += c;
  return out;
}

// The written file's lines with filler taken out; checks the line ends on the way.
std::vector<std::string> WrittenLines(const std::string& contents) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < contents.size()) {
    const std::size_t end = contents.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    // EXPECT_NE does not stop the function, and going on with npos would wrap the position round
    // to 1 and read the contents again.
    if (end == std::string::npos) break;
    const std::string line = contents.substr(at, end - at);
    EXPECT_LE(line.size(), 255u);
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // Header lines are kept whole, so a filler letter in one would show up as a difference.
    lines.push_back(line.front() == '#' || line.front() == '@' || line.front() == '^' ? line : StripFiller(line));
    at = end + 2;
  }
  return lines;
}

const std::string kWorkedSource =
    CrLf({"; sample patterns", "@ S1", "3C 5A", "", "# F_1 7", "12 3C 5A %1", "12 3C 5B %1", "^ X1", "12 3C 5A 00 77"});

TEST_F(RewriteTest, WorkedExampleIsWrittenRenumberedAndNormalised) {
  TRVXSeek seek;
  LoadPatterns(seek, WritePatternFile("P.SAV", kWorkedSource));
  WritePatterns(seek, "C:\\TOLVANE\\P.RVX");
  EXPECT_EQ(WrittenLines(ReadProgramFile("P.RVX")),
            (std::vector<std::string>{"@ 0", "3C5A", "# F_0", "123C5A%1", "123C5B%1", "^ 0", "123C5A0077"}));

  // A second, empty TRVXSeek shows that the file alone carries the patterns. The name F_1 and
  // number 7 are gone after the round trip, while the elements are the same.
  TRVXSeek back;
  LoadPatterns(back, "C:\\TOLVANE\\P.RVX");
  const TMMatch& f = *back.MatchList[0];
  EXPECT_EQ(f.Name, "F_0");
  EXPECT_EQ(f.Number, 0);
  EXPECT_EQ(DescribeMatch(f), "b12 b3C b5A v01");
  EXPECT_EQ(DescribeRepl(f), "b12 b3C b5B v01");
  EXPECT_EQ(back.SchemeList[0]->Name, "0");
  EXPECT_EQ(back.ExcludeList[0]->Name, "0");
}

struct TTextCase {
  const char* match;
  const char* repl;
  const char* matchText;
  const char* replText;
};

class NormalisedTexts : public ::testing::TestWithParam<TTextCase> {};

TEST_P(NormalisedTexts, WriteOneNotation) {
  const TTextCase& c = GetParam();
  const TMMatch r = Compile(c.match, c.repl, true);
  EXPECT_EQ(MatchToText(r), c.matchText) << c.match;
  EXPECT_EQ(ReplToText(r), c.replText) << c.repl;
}

INSTANTIATE_TEST_SUITE_P(Texts, NormalisedTexts,
                         ::testing::Values(TTextCase{"12 34 ?? [56 78] %1 %1 9A", "12 34 ?? 00", "1234??[5678]%1%19A",
                                                     "1234??00??????"},
                                           TTextCase{"a 0b ? c ; comment", "1 ? %a", "0A0B??0C", "01??%A??"},
                                           TTextCase{"%A *5 [1 2][3] ff", "", "%A*50[010203FF]", "????"},
                                           TTextCase{"[12 ?? 34] 56", "", "[12]??[34]56", "??????"},
                                           TTextCase{"%F *FF", "%f %b", "%F*FF", "%F%B"}, TTextCase{"", "12", "", ""},
                                           TTextCase{"]]", "", "", "????"}));

TEST(ByteToHexText, TwoUpperCaseDigits) {
  EXPECT_EQ(ByteToHex(0x00), "00");
  EXPECT_EQ(ByteToHex(0x0A), "0A");
  EXPECT_EQ(ByteToHex(0xAB), "AB");
  EXPECT_EQ(ByteToHex(0xF0), "F0");
}

TEST(AddFillerText, AddsZeroToTwoLettersAfterEachCharacterAndStaysWithin255) {
  // Starting from a fixed random state makes the lines repeatable, so the counts expected below
  // cannot fail by chance.
  ResetFillerRandom();
  const std::string text = "123C5A%1??[5678]*04";
  int counts[3] = {0, 0, 0};
  for (int round = 0; round < 50; ++round) {
    const std::string line = AddFiller(text);
    EXPECT_EQ(StripFiller(line), text);
    std::size_t i = 0;
    // Works because the text itself holds no letter from G to Z: one character is passed, then the
    // letters after it are counted.
    while (i < line.size()) {
      ++i;  // a character of the text
      int letters = 0;
      while (i < line.size() && line[i] >= 'G' && line[i] <= 'Z') ++letters, ++i;
      ASSERT_LE(letters, 2);
      ++counts[letters];
    }
  }
  EXPECT_GT(counts[0], 0);
  EXPECT_GT(counts[1], 0);
  EXPECT_GT(counts[2], 0);

  // 250 characters leave room for 5 letters, and 255 leave none, so that text must come back
  // unchanged.
  const std::string full(250, '1');
  const std::string line = AddFiller(full);
  EXPECT_LE(line.size(), 255u);
  EXPECT_EQ(StripFiller(line), full);
  EXPECT_EQ(AddFiller(std::string(255, '2')), std::string(255, '2'));
}

// Records as comparable tuples; match and exclusion lists compared without their order, which
// the sort on reading may change for equal lengths.
using TRecordKey = std::tuple<int, std::string, std::string, std::string, std::string, unsigned>;

// Names and numbers are left out of the key, since writing renumbers the headers and the
// comparison would fail on them.
std::vector<TRecordKey> Keys(const TMatchList& list, bool sorted) {
  std::vector<TRecordKey> keys;
  for (const auto& r : list)
    keys.emplace_back(r->MatchLen, r->MatchBytes, r->MatchKinds, r->ReplBytes, r->ReplKinds, r->SchemeMask);
  if (sorted) std::sort(keys.begin(), keys.end());
  return keys;
}

void ExpectSamePatternSet(const TRVXSeek& a, const TRVXSeek& b) {
  EXPECT_EQ(Keys(a.SchemeList, false), Keys(b.SchemeList, false));
  EXPECT_EQ(Keys(a.MatchList, true), Keys(b.MatchList, true));
  EXPECT_EQ(Keys(a.ExcludeList, true), Keys(b.ExcludeList, true));
  EXPECT_EQ(a.MaxMatchLen, b.MaxMatchLen);
}

// Random well-formed sources, written in a loose hand notation: lower case, single digits,
// filler, comments.
class TSourceGenerator {
 public:
  explicit TSourceGenerator(unsigned seed) : rng_(seed) {}

  // The space after a lone digit is needed: "7" directly followed by "3C" would be read as 73 and
  // 0C.
  std::string Byte() {
    const int b = Below(256);
    static const char* const digits[2] = {"0123456789ABCDEF", "0123456789abcdef"};
    const char* d = digits[Below(2)];
    if (b < 16 && Below(2)) return std::string(1, d[b]) + " ";  // a lone digit and its separator
    return std::string{d[b >> 4], d[b & 15]};
  }

  std::string Element(bool replacement) {
    // A replacement draws from the first three cases only: byte, any byte and variable. Groups and
    // gaps belong to match strings.
    switch (Below(replacement ? 3 : 6)) {
      case 0: return Byte();
      case 1: return Below(2) ? "??" : "? ";
      case 2: return std::string("%") + "0123456789AbCdEf"[Below(16)];
      case 3: return Byte();
      case 4: {
        std::string group = "[";
        // The added space keeps "]" away from a lone digit, which would otherwise take it as its
        // separator and leave the group open.
        for (int n = 1 + Below(3); n > 0; --n) group += Byte() + " ";
        return group + "]";
      }
      default: return "*" + ByteToHex(static_cast<std::uint8_t>(Below(6)));
    }
  }

  // A match string that holds the scheme's bytes somewhere and starts with no gap.
  std::string MatchString(const std::string& schemeBytes, int* positions) {
    std::string text = Below(2) ? "" : "K";
    const int count = 1 + Below(8);
    // The scheme's bytes must be in the string, as the loader rejects a match record that contains
    // no scheme.
    const int schemeAt = Below(count);
    bool previousGroup = false;
    *positions = 0;
    for (int i = 0; i < count; ++i) {
      if (i == schemeAt) {
        text += schemeBytes + " ";
        *positions += 2;
      }
      std::string e = Element(false);
      if (i == 0 && e.front() == '*') e = "00";  // a line starting with "*" is a comment
      // Groups side by side would merge into one run (not well-formed): keep them apart.
      if (e.front() == '[' && previousGroup) e = "??";
      // Scheme bytes placed before the next element already keep two groups apart, so the flag is
      // cleared in that case.
      previousGroup = e.front() == '[' && i + 1 != schemeAt;
      text += e + (Below(3) ? " " : "Q");
      // A group counts as one position however many bytes it lists, and so does a gap. The total
      // tells Replacement how many elements are needed.
      ++*positions;
    }
    return text + (Below(3) ? "" : " ; note");
  }

  std::string Replacement(int positions) {
    std::string text;
    // Draws 0 to positions + 2 elements, so some replacements are too short and get filled up, and
    // others are too long and get cut.
    for (int i = 0, n = Below(positions + 3); i < n; ++i) text += Element(true) + " ";
    return text;
  }

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

// The same seed gives the same text, so a failing seed can be run again. There are four schemes, 1
// to 12 match records and 0 to 3 exclusions.
std::string GeneratedSource(unsigned seed) {
  TSourceGenerator gen(seed);
  const std::vector<std::string> schemes = {"3C 5A", "cd 21", "B4 2A", "6C 07"};
  std::string text = "; generated\r\n";
  for (std::size_t j = 0; j < schemes.size(); ++j) text += CrLf({"@ S" + std::to_string(j), schemes[j]});
  for (int i = 0, n = 1 + gen.Below(12); i < n; ++i) {
    int positions = 0;
    const std::string match = gen.MatchString(schemes[gen.Below(4)], &positions);
    // The "x" adds no element but keeps the replacement line from being empty when none was drawn.
    // The braces are evaluated from left to right, which fixes the order of the random draws.
    text += CrLf(
        {"# REC" + std::to_string(i) + " " + std::to_string(gen.Below(100)), match, gen.Replacement(positions) + "x"});
  }
  for (int i = 0, n = gen.Below(4); i < n; ++i) {
    int positions = 0;
    text += CrLf({"^ X" + std::to_string(i), gen.MatchString(schemes[gen.Below(4)], &positions)});
  }
  return text;
}

TEST_F(RewriteTest, GeneratedSourcesReadBackAsTheSamePatternSet) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TRVXSeek source;
    LoadPatterns(source, WritePatternFile("G.SAV", GeneratedSource(seed)));
    WritePatterns(source, "C:\\TOLVANE\\G.RVX");
    const std::vector<std::string> lines = WrittenLines(ReadProgramFile("G.RVX"));
    TRVXSeek back;
    ASSERT_NO_THROW(LoadPatterns(back, "C:\\TOLVANE\\G.RVX"));
    ExpectSamePatternSet(source, back);
    // Headers renumbered in list order; texts only upper-case digits, "??", "%", "[", "]", "*".
    std::size_t line = 0;
    // Walks the file in its written order: schemes and exclusions take two lines each, match
    // records three.
    for (std::size_t j = 0; j < back.SchemeList.size(); ++j, line += 2)
      EXPECT_EQ(lines[line], "@ " + std::to_string(j));
    for (std::size_t j = 0; j < back.MatchList.size(); ++j, line += 3) {
      EXPECT_EQ(lines[line], "# F_" + std::to_string(j));
      // The texts are compared with source, not back, because the file follows the source's list
      // order and loading may reorder records of equal length.
      EXPECT_EQ(lines[line + 1], MatchToText(*source.MatchList[j]));
      EXPECT_EQ(lines[line + 2], ReplToText(*source.MatchList[j]));
    }
    for (std::size_t j = 0; j < back.ExcludeList.size(); ++j, line += 2)
      EXPECT_EQ(lines[line], "^ " + std::to_string(j));
    // Fails if the file holds lines beyond those the lists account for.
    EXPECT_EQ(line, lines.size());
    for (const auto& r : back.MatchList) EXPECT_EQ(r->Number, 0);
  }
}

TEST_F(RewriteTest, RecordsWithoutTextAndGapFirstRecordsReadBackTheSame) {
  // A line starting with "*" is a comment, so the letter or comma before the gap is what makes
  // these lines pattern text. The written file has to protect such gaps as well.
  const std::string source = CrLf({"@ POSITIONS", "]]",                        // positions, no elements
                                   "@ NOTHING", "xyz",                         // nothing at all
                                   "@ S", "3C", "# UNCLOSED", "[3C 5A", "12",  // MatchLen 0, elements
                                   "# GAPFIRST", "G*05 3C", "??", "^ GAPX", ",*02 3C 01", "^ EMPTYX", "   "});
  TRVXSeek seek;
  LoadPatterns(seek, WritePatternFile("E.SAV", source));
  WritePatterns(seek, "C:\\TOLVANE\\E.RVX");
  TRVXSeek back;
  ASSERT_NO_THROW(LoadPatterns(back, "C:\\TOLVANE\\E.RVX"));
  ExpectSamePatternSet(seek, back);
  // "]]" and "xyz" both have an empty normalised text, yet they must read back as records of
  // length 2 and 0, so the written line needs more than that text.
  ASSERT_EQ(back.SchemeList.size(), 3u);
  EXPECT_EQ(back.SchemeList[0]->MatchLen, 2);
  EXPECT_EQ(back.SchemeList[1]->MatchLen, 0);
  EXPECT_EQ(back.ExcludeList.size(), 2u);
}

TEST_F(RewriteTest, TextTooLongToWriteIsRefusedAndTheOldFileKept) {
  std::string longMatch = "1";
  for (int i = 0; i < 127; ++i) longMatch += " 1";  // 128 bytes: 256 characters when normalised
  // 255 characters are as many as the parser reads, so the source still loads whole. Writing each
  // byte with two digits gives 2 * 128 = 256, one more than a line may hold.
  ASSERT_EQ(longMatch.size(), 255u);
  TRVXSeek seek;
  LoadPatterns(seek, WritePatternFile("L.SAV", CrLf({"@ S", "01", "# LONG", longMatch, "??"})));
  ASSERT_EQ(seek.MatchList[0]->MatchLen, 128);
  // An existing file is put in place first, so that a refusal coming after the target was opened
  // for writing would show.
  WritePatternFile("L.RVX", "old contents");
  try {
    WritePatterns(seek, "C:\\TOLVANE\\L.RVX");
    ADD_FAILURE() << "no error";
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message(), "Pattern LONG is too long to be written (256 characters)");
  }
  EXPECT_EQ(ReadProgramFile("L.RVX"), "old contents");
}

TEST_F(RewriteTest, FailedWriteKeepsTheOldFile) {
  TRVXSeek seek;
  LoadPatterns(seek, WritePatternFile("P.SAV", kWorkedSource));
  WritePatternFile("P.RVX", "old contents");
  // Set after the source is loaded and the old file is in place, so that the fault meets
  // WritePatterns and not the preparation.
  dos::InjectFault(dos::TFaultOp::Write, 1, ENOSPC);
  EXPECT_THROW(WritePatterns(seek, "C:\\TOLVANE\\P.RVX"), EInOutError);
  EXPECT_EQ(ReadProgramFile("P.RVX"), "old contents");
  EXPECT_FALSE(dos::FileExists("C:\\TOLVANE\\P.RVX.$$$"));
}

TEST_F(RewriteTest, FirstRewriteAfterAStartAlwaysGivesTheSameFile) {
  TRVXSeek seek;
  LoadPatterns(seek, WritePatternFile("P.SAV", GeneratedSource(7)));
  ResetFillerRandom();
  WritePatterns(seek, "C:\\TOLVANE\\A.RVX");
  // Without a reset the filler goes on from where A.RVX left it, so B.RVX differs although the
  // patterns are equal. After the second reset C.RVX repeats A.RVX.
  WritePatterns(seek, "C:\\TOLVANE\\B.RVX");
  ResetFillerRandom();
  WritePatterns(seek, "C:\\TOLVANE\\C.RVX");
  EXPECT_NE(ReadProgramFile("A.RVX"), ReadProgramFile("B.RVX"));
  EXPECT_EQ(ReadProgramFile("A.RVX"), ReadProgramFile("C.RVX"));
}

TEST_F(RewriteTest, ReWritePatternDoesBothFilesInTheHomeDirectory) {
  WritePatternFile("Pattern.Sav", kWorkedSource);
  WritePatternFile("Search.Sav", CrLf({"@ S", "cd 21", "# DEEP", "cd 21 ?", "??", "# OTHER", "CD 21 b4", "??"}));
  TRVXSeek* slot = nullptr;
  ReWritePattern("C:\\TOLVANE", slot);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(WrittenLines(ReadProgramFile("Pattern.RVX"))[2], "# F_0");
  // Both match records have length 3, and sorting puts the second one first. OTHER therefore
  // becomes F_0 and DEEP becomes F_1.
  EXPECT_EQ(WrittenLines(ReadProgramFile("Search.RVX")),
            (std::vector<std::string>{"@ 0", "CD21", "# F_0", "CD21B4", "??????", "# F_1", "CD21??", "??????"}));
  // Each file reports two lines, with Pattern before Search. The count is that of the match
  // records.
  EXPECT_EQ(host.status, (std::vector<std::string>{"Creating Patterns ...", "There are 1 kinds of pattern",
                                                   "Creating Patterns ...", "There are 2 kinds of pattern"}));
}

TEST_F(RewriteTest, ReWritePatternStopsAtTheFirstMissingSource) {
  TRVXSeek* slot = nullptr;
  // Only the second source exists here, yet neither file may be written, because the missing first
  // one ends the run.
  WritePatternFile("Search.Sav", kWorkedSource);
  try {
    ReWritePattern("C:\\TOLVANE", slot);
    ADD_FAILURE() << "no error";
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message(), "Error! Pattern File \"C:\\TOLVANE\\Pattern.Sav\" was not found.");
  }
  EXPECT_EQ(slot, nullptr);
  EXPECT_FALSE(dos::FileExists("C:\\TOLVANE\\Pattern.RVX"));
  EXPECT_FALSE(dos::FileExists("C:\\TOLVANE\\Search.RVX"));

  // Now the sources are the other way round. Pattern.RVX is written before Search.Sav is missed,
  // and it stays although the call throws. The checks above showed that it did not exist until
  // then.
  dos::DeleteFile("C:\\TOLVANE\\Search.Sav");
  WritePatternFile("Pattern.Sav", kWorkedSource);
  EXPECT_THROW(ReWritePattern("C:\\TOLVANE", slot), TUserException);
  EXPECT_TRUE(dos::FileExists("C:\\TOLVANE\\Pattern.RVX"));
  EXPECT_FALSE(dos::FileExists("C:\\TOLVANE\\Search.RVX"));
}

// What a rewrite makes of sources with other line ends, or with nothing to write: a source that
// would lose patterns is refused, and both pattern files stay as they were.
struct TSourceCase {
  const char* label;
  std::string source;
  const char* message;  // empty: written
};

class RewriteSources : public RewriteTest, public ::testing::WithParamInterface<TSourceCase> {};

const std::string kTwoRecords = CrLf({"; two records", "@ S", "3C", "# F", "3C 01", "??", "# G", "3C 02 03", "??"});

std::string WithLineEnd(std::string text, std::string_view end) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t cr = text.find("\r\n", at);
    out += text.substr(at, cr - at);
    out += end;
    at = cr + 2;
  }
  return out;
}

TEST_P(RewriteSources, WriteWhatReadsBackOrKeepBothFiles) {
  const TSourceCase& c = GetParam();
  const std::string oldFix = CrLf({"@ 0", "B0", "# F_0", "B0 01", "??"});
  const std::string oldDeep = CrLf({"@ 0", "CD 21", "# F_0", "CD 21 B4", "??"});
  WritePatternFile("Pattern.RVX", oldFix);
  WritePatternFile("Search.RVX", oldDeep);
  WritePatternFile("Pattern.Sav", c.source);
  WritePatternFile("Search.Sav", kTwoRecords);
  TRVXSeek* slot = nullptr;
  if (std::string(c.message).empty()) {
    ReWritePattern("C:\\TOLVANE", slot);
    TRVXSeek back;
    EXPECT_EQ(LoadPatterns(back, "C:\\TOLVANE\\Pattern.RVX"), 2);
    EXPECT_EQ(back.SchemeList.size(), 1u);
    EXPECT_NE(ReadProgramFile("Search.RVX"), oldDeep);
    return;
  }
  try {
    ReWritePattern("C:\\TOLVANE", slot);
    ADD_FAILURE() << "no error";
  } catch (const TUserException& e) {
    EXPECT_EQ(e.Message(), c.message);
  }
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(ReadProgramFile("Pattern.RVX"), oldFix);
  EXPECT_EQ(ReadProgramFile("Search.RVX"), oldDeep);  // the second step never ran
  EXPECT_FALSE(dos::FileExists("C:\\TOLVANE\\Pattern.RVX.$$$"));
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, RewriteSources,
    ::testing::Values(
        TSourceCase{"CR LF", kTwoRecords, ""}, TSourceCase{"CR alone", WithLineEnd(kTwoRecords, "\r"), ""},
        TSourceCase{"LF alone", WithLineEnd(kTwoRecords, "\n"),
                    "Pattern File \"C:\\TOLVANE\\Pattern.Sav\" line 1 ends with LF alone: the lines of a pattern "
                    "file end with CR LF"},
        TSourceCase{"LF alone from the fifth line on",
                    CrLf({"; two records", "@ S", "3C", "# F"}) + "3C 01\n??\n# G\n3C 02 03\n??\n",
                    "Pattern File \"C:\\TOLVANE\\Pattern.Sav\" line 5 ends with LF alone: the lines of a pattern "
                    "file end with CR LF"},
        TSourceCase{"empty", "",
                    "Pattern File \"C:\\TOLVANE\\Pattern.Sav\" holds no match record, \"C:\\TOLVANE\\Pattern.RVX\" is "
                    "left as it is"},
        TSourceCase{"only comments", CrLf({"; patterns to come", "", "* later"}),
                    "Pattern File \"C:\\TOLVANE\\Pattern.Sav\" holds no match record, \"C:\\TOLVANE\\Pattern.RVX\" is "
                    "left as it is"},
        TSourceCase{"schemes without match records", CrLf({"@ S", "3C", "^ X", "3C 00"}),
                    "Pattern File \"C:\\TOLVANE\\Pattern.Sav\" holds no match record, \"C:\\TOLVANE\\Pattern.RVX\" is "
                    "left as it is"}),
    [](const auto& info) {
      std::string name;
      for (char ch : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

}  // namespace
}  // namespace tolvane::test
