// tolvane --json through the built program on the demo programs: every line parses as JSON, the
// instances are those of the text output one for one (count, path, window, changed or not), and
// each instance's host path and offset lead to its matched bytes in the file, or after a fix to
// its replacement bytes. fix --dry-run leaves every byte and time of the drive as it was and
// reports the instances the Fix then fixes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProgramDrive.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kPrograms = TOLVANE_PROGRAM_DIR;

// What a text line and a JSON instance both say of an instance.
struct TShown {
  int count = 0;
  std::string path;
  long long position = 0;
  bool changed = false;
  bool operator==(const TShown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TShown& s) {
  return out << s.count << " " << s.path << "," << s.position << (s.changed ? " changed" : "");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The instance lines of a Scan or Fix run's text ("  3 C:\DEMO\X.COM,  32 Modified"), or of Undo's
// ("File "C:\DEMO\X.COM" has been restored at position 12").
std::vector<TShown> TextInstances(const std::string& out) {
  static const std::regex hit(R"(^ *(\d+) (.*),\s*(\d+)( Modified)?$)");
  static const std::regex undo(R"re(^File "(.*)" has been (restored|fixed) at position (\d+)$)re");
  std::vector<TShown> shown;
  std::smatch m;
  for (const std::string& line : Lines(out)) {
    if (std::regex_match(line, m, hit))
      shown.push_back({std::stoi(m[1]), m[2], std::stoll(m[3]), m[4].matched});
    else if (std::regex_match(line, m, undo))
      shown.push_back({0, m[1], std::stoll(m[3]), m[2] == "restored"});
  }
  return shown;
}

struct TJsonRun {
  json head;  // the run object (scan, deep-scan and fix)
  std::vector<json> instances;
  json summary;
};

TJsonRun ParseJsonLines(const std::string& out) {
  TJsonRun run;
  for (const std::string& line : Lines(out)) {
    const json object = json::parse(line);  // throws, failing the test, on a line that is not JSON
    if (object.at("type") == "run") {
      EXPECT_TRUE(run.head.is_null() && run.instances.empty()) << "a run object after the first line: " << line;
      run.head = object;
    } else if (object.at("type") == "summary") {
      EXPECT_TRUE(run.summary.is_null()) << "a second summary: " << line;
      run.summary = object;
    } else {
      EXPECT_EQ(object.at("type"), "instance") << line;
      run.instances.push_back(object);
    }
  }
  EXPECT_FALSE(run.summary.is_null()) << "no summary in:\n" << out;
  return run;
}

TShown Shown(const json& instance) {
  const std::string what = instance.at("what");
  const bool undo = instance.at("command") == "undo";
  return {undo ? 0 : instance.at("count").get<int>(), instance.at("dos_path"),
          undo ? instance.at("offset").get<long long>() : instance.at("window").get<long long>(),
          what == "fixed" || what == "restored"};
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The bytes of the host file at the instance's offset, as many as the field holds.
std::string BytesAt(const json& instance, const std::string& field) {
  const std::string content = test::ReadHostFile(instance.at("host_path").get<std::string>());
  const std::string expected = instance.at(field);
  const std::size_t count = expected.empty() ? 0 : (expected.size() + 1) / 3;
  return Hex(content.substr(instance.at("offset").get<std::size_t>(), count));
}

class JsonOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(kPrograms + "/../DEMO", drive.Drive().path() / "DEMO");
    for (const char* file : {"Pattern.RVX", "Search.RVX"})
      fs::copy_file(kPrograms + "/" + file, drive.Drive().path() / "TOLVANE" / file);
  }

  // The same command in text and in JSON, each on the drive as it was before.
  std::pair<std::string, std::string> TextAndJson(const std::vector<std::string>& args) {
    const fs::path demo = drive.Drive().path() / "DEMO";
    const fs::path saved = drive.Drive().path() / "SAVED";
    fs::copy(demo, saved);
    const auto text = drive.Run(args);
    EXPECT_EQ(text.code, 0) << text.err;
    fs::remove_all(demo);
    fs::copy(saved, demo);
    fs::remove_all(saved);
    std::vector<std::string> withJson = args;
    withJson.push_back("--json");
    const auto lines = drive.Run(withJson);
    EXPECT_EQ(lines.code, 0) << lines.err;
    return {text.out, lines.out};
  }

  test::TProgramDrive drive;
};

TEST_F(JsonOutputTest, InstancesMatchTheTextOutputAndTheFiles) {
  const struct {
    std::vector<std::string> args;
    const char* what;
  } cases[] = {
      {{"scan", "C:\\DEMO"}, "found"},
      {{"deep-scan", "C:\\DEMO"}, "found"},
      {{"fix", "C:\\DEMO", "--no-all"}, "skipped"},
      {{"fix", "C:\\DEMO", "--yes-all"}, "fixed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const auto [text, lines] = TextAndJson(c.args);
    const TJsonRun run = ParseJsonLines(lines);
    std::vector<TShown> fromJson;
    std::size_t changing = 0;
    for (const json& instance : run.instances) {
      fromJson.push_back(Shown(instance));
      EXPECT_EQ(instance.at("command"), c.args[0]);
      // A record whose replacement keeps every byte only reports, in a Fix run too.
      const bool keeps = instance.at("matched") == instance.at("replacement");
      changing += keeps ? 0 : 1;
      EXPECT_EQ(instance.at("what"), keeps ? "found" : c.what) << instance.dump();
      EXPECT_FALSE(instance.at("record").at("name").get<std::string>().empty());
      EXPECT_LE(instance.at("window").get<long long>(), instance.at("offset").get<long long>());
      EXPECT_LE(instance.at("offset").get<long long>() - instance.at("window").get<long long>(), 32);
      // A fixed file holds the replacement where the instance was; any other still the match.
      const bool fixed = instance.at("what") == "fixed";
      EXPECT_EQ(BytesAt(instance, fixed ? "replacement" : "matched"), instance.at(fixed ? "replacement" : "matched"));
    }
    EXPECT_EQ(fromJson, TextInstances(text));
    EXPECT_FALSE(fromJson.empty());
    if (c.args[0] == "fix") {
      EXPECT_GT(changing, 0u) << "the demo programs hold instances a fix changes";
    }
    EXPECT_EQ(run.summary.at("found_instances"), fromJson.size());
    EXPECT_EQ(run.head.at("command"), c.args[0]);
    EXPECT_EQ(run.summary.at("run_id"), run.head.at("run_id"));
    EXPECT_EQ(run.summary.at("modified_instances"), c.what == std::string("fixed") ? changing : 0u);
  }
}

TEST_F(JsonOutputTest, UndoReportsEachRestoredInstanceThenThoseAlreadyRestored) {
  ASSERT_EQ(drive.Run({"fix", "C:\\DEMO", "--yes-all"}).code, 0);
  const auto [text, lines] = TextAndJson({"undo", "C:\\DEMO"});
  const TJsonRun run = ParseJsonLines(lines);
  std::vector<TShown> fromJson;
  for (const json& instance : run.instances) {
    fromJson.push_back(Shown(instance));
    EXPECT_EQ(instance.at("what"), "restored");
    EXPECT_EQ(BytesAt(instance, "replacement"), instance.at("replacement"));  // the old bytes are back
  }
  EXPECT_EQ(fromJson, TextInstances(text));
  EXPECT_FALSE(fromJson.empty());
  EXPECT_EQ(run.summary.at("modified_instances"), fromJson.size());

  const auto again = drive.Run({"undo", "C:\\DEMO", "--json"});
  ASSERT_EQ(again.code, 0) << again.err;
  const TJsonRun second = ParseJsonLines(again.out);
  ASSERT_EQ(second.instances.size(), fromJson.size());
  for (const json& instance : second.instances) EXPECT_EQ(instance.at("what"), "already restored");
  EXPECT_EQ(second.summary.at("modified_instances"), 0);
}

TEST_F(JsonOutputTest, StandardOutputHoldsOnlyJsonAndTextStaysTheDefault) {
  // A run that finds nothing still ends with its summary; a notice goes to standard error.
  const auto empty = drive.Run({"scan", "C:\\TOLVANE", "--json"});
  ASSERT_EQ(empty.code, 1) << empty.err;  // none found
  const TJsonRun run = ParseJsonLines(empty.out);
  EXPECT_TRUE(run.instances.empty());
  EXPECT_EQ(run.summary.at("found_instances"), 0);
  const auto text = drive.Run({"scan", "C:\\TOLVANE"});
  EXPECT_EQ(text.out.rfind("Search Y2K without Fix in files", 0), 0u) << text.out;
}

// Every entry below the folder: its kind and mode, size, change and write times, and bytes.
std::map<std::string, std::string> TreeState(const fs::path& root) {
  std::map<std::string, std::string> state;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat status {};
    EXPECT_EQ(lstat(entry.path().c_str(), &status), 0);
    std::string text = std::to_string(status.st_mode) + " " + std::to_string(status.st_size) + " " +
                       std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) + " " +
                       std::to_string(status.st_ctim.tv_sec) + "." + std::to_string(status.st_ctim.tv_nsec);
    if (S_ISREG(status.st_mode)) text += " " + test::ReadHostFile(entry.path());
    state[entry.path().string()] = text;
  }
  return state;
}

TEST_F(JsonOutputTest, ADryRunWritesNothingAndReportsWhatFixThenFixes) {
  const auto before = TreeState(drive.Drive().path());
  const auto text = drive.Run({"fix", "C:\\DEMO", "--yes-all", "--dry-run"});
  ASSERT_EQ(text.code, 0) << text.err;
  const auto dry = drive.Run({"fix", "C:\\DEMO", "--yes-all", "--dry-run", "--json"});
  ASSERT_EQ(dry.code, 0) << dry.err;
  EXPECT_EQ(TreeState(drive.Drive().path()), before) << "a dry run changed the drive";

  const auto fix = drive.Run({"fix", "C:\\DEMO", "--yes-all", "--json"});
  ASSERT_EQ(fix.code, 0) << fix.err;
  const TJsonRun wouldBe = ParseJsonLines(dry.out);
  const TJsonRun done = ParseJsonLines(fix.out);
  ASSERT_EQ(wouldBe.instances.size(), done.instances.size());
  std::string oldAndNew;  // the text's lines under each instance a fix would change
  std::size_t wouldFix = 0;
  for (std::size_t i = 0; i < done.instances.size(); ++i) {
    json expected = done.instances[i];
    if (expected.at("what") == "fixed") {
      expected["what"] = "would fix";
      ++wouldFix;
      oldAndNew += "      old " + expected.at("matched").get<std::string>() + "\n      new " +
                   expected.at("replacement").get<std::string>() + "\n";
    }
    EXPECT_EQ(wouldBe.instances[i], expected);
  }
  EXPECT_GT(wouldFix, 0u);
  EXPECT_EQ(wouldBe.summary.at("dry_run"), true);
  EXPECT_EQ(wouldBe.summary.at("would_fix_instances"), wouldFix);
  EXPECT_EQ(wouldBe.summary.at("modified_instances"), 0);
  EXPECT_EQ(done.summary.at("modified_instances"), wouldFix);

  std::string shown;
  for (const std::string& line : Lines(text.out))
    if (line.rfind("      old ", 0) == 0 || line.rfind("      new ", 0) == 0) shown += line + "\n";
  EXPECT_EQ(shown, oldAndNew);
  EXPECT_NE(text.out.find("Dry run: " + std::to_string(wouldFix) + " instance(s) would be fixed"), std::string::npos)
      << text.out;
}

}  // namespace
}  // namespace tolvane
