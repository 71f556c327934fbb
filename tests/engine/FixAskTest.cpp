// The fix question: four answers and a closed box, and the "all" answers for the rest of a run.
#include <gtest/gtest.h>

#include "engine/Fix.h"
#include "engine/RVXSeek.h"
#include "support/RecordingHost.h"

namespace tolvane {
namespace {

using test::TRecordingHost;

// Each row pairs one answer with what it must leave behind: fix is what AskFix returns for the
// instance asked about, and the two switches are what seek holds once it has returned.
struct TAnswerCase {
  const char* name;
  TFixAnswer answer;
  bool fix;
  // The switches afterwards: what the next instance of the run gets.
  bool fixIf;
  bool askIf;
};

class AskFixAnswerTest : public ::testing::TestWithParam<TAnswerCase> {};

TEST_P(AskFixAnswerTest, AnswerDecidesThisAndLaterInstances) {
  const TAnswerCase& c = GetParam();
  TRecordingHost host;
  THostGuard guard(host);
  TRVXSeek seek;
  seek.FixIf = true;
  seek.AskIf = true;
  host.fixAnswers = {c.answer};

  EXPECT_EQ(AskFix(R"(C:\APP\PROG.EXE)", 4064, "11 22 33 44 ", seek), c.fix);
  ASSERT_EQ(host.questions.size(), 1u);
  // The text carries the file and the position only; the bytes passed as the third argument do not
  // appear in it.
  EXPECT_EQ(host.questions[0], R"(Problem found in file C:\APP\PROG.EXE at position 4064,Do you want to fix it now?)");
  EXPECT_EQ(seek.FixIf, c.fixIf);
  EXPECT_EQ(seek.AskIf, c.askIf);

  // The next instance: asked again only when no "all" answer was given.
  host.fixAnswers = {TFixAnswer::No};
  const bool next = AskFix(R"(C:\APP\OTHER.EXE)", 0, "", seek);
  // The list still holds the first question, so 2 means the second call asked and 1 means it
  // stayed silent.
  EXPECT_EQ(host.questions.size(), c.askIf ? 2u : 1u);
  // If asked, the second call gets the queued No and returns false. If not, it returns FixIf as
  // the first answer left it: true after YesAll, false after NoAll.
  EXPECT_EQ(next, c.askIf ? false : c.fixIf);
}

INSTANTIATE_TEST_SUITE_P(Answers, AskFixAnswerTest,
                         ::testing::Values(TAnswerCase{"Yes", TFixAnswer::Yes, true, true, true},
                                           TAnswerCase{"No", TFixAnswer::No, false, true, true},
                                           TAnswerCase{"YesAll", TFixAnswer::YesAll, true, true, false},
                                           TAnswerCase{"NoAll", TFixAnswer::NoAll, false, false, false},
                                           TAnswerCase{"Closed", TFixAnswer::Closed, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AskFixTest, WithoutAskIfAnswersFixIfWithoutAsking) {
  TRecordingHost host;
  THostGuard guard(host);
  TRVXSeek seek;
  for (const bool fixIf : {false, true}) {
    // With AskIf off, FixIf alone is the answer, so both of its values are tried.
    seek.AskIf = false;
    seek.FixIf = fixIf;
    EXPECT_EQ(AskFix(R"(C:\A.EXE)", 5, "", seek), fixIf);
  }
  EXPECT_TRUE(host.questions.empty());
}

TEST(AskFixTest, PositionIsShownInFullForLargeFiles) {
  TRecordingHost host;
  THostGuard guard(host);
  TRVXSeek seek;
  seek.AskIf = true;
  // 5,000,000,000 is above 4,294,967,295, the largest unsigned 32-bit value; a position cut to 32
  // bits would be shown as 705032704.
  AskFix(R"(C:\BIG.BIN)", 5'000'000'000LL, "", seek);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], R"(Problem found in file C:\BIG.BIN at position 5000000000,Do you want to fix it now?)");
}

}  // namespace
}  // namespace tolvane
