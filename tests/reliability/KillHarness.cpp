// The kill harness: runs `tolvane fix --yes-all` on a tree with many instances, interrupts it at
// a random moment, runs `tolvane undo`, and checks that every file equals its original, or was
// brought back by the undo, or has a backup (._2?) that equals its original.
//
//   tolvane_kill_harness --cli PATH [--points N] [--files N] [--seed N] [--work DIR] [--no-backup]
//                        [--signal KILL|TERM|HUP|INT|INT2|PIPE] [--second-fix] [--concurrent]
//                        [--swap-links] [--undo-kill] [--change-files]
//
// --signal says how the run is interrupted: SIGKILL (the default), SIGTERM, SIGHUP, one Ctrl-C,
// two Ctrl-C a moment apart, or PIPE: its standard output, a pipe, is closed by the reader. Every
// way but SIGKILL must leave no file writable or newly dated. --second-fix runs a whole Fix over
// what the interrupted one left before the Undo. --concurrent interrupts nothing: at each point
// two runs start at once (two Fix runs on one tree, a Fix and a Fix of a subfolder, a Fix and a
// Scan), then Undo; every backup must be its file's original. --swap-links interrupts nothing
// either: at the random moment the folder T\SUB is swapped for a link to an outside folder that
// holds the same programs (mode 0600); the run goes on to its end, then the folder is put back
// and Undo runs. No outside file may change (bytes or mode) and no side file may appear outside;
// a run that ends with an error at the link is counted, not failed. --undo-kill interrupts an
// Undo instead: a whole Fix first, then an Undo killed at a random moment, then an Undo to its end.
// --change-files interrupts nothing: at the random moment other programs change six writable
// files under the run (one cut short, one rewritten in place away from every instance, one
// replaced by a rename with a file of other bytes, twice each); the run goes on to its end. After
// the Undo each changed file must hold exactly what the other program made of the original: never
// grown, no fix bytes of this run left in it.
// The concurrent runs also pair a Fix with a Fix keeping another log, two Undo runs of one log,
// and an Undo with a Fix keeping another log (after a whole Fix); the Undo then reads each log.
//
// After the Undo every file must also have its mode and its last-write time back, to the
// nanosecond, whatever interrupted the run (SIGKILL too: the next run puts back what the journal
// of modes noted).
//
// The program is copied into DIR/c/TOLVANE, so its home (log, COPYFILE.BAT) is private to the
// harness; C: is DIR/c. Exit 0 when no file was lost (and, but for SIGKILL, none left writable
// or newly dated), 1 otherwise, 2 on a bad set-up.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using tolvane::test::StartProgram;
using tolvane::test::WaitProgram;

namespace {

constexpr std::string_view kPatterns =
    "@ YEAR\r\n6C 07\r\n"
    "# SUB1900\r\n2D 6C 07\r\n2D D0 07\r\n"
    "# ADD1900\r\n05 6C 07\r\n05 D0 07\r\n";
constexpr std::string_view kInstances[] = {"\x2D\x6C\x07", "\x05\x6C\x07"};

struct TOptions {
  std::string cli;
  int points = 200;
  int files = 60;
  unsigned seed = 2000;
  fs::path work = fs::temp_directory_path() / "tolvane-kill";
  bool noBackup = false;
  std::string signal = "KILL";
  bool secondFix = false;
  bool concurrent = false;
  bool swapLinks = false;
  bool undoKill = false;
  bool changeFiles = false;
};

struct TOriginal {
  std::string bytes;
  fs::perms mode;
};

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files of 4 to 64 KB, each with 3 to 20 instances at random places, in three folders; every
// seventh file read-only, some names with blanks, "&" and "%".
std::map<fs::path, TOriginal> MakeTree(const TOptions& options) {
  std::mt19937 random(options.seed);
  std::map<fs::path, TOriginal> tree;
  const char* folders[] = {"", "SUB/", "SUB/DEEP DIR/"};
  for (int i = 0; i < options.files; ++i) {
    const std::size_t size = 4096 + random() % (60 * 1024);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(0x90 + random() % 8);  // no 6C 07 by chance
    const int instances = 3 + static_cast<int>(random() % 18);
    for (int k = 0; k < instances; ++k) {
      const std::size_t at = random() % (size - 3);
      bytes.replace(at, 3, kInstances[random() % 2]);
    }
    char name[64];
    std::snprintf(name, sizeof name, i % 9 == 4 ? "F%03d A&B 100%%.EXE" : "F%03d.EXE", i);
    const fs::path relative = std::string(folders[i % 3]) + name;
    const fs::perms mode = i % 7 == 3 ? fs::perms(0444) : fs::perms(0644);
    tree[relative] = {bytes, mode};
  }
  return tree;
}

// The target afresh: the original files, no side files, no log, no COPYFILE.BAT.
void ResetTarget(const fs::path& drive, const std::map<fs::path, TOriginal>& tree) {
  std::error_code ec;
  fs::remove_all(drive / "T", ec);
  fs::remove(drive / "TOLVANE" / "RVXFind.Log", ec);
  fs::remove(drive / "TOLVANE" / "COPYFILE.BAT", ec);
  fs::remove(drive / "TOLVANE" / "OTHER.LOG", ec);
  for (const auto& [relative, original] : tree) {
    WriteFile(drive / "T" / relative, original.bytes);
    fs::permissions(drive / "T" / relative, original.mode);
  }
}

// The program without a terminal, printing nowhere.
pid_t Start(const std::string& program, const std::vector<std::string>& args) {
  return StartProgram(program, args, "/dev/null", "/dev/null");
}

std::vector<std::string> FixArgs(const TOptions& options, const char* target = "C:\\T\\*.*") {
  std::vector<std::string> args{"fix", "--yes-all", target};
  if (options.noBackup) args.push_back("--no-backup");
  return args;
}

// The backups that lie beside the file.
std::vector<fs::path> Backups(const fs::path& file) {
  const std::string stem = (file.parent_path() / file.stem()).string() + "._2";
  std::vector<fs::path> found;
  for (const auto& item : fs::directory_iterator(file.parent_path())) {
    const std::string name = item.path().string();
    if (name.size() == stem.size() + 1 && name.compare(0, stem.size(), stem) == 0) found.push_back(item.path());
  }
  return found;
}

// True when a backup beside the file holds the original.
bool HasGoodBackup(const fs::path& file, const std::string& original) {
  for (const fs::path& backup : Backups(file))
    if (ReadFile(backup) == original) return true;
  return false;
}

timespec ModifiedAt(const fs::path& file) {
  struct stat st {};
  stat(file.c_str(), &st);
  return st.st_mtim;
}

// A run whose standard output is a pipe the harness reads, and can close.
struct TPipedRun {
  pid_t pid = -1;
  int reader = -1;
};

TPipedRun StartPiped(const std::string& program, const std::vector<std::string>& args, const fs::path& fifo) {
  std::error_code ec;
  fs::remove(fifo, ec);
  mkfifo(fifo.c_str(), 0600);
  TPipedRun run;
  // The reader is there first: the program's open of its end then does not wait.
  run.reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  run.pid = StartProgram(program, args, fifo.string(), "/dev/null");
  return run;
}

// Reads what is there, then closes: the program's next line finds no reader.
void CloseReader(TPipedRun& run) {
  char sink[4096];
  while (read(run.reader, sink, sizeof sink) > 0) {
  }
  close(run.reader);
  run.reader = -1;
}

bool ParseOptions(int argc, char** argv, TOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--cli" && hasValue)
      options.cli = argv[++i];
    else if (arg == "--points" && hasValue)
      options.points = std::atoi(argv[++i]);
    else if (arg == "--files" && hasValue)
      options.files = std::atoi(argv[++i]);
    else if (arg == "--seed" && hasValue)
      options.seed = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (arg == "--work" && hasValue)
      options.work = argv[++i];
    else if (arg == "--no-backup")
      options.noBackup = true;
    else if (arg == "--signal" && hasValue)
      options.signal = argv[++i];
    else if (arg == "--second-fix")
      options.secondFix = true;
    else if (arg == "--concurrent")
      options.concurrent = true;
    else if (arg == "--swap-links")
      options.swapLinks = true;
    else if (arg == "--undo-kill")
      options.undoKill = true;
    else if (arg == "--change-files")
      options.changeFiles = true;
    else
      return false;
  }
  const bool knownSignal = options.signal == "KILL" || options.signal == "TERM" || options.signal == "HUP" ||
                           options.signal == "INT" || options.signal == "INT2" || options.signal == "PIPE";
  return !options.cli.empty() && options.points > 0 && options.files > 0 && knownSignal;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s --cli PATH [--points N] [--files N] [--seed N] [--work DIR] [--no-backup]\n"
                 "          [--signal KILL|TERM|HUP|INT|INT2|PIPE] [--second-fix] [--concurrent] [--swap-links]\n"
                 "          [--undo-kill] [--change-files]\n",
                 argv[0]);
    return 2;
  }
  const fs::path drive = fs::absolute(options.work) / "c";
  std::error_code ec;
  fs::remove_all(options.work, ec);
  fs::create_directories(drive / "TOLVANE");
  const std::string program = (drive / "TOLVANE" / "tolvane").string();
  fs::copy_file(options.cli, program, fs::copy_options::overwrite_existing);
  fs::permissions(program, fs::perms(0755));
  WriteFile(drive / "TOLVANE" / "Pattern.RVX", kPatterns);
  WriteFile(drive / "Config.sys", "DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n");
  const std::map<fs::path, TOriginal> tree = MakeTree(options);

  // Whole runs first: how long one takes (the middle of three), and that it fixes every file.
  std::vector<long long> runTimes;
  for (int run = 0; run < 3; ++run) {
    ResetTarget(drive, tree);
    const auto started = std::chrono::steady_clock::now();
    const int fixExit = WaitProgram(Start(program, FixArgs(options)));
    const auto runTime = std::chrono::steady_clock::now() - started;
    int changed = 0;
    for (const auto& [relative, original] : tree) changed += ReadFile(drive / "T" / relative) != original.bytes;
    if (fixExit != 0 || changed != static_cast<int>(tree.size())) {
      std::fprintf(stderr, "set-up: the whole fix run exited %d and changed %d of %zu files\n", fixExit, changed,
                   tree.size());
      return 2;
    }
    runTimes.push_back(std::chrono::duration_cast<std::chrono::microseconds>(runTime).count());
    if (options.undoKill) {
      // The Undo is what is interrupted: its time sets the moments.
      const auto undoStarted = std::chrono::steady_clock::now();
      WaitProgram(Start(program, {"undo", "--on-error", "ignore", "C:\\T\\*.*"}));
      runTimes.back() =
          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - undoStarted).count();
    }
  }
  std::sort(runTimes.begin(), runTimes.end());
  const long long runMicros = runTimes[1];

  std::mt19937 random(options.seed + 1);
  std::uniform_int_distribution<long long> moment(0, runMicros + runMicros / 10);
  int finishedBeforeKill = 0, unchanged = 0, undone = 0, backupOnly = 0, lost = 0, undoFailed = 0, modeLost = 0;
  int leftWritable = 0, newlyDated = 0, badBackups = 0, runsFailed = 0, endedBySignal = 0;
  int outsideChanged = 0, outsideSideFiles = 0, refusedRuns = 0, timeLost = 0, changedByOthers = 0, grown = 0;
  // The outside folder of --swap-links: the programs of T/SUB (not of its subfolders), mode 0600.
  const fs::path outside = fs::absolute(options.work) / "outside";
  std::map<fs::path, std::string> outsideFiles;
  for (const auto& [relative, original] : tree)
    if (relative.parent_path() == "SUB") outsideFiles[relative.filename()] = original.bytes;
  const bool killed = options.signal == "KILL";
  for (int point = 0; point < options.points; ++point) {
    ResetTarget(drive, tree);
    std::map<fs::path, timespec> datedAt;
    // --change-files: what the other programs made of a file (the original, changed).
    std::map<fs::path, std::string> madeByOthers;
    for (const auto& [relative, original] : tree) datedAt[relative] = ModifiedAt(drive / "T" / relative);
    const long long delay = moment(random);

    if (options.swapLinks) {
      fs::remove_all(outside, ec);
      for (const auto& [name, bytes] : outsideFiles) {
        WriteFile(outside / name, bytes);
        fs::permissions(outside / name, fs::perms(0600));
      }
      const pid_t run = Start(program, FixArgs(options));
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      // Kept out of the target while the link stands, so that the run never meets it.
      const fs::path sub = drive / "T" / "SUB", kept = fs::absolute(options.work) / "kept-sub";
      fs::rename(sub, kept);
      fs::create_directory_symlink(outside, sub);
      // A run that meets the link may end with an error: that is a refusal, not a failure here.
      if (WaitProgram(run) != 0) ++refusedRuns;
      for (const auto& item : fs::directory_iterator(outside)) {
        const auto found = outsideFiles.find(item.path().filename());
        if (found == outsideFiles.end()) {
          ++outsideSideFiles;
          std::printf("point %d (%lld us): %s made outside\n", point, delay, item.path().filename().c_str());
        } else if (ReadFile(item.path()) != found->second || fs::status(item.path()).permissions() != fs::perms(0600)) {
          ++outsideChanged;
          std::printf("point %d (%lld us): outside %s changed\n", point, delay, item.path().filename().c_str());
        }
      }
      fs::remove(sub);
      fs::rename(kept, sub);
    } else if (options.concurrent) {
      // Two runs at the same moment: both must end well and keep every entry and backup.
      const int variant = point % 6;
      std::vector<std::string> otherLog = FixArgs(options);
      otherLog.insert(otherLog.begin() + 1, {"--log", "C:\\TOLVANE\\OTHER.LOG"});
      const std::vector<std::string> undo{"undo", "--on-error", "ignore", "C:\\T\\*.*"};
      if (variant >= 4 && WaitProgram(Start(program, FixArgs(options))) > 1) ++runsFailed;
      const pid_t first = variant >= 4 ? Start(program, undo) : Start(program, FixArgs(options));
      const pid_t second = variant == 2   ? Start(program, {"scan", "C:\\T\\*.*"})
                           : variant == 1 ? Start(program, FixArgs(options, "C:\\T\\SUB\\*.*"))
                           : variant == 3 ? Start(program, otherLog)
                           : variant == 4 ? Start(program, undo)
                           : variant == 5 ? Start(program, otherLog)
                                          : Start(program, FixArgs(options));
      // Ending well is finding instances (0) or, after the other run fixed them, none (1).
      if (WaitProgram(first) > 1) ++runsFailed;
      if (WaitProgram(second) > 1) ++runsFailed;
    } else if (options.changeFiles) {
      const pid_t run = Start(program, FixArgs(options));
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      std::vector<fs::path> writable;
      for (const auto& [relative, original] : tree)
        if (original.mode == fs::perms(0644)) writable.push_back(relative);
      for (int k = 0; k < 6 && !writable.empty(); ++k) {
        const std::size_t pick = random() % writable.size();
        const fs::path relative = writable[pick];
        writable.erase(writable.begin() + static_cast<std::ptrdiff_t>(pick));
        const fs::path file = drive / "T" / relative;
        const std::string& bytes = tree.at(relative).bytes;
        if (k % 3 == 0) {
          const std::size_t length = random() % bytes.size();
          fs::resize_file(file, length);
          madeByOthers[relative] = bytes.substr(0, length);
        } else if (k % 3 == 1) {
          // Away from every instance, so that what Undo may put back is not touched.
          std::size_t at = 0;
          for (int tries = 0; tries < 100; ++tries) {
            at = 8 + random() % (bytes.size() - 16);
            const std::string around = bytes.substr(at - 4, 11);
            if (around.find('\x6C') == std::string::npos && around.find('\x07') == std::string::npos) break;
          }
          const int fd = open(file.c_str(), O_WRONLY);
          if (fd >= 0) {
            if (pwrite(fd, "QQQ", 3, static_cast<off_t>(at)) != 3)
              std::printf("rewrite of %s failed\n", relative.c_str());
            close(fd);
          }
          std::string made = bytes;
          made.replace(at, 3, "QQQ");
          madeByOthers[relative] = made;
        } else {
          std::string made = bytes;
          made[0] = static_cast<char>(made[0] ^ 0x40);
          const fs::path fresh = file.string() + ".new";
          WriteFile(fresh, made);
          fs::permissions(fresh, fs::perms(0644));
          fs::rename(fresh, file);
          madeByOthers[relative] = made;
        }
      }
      if (WaitProgram(run) != 0) ++runsFailed;
    } else if (options.undoKill) {
      if (WaitProgram(Start(program, FixArgs(options))) != 0) ++runsFailed;
      const pid_t run = Start(program, {"undo", "--on-error", "ignore", "C:\\T\\*.*"});
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      kill(run, SIGKILL);
      if (WaitProgram(run) == 0) ++finishedBeforeKill;
    } else {
      TPipedRun run;
      if (options.signal == "PIPE")
        run = StartPiped(program, FixArgs(options), options.work / "out.fifo");
      else
        run.pid = Start(program, FixArgs(options));
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      if (options.signal == "PIPE") {
        CloseReader(run);
      } else if (options.signal == "INT2") {
        kill(run.pid, SIGINT);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        kill(run.pid, SIGINT);
      } else {
        const int number = options.signal == "TERM"  ? SIGTERM
                           : options.signal == "HUP" ? SIGHUP
                           : options.signal == "INT" ? SIGINT
                                                     : SIGKILL;
        kill(run.pid, number);
      }
      const int code = WaitProgram(run.pid);
      if (code == 0) ++finishedBeforeKill;
      // Ended by the signal itself, not by Stop: only before the program set its handler.
      if (!killed && code > 128 && code != 130) ++endedBySignal;
    }

    std::map<fs::path, bool> changedAtKill;
    for (const auto& [relative, original] : tree) {
      const fs::path file = drive / "T" / relative;
      changedAtKill[relative] = ReadFile(file) != original.bytes;
      if (madeByOthers.count(relative) != 0) continue;  // another program's file now
      if (fs::status(file).permissions() != original.mode) ++leftWritable;
      const timespec now = ModifiedAt(file), before = datedAt[relative];
      if (now.tv_sec != before.tv_sec || now.tv_nsec != before.tv_nsec) ++newlyDated;
      for (const fs::path& backup : Backups(file))
        if (ReadFile(backup) != original.bytes && fs::file_size(backup) == original.bytes.size()) ++badBackups;
    }
    if (options.secondFix) WaitProgram(Start(program, FixArgs(options)));
    if (fs::exists(drive / "TOLVANE" / "OTHER.LOG") &&
        WaitProgram(
            Start(program, {"undo", "--log", "C:\\TOLVANE\\OTHER.LOG", "--on-error", "ignore", "C:\\T\\*.*"})) != 0)
      ++undoFailed;
    const bool logged = fs::exists(drive / "TOLVANE" / "RVXFind.Log");
    const int undoExit = WaitProgram(Start(program, {"undo", "--on-error", "ignore", "C:\\T\\*.*"}));
    if (undoExit != 0 && logged) ++undoFailed;  // without a log Undo has nothing to read

    for (const auto& [relative, original] : tree) {
      const fs::path file = drive / "T" / relative;
      if (const auto made = madeByOthers.find(relative); made != madeByOthers.end()) {
        // Exactly what the other program made; its time is that program's.
        ++changedByOthers;
        const std::string now = ReadFile(file);
        if (now.size() > made->second.size()) ++grown;
        if (now == made->second) {
          ++undone;
        } else {
          ++lost;
          std::printf("point %d (%lld us): %s is not what the other program made of it\n", point, delay,
                      relative.c_str());
        }
        if (fs::status(file).permissions() != original.mode) ++modeLost;
        continue;
      }
      if (fs::status(file).permissions() != original.mode) {
        ++modeLost;
        std::printf("point %d (%lld us): %s has mode %o after undo\n", point, delay, relative.c_str(),
                    static_cast<unsigned>(fs::status(file).permissions()));
      }
      const timespec now = ModifiedAt(file), before = datedAt[relative];
      if (now.tv_sec != before.tv_sec || now.tv_nsec != before.tv_nsec) {
        ++timeLost;
        std::printf("point %d (%lld us): %s is newly dated after undo\n", point, delay, relative.c_str());
      }
      if (!changedAtKill[relative] && !options.secondFix && !options.undoKill && !options.concurrent) {
        ++unchanged;
      } else if (ReadFile(file) == original.bytes) {
        ++undone;
      } else if (HasGoodBackup(file, original.bytes)) {
        ++backupOnly;
      } else {
        ++lost;
        std::printf("point %d (%lld us): %s cannot be brought back\n", point, delay, relative.c_str());
      }
    }
  }

  const std::string how = options.swapLinks     ? "a folder swapped for a link"
                          : options.concurrent  ? "two runs at once"
                          : options.undoKill    ? "SIGKILL of an undo"
                          : options.changeFiles ? "files changed by other programs"
                                                : "signal " + options.signal;
  std::printf("points %d (%s%s; whole run %lld us, %d ended before the signal), files %zu, backups %s\n",
              options.points, how.c_str(), options.secondFix ? ", then a second fix" : "", runMicros,
              finishedBeforeKill, tree.size(), options.noBackup ? "off" : "on");
  std::printf("file checks %zu: unchanged %d, restored by undo %d, by backup only %d, not restorable %d\n",
              tree.size() * options.points, unchanged, undone, backupOnly, lost);
  std::printf(
      "after the interrupted run: files left writable %d, newly dated %d, backups not the original %d; "
      "runs that failed %d, ended by the signal itself %d\n",
      leftWritable, newlyDated, badBackups, runsFailed, endedBySignal);
  std::printf("undo runs that failed %d, files whose mode differs after undo %d, whose time differs %d\n", undoFailed,
              modeLost, timeLost);
  if (options.changeFiles) std::printf("files changed under the run %d, grown by it %d\n", changedByOthers, grown);
  if (options.swapLinks)
    std::printf("outside files changed %d, side files made outside %d; runs that ended with an error %d\n",
                outsideChanged, outsideSideFiles, refusedRuns);
  // A swap between two steps of a file's preparation can leave that file writable (counted above).
  const bool tidy = killed || options.swapLinks || (leftWritable == 0 && newlyDated == 0);
  fs::remove_all(options.work, ec);
  // After the Undo every mode and time is back, except where a folder swap stood in the way.
  const bool restored = options.swapLinks || (modeLost == 0 && timeLost == 0);
  return lost == 0 && badBackups == 0 && runsFailed == 0 && tidy && restored && outsideChanged == 0 &&
                 outsideSideFiles == 0
             ? 0
             : 1;
}
